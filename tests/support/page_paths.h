#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"
#include "run/page_search.h"

namespace velmora::testing {

// The walk as a run starts it, for tests that look at the found paths only: opens `folder`
// (ends with the separator; one that cannot be opened is counted as unreadable), walks it and
// hands each page's full path to `sink`.
inline SearchStats ForEachPagePath(const std::string& folder, std::string_view extension,
                                   std::string_view patterns,
                                   const std::function<void(const std::string& path)>& sink,
                                   const PendingEvents& pending_events = {}) {
    platform::Directory root;
    root.Open(folder);
    return FindPageFiles(
        root, folder, PageExtensions(extension), ExclusionList(patterns),
        [&sink](const FoundPage& page) { sink(page.path()); }, pending_events);
}

struct FoundPaths {
    std::vector<std::string> paths;  // full paths, in the order found
    SearchStats stats;
};

// The same, collecting the paths.
inline FoundPaths FindPagePaths(const std::string& folder, std::string_view extension,
                                std::string_view patterns,
                                const PendingEvents& pending_events = {}) {
    FoundPaths found;
    found.stats = ForEachPagePath(
        folder, extension, patterns,
        [&found](const std::string& path) { found.paths.push_back(path); }, pending_events);
    return found;
}

}  // namespace velmora::testing
