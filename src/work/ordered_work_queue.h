#pragma once

// Work done beside the caller on helper threads, handed back in the order it was given.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace velmora::work {

// How an OrderedWorkQueue spreads its work.
struct QueueShape {
    std::size_t helpers = 0;        // threads doing the work; 0: all of it on the caller's thread
    std::size_t batch_jobs = 64;    // jobs handed over together, with one lock and one wake-up
    std::size_t most_batches = 32;  // batches handed over and not yet handed back
};

// A bounded, ordered work queue. One caller thread adds jobs in order; helper threads run the
// work on whole batches of them; the caller gets every job back, in the order it was added, on
// its own thread: during Add as batches become ready, and all that are left in Finish.
//
// Bounds: at most `most_batches` batches are handed over and not handed back (Add waits for the
// first in line when they are), so the jobs the queue holds, and whatever they hold, stay under
// (most_batches + 1) * batch_jobs whatever the number added. A resource bound tighter than that
// (open folders) is the user's to count: it sees each job go in (Add) and come back (Done), in
// the same order, on the same thread.
//
// Errors: a job's own failure belongs in the job, for Done to see. An exception thrown by the
// work on a helper ends the queue's work: it is rethrown on the caller's thread at its next Add
// or Finish, and so is an exception from Done or from the work run on the caller's thread; from
// then on every Add and Finish rethrows it again and no more jobs are handed back.
//
// The destructor stops the helpers and joins them, dropping the jobs not handed back (the run
// failed or was stopped): it waits only for the batches already being worked on, whose work is
// told to stop through its stop_token.
//
// `State` is each helper's own (a reader with its buffers, say): made once on its thread by
// `make_state(helper)` (helper from 0; 0 for the caller's thread without helpers), destroyed
// there when the helper ends.
template <class Job, class State = std::monostate>
class OrderedWorkQueue {
  public:
    using MakeState = std::function<State(std::size_t helper)>;
    // Runs on a helper (or the caller's thread without helpers) on a batch, in any order
    // relative to other batches; it fills in each job's results.
    using Work = std::function<void(std::span<Job> jobs, State& state, std::stop_token stop)>;
    // Runs on the caller's thread, once a job, in the order jobs were added.
    using Done = std::function<void(Job& job)>;

    // `make_state` may be empty when State is default-constructible. Throws
    // std::invalid_argument for a shape without room for a job, std::system_error when a helper
    // cannot be started.
    OrderedWorkQueue(QueueShape shape, MakeState make_state, Work work, Done done)
        : shape_(shape),
          make_state_(std::move(make_state)),
          work_(std::move(work)),
          done_(std::move(done)),
          slots_(shape.most_batches) {
        if (shape.batch_jobs == 0 || shape.most_batches == 0) {
            throw std::invalid_argument("OrderedWorkQueue: a batch and a batch in flight at least");
        }
        filling_.reserve(shape_.batch_jobs);
        helpers_.reserve(shape_.helpers);
        try {
            for (std::size_t i = 0; i < shape_.helpers; ++i) {
                helpers_.emplace_back([this, i] { Help(i); });
            }
        } catch (...) {
            StopHelpers();
            throw;
        }
    }
    ~OrderedWorkQueue() { StopHelpers(); }
    OrderedWorkQueue(const OrderedWorkQueue&) = delete;
    OrderedWorkQueue& operator=(const OrderedWorkQueue&) = delete;

    // Queues the job and hands back the jobs that are ready; waits while the batches in flight
    // are at their bound. Rethrows what the work, or an earlier Done, threw.
    void Add(Job job) {
        if (failed_.load(std::memory_order_relaxed)) RethrowFailure();
        filling_.push_back(std::move(job));
        if (filling_.size() >= shape_.batch_jobs) HandOver();
    }

    // Hands back every job left, waiting for their work. Rethrows as Add does.
    void Finish() {
        if (failed_.load(std::memory_order_relaxed)) RethrowFailure();
        if (!filling_.empty()) HandOver();
        if (shape_.helpers == 0) return;
        std::unique_lock lock(mutex_);
        HandBackReady(lock, [this] { return front_ == handed_over_; });
    }

  private:
    struct Slot {
        std::vector<Job> jobs;
        bool done = false;  // under mutex_
    };

    void HandOver() {
        if (shape_.helpers == 0) return WorkHere();
        {
            std::unique_lock lock(mutex_);
            HandBackReady(lock, [this] { return handed_over_ - front_ < slots_.size(); });
            Slot& slot = SlotOf(handed_over_);
            slot.done = false;
            // The slot's empty vector, with the capacity of its last batch, is the next to fill.
            std::swap(slot.jobs, filling_);
            ++handed_over_;
        }
        work_ready_.notify_one();
        if (filling_.capacity() < shape_.batch_jobs) filling_.reserve(shape_.batch_jobs);
    }

