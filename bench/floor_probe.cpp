// The single-thread floor: the least a depth-first walk of a tree can cost on one thread. It
// opens each folder with openat, reads it with getdents64 and counts the names ending in ".htm"
// (any case), skipping names that begin with "." and following no links; it writes nothing.
//
// usage: floor_probe FOLDER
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

long long Walk(int folder, std::vector<std::unique_ptr<char[]>>& buffers, std::size_t depth) {
    if (buffers.size() == depth) buffers.push_back(std::make_unique<char[]>(kBufferBytes));
    char* buffer = buffers[depth].get();
    long long pages = 0;
    for (;;) {
        const long got = ::getdents64(folder, buffer, kBufferBytes);
        if (got <= 0) break;
        for (long offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            if (entry->d_name[0] == '.') continue;
            if (entry->d_type == DT_DIR) {
                const int child = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY);
                if (child >= 0) {
                    pages += Walk(child, buffers, depth + 1);
                    ::close(child);
                }
            } else {
                const std::size_t length = std::strlen(entry->d_name);
                pages += length > 4 && ::strcasecmp(entry->d_name + length - 4, ".htm") == 0;
            }
        }
    }
    return pages;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_probe FOLDER\n");
        return 2;
    }
    const int root = ::open(argv[1], O_RDONLY | O_DIRECTORY);
    if (root < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::unique_ptr<char[]>> buffers;
    std::printf("%lld\n", Walk(root, buffers, 0));
    ::close(root);
    return 0;
}
