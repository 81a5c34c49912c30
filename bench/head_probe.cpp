// The single-thread yardstick for reading page heads: a depth-first walk as floor_probe's
// (openat + getdents64, following no links) that skips what velmora-list skips by default
// (names beginning with ".", or holding "_vti_" or "00", folders with all they hold) and, for
// every name ending in ".htm" (any case), opens the file, reads its first 4 KiB and closes it.
// It parses nothing and writes nothing but the count of pages read.
//
// usage: head_probe FOLDER
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kBufferBytes = 32 * 1024;
constexpr std::size_t kHeadBytes = 4 * 1024;

struct Counts {
    long long pages = 0;
    long long failed = 0;  // pages that could not be opened or read
};

bool IsSkipped(const char* name) {
    return name[0] == '.' || std::strstr(name, "_vti_") != nullptr ||
           std::strstr(name, "00") != nullptr;
}

bool IsPage(const char* name) {
    const std::size_t length = std::strlen(name);
    return length > 4 && ::strcasecmp(name + length - 4, ".htm") == 0;
}

bool ReadHead(int folder, const char* name, char* head) {
    const int page = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (page < 0) return false;
    const bool read = ::read(page, head, kHeadBytes) >= 0;
    ::close(page);
    return read;
}

void Walk(int folder, std::vector<std::unique_ptr<char[]>>& buffers, std::size_t depth, char* head,
          Counts& counts) {
    if (buffers.size() == depth) buffers.push_back(std::make_unique<char[]>(kBufferBytes));
    char* buffer = buffers[depth].get();
    for (;;) {
        const long got = ::getdents64(folder, buffer, kBufferBytes);
        if (got <= 0) break;
        for (long offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            if (IsSkipped(entry->d_name)) continue;
            if (entry->d_type == DT_DIR) {
                const int child = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY);
                if (child >= 0) {
                    Walk(child, buffers, depth + 1, head, counts);
                    ::close(child);
                }
            } else if (IsPage(entry->d_name)) {
                ++counts.pages;
                counts.failed += !ReadHead(folder, entry->d_name, head);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: head_probe FOLDER\n");
        return 2;
    }
    const int root = ::open(argv[1], O_RDONLY | O_DIRECTORY);
    if (root < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::unique_ptr<char[]>> buffers;
    const auto head = std::make_unique<char[]>(kHeadBytes);
    Counts counts;
    Walk(root, buffers, 0, head.get(), counts);
    ::close(root);
    std::printf("%lld\n", counts.pages);
    if (counts.failed > 0) std::fprintf(stderr, "head_probe: %lld pages unread\n", counts.failed);
    return counts.failed > 0 ? 1 : 0;
}
