// Linux: each batch of files goes to the kernel as one io_uring submission. Every file is a
// chain of four requests: open into a slot of the ring's own file table (no descriptor of the
// process is taken, so the helpers do not contend for its table), read from the start, a time
// limit on that read, and close. The chain runs in the kernel; the caller makes one call for the
// whole batch and one to wait.
#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/file_starts.h"
#include "platform/posix/posix_state.h"
#include "platform/stop_request.h"

namespace velmora::platform {
namespace {

// As StartOfFile opens: never block on a FIFO, never take a terminal, never follow a link (a
// link is read alone, where it is followed only to a regular file). O_CLOEXEC does not apply to
// the ring's table, which no child inherits.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;

// When a batch has answered nothing for this long, what is still in flight is cancelled and read
// alone: a FIFO swapped in for a page while the run goes on, with a writer that never writes,
// would otherwise hold the batch for ever. One limit for the batch, not a timer for each read.
// The batch waits in slices of the limit, so that a stop request cancels it within a slice:
// a stop must end a run within a second.
constexpr __kernel_timespec kQuietSlice{.tv_sec = 0, .tv_nsec = 250'000'000};
constexpr int kQuietSlices = 8;  // 2 s

enum Step : std::uint64_t { kOpen, kAdvise, kRead, kClose, kStat, kSteps };

std::uint64_t Tag(std::size_t file, Step step) { return file * kSteps + step; }

constexpr std::uint64_t kCancelTag = ~std::uint64_t{0};

}  // namespace

struct FileStartReader::State {
    io_uring ring{};
    bool ready = false;
    unsigned slots = 0;
    // Per file of the batch: what its open and its read answered.
    std::vector<int> opened;
    std::vector<int> read;
    std::vector<int> stat_result;
    std::vector<struct statx> stats;  // want_time: the file's, asked beside the chain
    std::size_t queued = 0;           // entries of the batch

    ~State() {
        if (ready) io_uring_queue_exit(&ring);
    }

    bool Start(unsigned files) {
        if (io_uring_queue_init(files * unsigned{kSteps}, &ring, 0) < 0) return false;
        if (io_uring_register_files_sparse(&ring, files) < 0) {
            io_uring_queue_exit(&ring);
            return false;
        }
        // A cold open waits for the disk on one of the kernel's workers, which it limits to a
        // few per processor: the whole batch may wait at once. (Older kernels keep their limit.)
        unsigned workers[2] = {files, 0};  // bounded (file work), unbounded unchanged
        io_uring_register_iowq_max_workers(&ring, workers);
        slots = files;
        opened.resize(files);
        read.resize(files);
        stat_result.resize(files);
        stats.resize(files);
        return ready = true;
    }

    // The ring holds kSteps entries per file of the largest batch, so there always is one (a
    // cancel is only queued once the whole batch was submitted).
    io_uring_sqe* NextEntry() {
        io_uring_sqe* sqe = io_uring_get_sqe(&ring);
        if (sqe == nullptr) throw std::logic_error("io_uring: more requests than the ring holds");
        return sqe;
    }

    void Queue(std::span<FileStartRequest> requests) {
        queued = 0;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            FileStartRequest& request = requests[i];
            const auto slot = static_cast<unsigned>(i);
            const int base = request.folder != nullptr ? request.folder->state().fd : AT_FDCWD;
            const char* target = request.folder != nullptr ? request.name : request.path;
            if (request.want_time) {
                // By name, as the open finds the file (links followed to their end).
                io_uring_sqe* stat = NextEntry();
                io_uring_prep_statx(stat, base, target, 0, STATX_TYPE | STATX_MTIME, &stats[i]);
                stat->user_data = Tag(i, kStat);
                ++queued;
            }
            queued += 4;
            io_uring_sqe* sqe = NextEntry();
            io_uring_prep_openat_direct(sqe, base, target, kOpenFlags, 0, slot);
            sqe->flags |= IOSQE_IO_LINK;
            sqe->user_data = Tag(i, kOpen);
            // Only the start is wanted: the kernel would otherwise read ahead up to four times
            // as much of a cold file, and a cold run is bound by the disk.
            sqe = NextEntry();
            io_uring_prep_fadvise(sqe, static_cast<int>(slot), 0, 0, POSIX_FADV_RANDOM);
            sqe->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
            sqe->user_data = Tag(i, kAdvise);
            // A short read is no failure: the rest of the chain must run all the same.
            sqe = NextEntry();
            io_uring_prep_read(sqe, static_cast<int>(slot), request.into,
                               static_cast<unsigned>(request.capacity), 0);
            sqe->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
            sqe->user_data = Tag(i, kRead);
            sqe = NextEntry();
            io_uring_prep_close_direct(sqe, slot);
            sqe->user_data = Tag(i, kClose);
        }
    }

