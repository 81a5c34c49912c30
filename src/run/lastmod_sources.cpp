/*
 * Turns the lastmod option into an ordered list of sources and picks each page's date from the
 * first source that has one. The constructor settles which sources matter and, if git is among
 * them, starts loading its dates in the background. Resolve and problem() share that one load
 * through WaitForGit, which blocks until the result is in.
 */
#include "run/lastmod_sources.h"

#include <algorithm>

#include "text/text.h"

namespace velmora {
namespace {

bool Has(const std::vector<LastmodSource>& sources, LastmodSource source) {
    return std::find(sources.begin(), sources.end(), source) != sources.end();
}

}  // namespace

std::optional<std::vector<LastmodSource>> ParseLastmodSources(std::string_view text) {
    std::vector<LastmodSource> sources;
    bool none = false;
    std::size_t names = 0;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // For the last name comma is npos, and substr clamps the huge count to the end of the
        // text. "git, mtime" gives "git" from 0 and "mtime" from 4 after trimming; an empty piece,
        // as in "git,", matches no name and fails the whole text.
        const std::string name = Trim(text.substr(start, comma - start));
        ++names;
        if (name == "page") {
            sources.push_back(LastmodSource::kPage);
        } else if (name == "git") {
            sources.push_back(LastmodSource::kGit);
        } else if (name == "mtime") {
            sources.push_back(LastmodSource::kMtime);
        } else if (name == "none") {
            none = true;
        } else {
            return std::nullopt;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Names are counted because "none" adds no source; "none,none" is refused too.
    if (none && names > 1) return std::nullopt;
    return sources;
}

LastmodChain::LastmodChain(const ListOptions& options, const std::string& folder)
    : sources_(options.lastmod_sources),
      active_(options.format == ListFormat::kXml && options.lastmod && !sources_.empty()),
      wants_file_time_(active_ && Has(sources_, LastmodSource::kMtime)),
      file_time_only_(active_ && sources_.size() == 1 && wants_file_time_),
      wants_stated_date_(active_ && Has(sources_, LastmodSource::kPage)) {
    if (active_ && Has(sources_, LastmodSource::kGit)) {
        // The lambda copies the folder and shares ownership of the problem string, so the thread
        // relies on neither the caller's string nor this object.
        git_later_ = std::async(std::launch::async, [folder, problem = problem_] {
            return GitDates::Load(folder, *problem);
        });
    }
}

void LastmodChain::WaitForGit() const {
    // get() leaves the future invalid, so later calls skip this and use the stored git_.
    if (git_later_.valid()) git_ = git_later_.get();
}

const std::string& LastmodChain::problem() const {
    WaitForGit();
    return *problem_;
}

std::optional<UnixTime> LastmodChain::Resolve(std::string_view relative_path,
                                              std::optional<UnixTime> file_time,
                                              std::optional<UnixTime> stated) const {
    if (!active_) return std::nullopt;
    for (const LastmodSource source : sources_) {
        std::optional<UnixTime> time;
        switch (source) {
            case LastmodSource::kPage:
                time = stated;
                break;
            case LastmodSource::kGit:
                // Waits only when the earlier sources had no date: with "page,git", a page that
                // states its date never blocks here.
                WaitForGit();
                if (git_) time = git_->DateOf(relative_path);
                break;
            case LastmodSource::kMtime:
                time = file_time;
                break;
        }
        if (time) return time;
    }
    return std::nullopt;
}

}  // namespace velmora