    // Hands back, in order, each batch at the front whose work is done; first waits until one
    // is, or until `enough` holds. Returns with `lock` held.
    template <class Enough>
    void HandBackReady(std::unique_lock<std::mutex>& lock, Enough enough) {
        for (;;) {
            ready_.wait(lock, [&] { return failure_ || FrontDone() || enough(); });
            if (failure_) std::rethrow_exception(failure_);
            if (!FrontDone()) return;
            // Helpers touch only slots not done; the caller alone reuses this one.
            Slot& slot = SlotOf(front_);
            lock.unlock();
            HandBack(slot.jobs);
            lock.lock();
            ++front_;
        }
    }

    // Without helpers the batch is worked on here, at once, and so keeps its place.
    void WorkHere() {
        try {
            if (!caller_state_) caller_state_.emplace(NewState(0));
            work_(std::span<Job>(filling_), *caller_state_, stop_.get_token());
        } catch (...) {
            KeepFailure(std::current_exception());
            throw;
        }
        HandBack(filling_);
    }

    void HandBack(std::vector<Job>& jobs) {
        try {
            for (Job& job : jobs) done_(job);
        } catch (...) {
            KeepFailure(std::current_exception());
            throw;
        }
        jobs.clear();
    }

    void Help(std::size_t helper) {
        try {
            State state = NewState(helper);
            WorkOnBatches(state, stop_.get_token());
        } catch (...) {
            KeepFailure(std::current_exception());
        }
    }

    void WorkOnBatches(State& state, const std::stop_token& stop) {
        for (;;) {
            std::uint64_t number = 0;  // of the batch, counted from the first handed over
            {
                std::unique_lock lock(mutex_);
                work_ready_.wait(lock, [this] {
                    return stopping_ || failure_ || next_unclaimed_ < handed_over_;
                });
                if (stopping_ || failure_) return;
                number = next_unclaimed_++;
            }
            Slot& slot = SlotOf(number);  // the caller leaves it alone until it is done
            work_(std::span<Job>(slot.jobs), state, stop);
            bool first_in_line = false;
            {
                const std::lock_guard lock(mutex_);
                slot.done = true;
                first_in_line = number == front_;
            }
            // The caller waits only for the first batch in line.
            if (first_in_line) ready_.notify_one();
        }
    }

    State NewState(std::size_t helper) {
        if constexpr (std::is_default_constructible_v<State>) {
            if (!make_state_) return State{};
        }
        return make_state_(helper);
    }

    void KeepFailure(std::exception_ptr failure) {
        {
            const std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::move(failure);
            failed_.store(true, std::memory_order_relaxed);
        }
        ready_.notify_all();
        work_ready_.notify_all();
    }

    [[noreturn]] void RethrowFailure() {
        const std::lock_guard lock(mutex_);
        std::rethrow_exception(failure_);
    }

    void StopHelpers() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_.request_stop();
        work_ready_.notify_all();
        for (std::thread& helper : helpers_) {
            if (helper.joinable()) helper.join();
        }
        helpers_.clear();
    }

    bool FrontDone() const { return front_ != handed_over_ && SlotOf(front_).done; }
    Slot& SlotOf(std::uint64_t number) { return slots_[number % slots_.size()]; }
    const Slot& SlotOf(std::uint64_t number) const { return slots_[number % slots_.size()]; }

    const QueueShape shape_;
    MakeState make_state_;
    Work work_;
    Done done_;
    std::vector<Job> filling_;           // the caller's
    std::optional<State> caller_state_;  // the caller's, without helpers
    std::atomic<bool> failed_ = false;   // failure_ is set: read by Add without the lock
    std::mutex mutex_;
    std::condition_variable work_ready_;  // helpers wait for a batch
    std::condition_variable ready_;       // the caller waits for the first batch in line
    std::vector<Slot> slots_;             // batch n in slots_[n % most_batches]
    std::uint64_t front_ = 0;             // under mutex_; batches handed back
    std::uint64_t next_unclaimed_ = 0;    // under mutex_
    std::uint64_t handed_over_ = 0;       // under mutex_
    bool stopping_ = false;               // under mutex_
    std::exception_ptr failure_;          // under mutex_; the first exception
    std::stop_source stop_;
    std::vector<std::thread> helpers_;  // last: started once everything above is ready
};

}  // namespace velmora::work