    // Submits the queued chains and collects their answers; false when the kernel refused the
    // submission (nothing of it ran).
    bool Run(std::size_t files) {
        const int submitted = Submit();
        if (submitted < 0) return false;
        bool cancelled = false;
        int quiet = 0;  // slices without an answer
        for (std::size_t left = static_cast<std::size_t>(submitted); left > 0; --left) {
            io_uring_cqe* cqe = nullptr;
            const int waited = cancelled
                                   ? io_uring_wait_cqe(&ring, &cqe)
                                   : io_uring_wait_cqe_timeout(
                                         &ring, &cqe, const_cast<__kernel_timespec*>(&kQuietSlice));
            if (waited == -EINTR) {
                ++left;
                continue;
            }
            if (waited == -ETIME && !cancelled && ++quiet < kQuietSlices &&
                PendingStopRequest() == StopRequest::kNone) {
                ++left;
                continue;
            }
            if (waited == -ETIME && !cancelled) {
                io_uring_sqe* cancel = NextEntry();
                io_uring_prep_cancel64(cancel, 0, IORING_ASYNC_CANCEL_ANY);
                cancel->user_data = kCancelTag;
                cancelled = true;
                if (Submit() == 1) ++left;  // the cancel's own answer
                ++left;
                continue;
            }
            if (waited < 0) throw std::system_error(-waited, std::system_category(), "io_uring");
            quiet = 0;
            Take(*cqe, files);
            io_uring_cqe_seen(&ring, cqe);
        }
        return static_cast<std::size_t>(submitted) == queued;
    }

    int Submit() {
        int submitted = 0;
        do {
            submitted = io_uring_submit(&ring);
        } while (submitted == -EINTR);
        return submitted;
    }

    void Take(const io_uring_cqe& cqe, std::size_t files) {
        if (cqe.user_data == kCancelTag) return;
        const std::size_t file = cqe.user_data / kSteps;
        if (file >= files) return;
        if (cqe.user_data % kSteps == kOpen) opened[file] = cqe.res;
        if (cqe.user_data % kSteps == kRead) read[file] = cqe.res;
        if (cqe.user_data % kSteps == kStat) stat_result[file] = cqe.res;
    }
};

FileStartReader::FileStartReader(std::size_t most_files, bool batched)
    : state_(std::make_unique<State>()) {
    if (batched && most_files > 0) state_->Start(static_cast<unsigned>(most_files));
}

FileStartReader::~FileStartReader() = default;

bool FileStartReader::batched() const { return state_->ready; }

void FileStartReader::Read(std::span<FileStartRequest> requests) {
    State& state = *state_;
    while (!requests.empty()) {
        const std::size_t count =
            std::min<std::size_t>(requests.size(), state.ready ? state.slots : 0);
        if (count == 0) {
            for (FileStartRequest& request : requests) ReadFileStartAlone(request);
            return;
        }
        const std::span<FileStartRequest> batch = requests.first(count);
        std::fill_n(state.opened.begin(), count, -ECANCELED);
        std::fill_n(state.read.begin(), count, -ECANCELED);
        std::fill_n(state.stat_result.begin(), count, -ECANCELED);
        state.Queue(batch);
        if (!state.Run(count)) state.ready = false;  // an old kernel, or one that refuses
        for (std::size_t i = 0; i < count; ++i) {
            FileStartRequest& request = batch[i];
            const int opened = state.opened[i];
            const int read = state.read[i];
            // Links, reads over their time, and steps this kernel does not know are done alone.
            if (opened == -ELOOP || opened == -EINVAL || opened == -ECANCELED || read == -EINVAL ||
                (opened >= 0 && read == -ECANCELED)) {
                // Cancelled for a stop: the run ends before it looks at these pages.
                if (PendingStopRequest() != StopRequest::kNone) {
                    request.error = std::make_error_code(std::errc::operation_canceled);
                    continue;
                }
                ReadFileStartAlone(request);
                continue;
            }
            request.got = 0;
            request.at_end = false;
            request.error = {};
            request.modified.reset();
            if (request.want_time && state.stat_result[i] == 0) {
                // As StartOfFile with facts: anything but a regular file is refused.
                if (!S_ISREG(state.stats[i].stx_mode)) {
                    request.error = std::make_error_code(std::errc::invalid_argument);
                    continue;
                }
                request.modified = static_cast<std::int64_t>(state.stats[i].stx_mtime.tv_sec);
            }
            if (opened < 0) {
                request.error = std::error_code(-opened, std::system_category());
            } else if (read < 0) {
                request.error = std::error_code(-read, std::system_category());
            } else {
                request.got = static_cast<std::size_t>(read);
                request.at_end = request.got < request.capacity;
            }
        }
        requests = requests.subspan(count);
    }
}

}  // namespace velmora::platform
