#include "work/ordered_work_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::work {
namespace {

struct Job {
    std::size_t number = 0;  // its place in the order added
    std::size_t result = 0;  // the work's
    std::thread::id worked_on;
    std::shared_ptr<int> token;  // counts the copies alive
};

// The work's result for a job: a hash of its number taken `rounds` times over, so that the
// test can make some batches slower than others and still know every result.
std::size_t Result(std::size_t number, int rounds) {
    std::size_t value = number;
    for (int i = 0; i < rounds; ++i) value = (value * 2654435761u + 12345u) % 1000003u;
    return value;
}

// Every third batch takes far longer, so later batches are often done before it.
int Rounds(std::size_t number, std::size_t batch_jobs) {
    return number / batch_jobs % 3 == 0 ? 2000 : 1;
}

// A helper's state: which helper, and the thread that made it.
struct Made {
    std::size_t helper = 0;
    std::thread::id thread;
};

// The jobs a queue may hold once Add returns: the batches in flight and a batch being filled.
Job Numbered(std::size_t number, std::shared_ptr<int> token = nullptr) {
    Job job;
    job.number = number;
    job.token = std::move(token);
    return job;
}

std::size_t MostHeld(const QueueShape& shape) {
    if (shape.helpers == 0) return shape.batch_jobs - 1;
    return (shape.most_batches + 1) * shape.batch_jobs - 1;
}

std::string ShapeText(const QueueShape& shape) {
    return std::to_string(shape.helpers) + " helpers, batches of " +
           std::to_string(shape.batch_jobs) + ", " + std::to_string(shape.most_batches) +
           " in flight";
}

// Every job comes back once, in order, with its own result, on the caller's thread; the work
// runs on the state of the thread it runs on, and some batches take longer than later ones.
TEST(OrderedWorkQueue, HandsBackEveryJobInOrderOnTheCallersThread) {
    const struct {
        QueueShape shape;
        std::size_t jobs;
    } rows[] = {
        {{.helpers = 0, .batch_jobs = 1, .most_batches = 1}, 7},
        {{.helpers = 0, .batch_jobs = 5, .most_batches = 2}, 103},
        {{.helpers = 1, .batch_jobs = 1, .most_batches = 1}, 300},
        {{.helpers = 2, .batch_jobs = 3, .most_batches = 1}, 400},
        {{.helpers = 4, .batch_jobs = 7, .most_batches = 3}, 2000},
        {{.helpers = 8, .batch_jobs = 64, .most_batches = 32}, 20000},
        {{.helpers = 3, .batch_jobs = 64, .most_batches = 32}, 10},  // less than a batch
        {{.helpers = 3, .batch_jobs = 16, .most_batches = 4}, 64},   // whole batches only
    };
    const std::thread::id caller = std::this_thread::get_id();
    for (const auto& row : rows) {
        SCOPED_TRACE(ShapeText(row.shape));
        std::mutex made_mutex;
        std::map<std::size_t, int> made;  // helper -> states made for it
        std::atomic<int> wrong_state = 0;
        std::vector<Job> done;
        {
            OrderedWorkQueue<Job, Made> queue(
                row.shape,
                [&](std::size_t helper) {
                    const std::lock_guard lock(made_mutex);
                    ++made[helper];
                    return Made{helper, std::this_thread::get_id()};
                },
                [&](std::span<Job> jobs, Made& state, std::stop_token) {
                    if (state.thread != std::this_thread::get_id()) ++wrong_state;
                    for (Job& job : jobs) {
                        job.result = Result(job.number, Rounds(job.number, row.shape.batch_jobs));
                        job.worked_on = std::this_thread::get_id();
                    }
                },
                [&](Job& job) {
                    EXPECT_EQ(std::this_thread::get_id(), caller);
                    done.push_back(job);
                });
            for (std::size_t i = 0; i < row.jobs; ++i) {
                queue.Add(Numbered(i));
                ASSERT_LE(i + 1 - done.size(), MostHeld(row.shape)) << "after job " << i;
            }
            queue.Finish();
        }
        ASSERT_EQ(done.size(), row.jobs);
        for (std::size_t i = 0; i < done.size(); ++i) {
            ASSERT_EQ(done[i].number, i);
            EXPECT_EQ(done[i].result, Result(i, Rounds(i, row.shape.batch_jobs))) << i;
            if (row.shape.helpers == 0) {
                EXPECT_EQ(done[i].worked_on, caller) << i;
            } else {
                EXPECT_NE(done[i].worked_on, caller) << i;
            }
        }
        EXPECT_EQ(wrong_state, 0);
        std::map<std::size_t, int> expected_made;  // one state for each helper, or the caller
        for (std::size_t i = 0; i < std::max<std::size_t>(row.shape.helpers, 1); ++i) {
            expected_made[i] = 1;
        }
        EXPECT_EQ(made, expected_made);
    }
}

// The first batch is held until the caller has reached the Add that finds the batches at their
// bound: that Add waits, and no more jobs are handed over or worked on meanwhile.
TEST(OrderedWorkQueue, BoundsTheJobsInFlight) {
    const QueueShape rows[] = {
        {.helpers = 1, .batch_jobs = 1, .most_batches = 1},
        {.helpers = 2, .batch_jobs = 1, .most_batches = 1},
        {.helpers = 2, .batch_jobs = 4, .most_batches = 3},
        {.helpers = 3, .batch_jobs = 16, .most_batches = 4},
        {.helpers = 5, .batch_jobs = 8, .most_batches = 8},
    };
    for (const QueueShape& shape : rows) {
        SCOPED_TRACE(ShapeText(shape));
        const std::size_t bound = shape.most_batches * shape.batch_jobs;
        std::mutex mutex;
        std::condition_variable entered_changed;
        std::size_t entered = 0;         // under mutex: the caller's Add calls begun
        std::size_t in_flight = 0;       // under mutex: jobs the work has begun, not done
        std::size_t most_in_flight = 0;  // under mutex
        std::size_t most_held = 0;       // the caller's: added and not done, after each Add
        std::size_t done = 0;
        OrderedWorkQueue<Job> queue(
            shape, nullptr,
            [&](std::span<Job> jobs, std::monostate&, std::stop_token) {
                std::unique_lock lock(mutex);
                in_flight += jobs.size();
                most_in_flight = std::max(most_in_flight, in_flight);
                if (jobs.front().number == 0) {
                    entered_changed.wait(lock,
                                         [&] { return entered > bound + shape.batch_jobs - 1; });
                }
            },
            [&](Job&) {
                const std::lock_guard lock(mutex);
                --in_flight;
                ++done;
            });
        const std::size_t jobs = bound + 3 * shape.batch_jobs;
        for (std::size_t i = 0; i < jobs; ++i) {
            {
                const std::lock_guard lock(mutex);
                entered = i + 1;
            }
            entered_changed.notify_all();
            queue.Add(Numbered(i));
            const std::lock_guard lock(mutex);
            most_held = std::max(most_held, i + 1 - done);
        }
        queue.Finish();
        EXPECT_EQ(done, jobs);
        EXPECT_LE(most_in_flight, bound);
        // Reached: every batch in flight and one being filled, the first of them held.
        EXPECT_EQ(most_held, bound + shape.batch_jobs - 1);
    }
}

// A later batch done first is handed back only after the one before it.
TEST(OrderedWorkQueue, ALaterBatchDoneFirstWaitsForTheOneBefore) {
    std::mutex mutex;
    std::condition_variable second_done;
    bool second_is_done = false;
    std::vector<std::size_t> done;
    OrderedWorkQueue<Job> queue(
        {.helpers = 2, .batch_jobs = 3, .most_batches = 2}, nullptr,
        [&](std::span<Job> jobs, std::monostate&, std::stop_token) {
            std::unique_lock lock(mutex);
            if (jobs.front().number == 0) {
                second_done.wait(lock, [&] { return second_is_done; });
            } else {
                second_is_done = true;
                second_done.notify_all();
            }
        },
        [&](Job& job) { done.push_back(job.number); });
    for (std::size_t i = 0; i < 6; ++i) queue.Add(Numbered(i));
    queue.Finish();
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

// An exception from the work comes out of the caller's next call, and of every call after it;
// no job of the failed batch or after it is handed back.
TEST(OrderedWorkQueue, RethrowsTheWorksExceptionOnTheCaller) {
    const struct {
        std::size_t helpers, batch_jobs, failing_batch;
    } rows[] = {{0, 4, 2}, {0, 1, 0}, {1, 4, 0}, {3, 8, 5}, {4, 1, 30}};
    for (const auto& row : rows) {
        const QueueShape shape{
            .helpers = row.helpers, .batch_jobs = row.batch_jobs, .most_batches = 4};
        SCOPED_TRACE(ShapeText(shape) + ", batch " + std::to_string(row.failing_batch) +
                     " failing");
        std::vector<std::size_t> done;
        OrderedWorkQueue<Job> queue(
            shape, nullptr,
            [&](std::span<Job> jobs, std::monostate&, std::stop_token) {
                const std::size_t batch = jobs.front().number / row.batch_jobs;
                if (batch == row.failing_batch) {
                    throw std::runtime_error("batch " + std::to_string(batch));
                }
            },
            [&](Job& job) { done.push_back(job.number); });
        const std::string expected = "batch " + std::to_string(row.failing_batch);
        std::optional<std::size_t> thrown_at;  // the Add that threw; none: Finish
        try {
            for (std::size_t i = 0; i < (row.failing_batch + 10) * row.batch_jobs; ++i) {
                thrown_at = i;
                queue.Add(Numbered(i));
            }
            thrown_at.reset();
            queue.Finish();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& failure) {
            EXPECT_EQ(failure.what(), expected);
        }
        if (row.helpers == 0) {  // from the very Add that handed the batch over
            EXPECT_EQ(thrown_at, (row.failing_batch + 1) * row.batch_jobs - 1);
        }
        ASSERT_LE(done.size(), row.failing_batch * row.batch_jobs);
        for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], i);
        const std::size_t done_before = done.size();
        for (int call = 0; call < 2; ++call) {
            try {
                if (call == 0) queue.Add(Job());
                if (call == 1) queue.Finish();
                ADD_FAILURE() << "call " << call << " did not rethrow";
            } catch (const std::runtime_error& failure) {
                EXPECT_EQ(failure.what(), expected);
            }
        }
        EXPECT_EQ(done.size(), done_before);
    }
}

// A helper that cannot make its state fails the queue as its work would.
TEST(OrderedWorkQueue, AStateThatCannotBeMadeIsRethrownOnTheCaller) {
    for (const std::size_t helpers : {0u, 1u, 3u}) {
        SCOPED_TRACE(std::to_string(helpers) + " helpers");
        std::atomic<int> worked = 0;
        OrderedWorkQueue<Job, Made> queue(
            {.helpers = helpers, .batch_jobs = 2, .most_batches = 2},
            [](std::size_t) -> Made { throw std::runtime_error("no state"); },
            [&](std::span<Job>, Made&, std::stop_token) { ++worked; }, [](Job&) {});
        try {
            for (std::size_t i = 0; i < 100; ++i) queue.Add(Numbered(i));
            queue.Finish();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "no state");
        }
        EXPECT_EQ(worked, 0);
    }
}

// An exception from Done leaves the call it came from; no job is handed back after it.
TEST(OrderedWorkQueue, AnExceptionFromDoneEndsTheHandingBack) {
    for (const std::size_t helpers : {0u, 3u}) {
        SCOPED_TRACE(std::to_string(helpers) + " helpers");
        std::vector<std::size_t> done;
        OrderedWorkQueue<Job> queue(
            {.helpers = helpers, .batch_jobs = 4, .most_batches = 2}, nullptr,
            [](std::span<Job>, std::monostate&, std::stop_token) {},
            [&](Job& job) {
                done.push_back(job.number);
                if (job.number == 10) throw std::runtime_error("list not written");
            });
        // Whether each call threw: the 40 Add calls, then Finish.
        std::vector<bool> threw;
        for (std::size_t i = 0; i <= 40; ++i) {
            try {
                if (i < 40) queue.Add(Numbered(i));
                if (i == 40) queue.Finish();
                threw.push_back(false);
            } catch (const std::runtime_error& failure) {
                EXPECT_STREQ(failure.what(), "list not written");
                threw.push_back(true);
            }
        }
        std::vector<std::size_t> expected(11);
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
        EXPECT_EQ(done, expected);
        // The call that threw and every call after it; the bound makes it an Add.
        const auto first = std::find(threw.begin(), threw.end(), true);
        ASSERT_NE(first, threw.end() - 1);
        EXPECT_TRUE(std::all_of(first, threw.end(), [](bool b) { return b; }));
    }
}

// The destructor tells the work in progress to stop, joins the helpers and drops every job not
// handed back; batches no helper had begun are never worked on.
TEST(OrderedWorkQueue, DestructorStopsTheWorkAndDropsTheJobsInFlight) {
    for (const std::size_t helpers : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(helpers) + " helpers");
        const auto token = std::make_shared<int>(0);
        std::mutex mutex;
        std::condition_variable changed;
        bool first_begun = false;  // under mutex
        bool saw_stop = false;     // under mutex
        std::atomic<int> batches_worked = 0;
        std::size_t done = 0;
        auto queue = std::make_unique<OrderedWorkQueue<Job>>(
            QueueShape{.helpers = helpers, .batch_jobs = 2, .most_batches = 3}, nullptr,
            [&](std::span<Job> jobs, std::monostate&, std::stop_token stop) {
                ++batches_worked;
                if (jobs.front().number != 0) return;
                std::unique_lock lock(mutex);
                first_begun = true;
                changed.notify_all();
                // Looks at the token between short waits: a wait woken by the token itself can
                // miss its wake-up in libstdc++'s condition_variable_any, and hang.
                while (!stop.stop_requested()) changed.wait_for(lock, std::chrono::milliseconds(5));
                saw_stop = stop.stop_requested();
            },
            [&](Job&) { ++done; });
        for (std::size_t i = 0; i < 3 * 2 + 1; ++i) queue->Add(Numbered(i, token));
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return first_begun; });
        }
        queue.reset();
        EXPECT_EQ(done, 0u);
        EXPECT_TRUE(saw_stop);
        EXPECT_EQ(token.use_count(), 1);  // no job left anywhere
        if (helpers == 1) {
            EXPECT_EQ(batches_worked, 1);
        }
    }
}

TEST(OrderedWorkQueue, FinishWithNothingAddedHandsBackNothing) {
    for (const std::size_t helpers : {0u, 2u}) {
        SCOPED_TRACE(std::to_string(helpers) + " helpers");
        std::atomic<int> made = 0, worked = 0, done = 0;
        OrderedWorkQueue<Job, Made> queue(
            {.helpers = helpers, .batch_jobs = 64, .most_batches = 32},
            [&](std::size_t helper) {
                ++made;
                return Made{helper, std::this_thread::get_id()};
            },
            [&](std::span<Job>, Made&, std::stop_token) { ++worked; }, [&](Job&) { ++done; });
        queue.Finish();
        queue.Finish();
        EXPECT_EQ(worked, 0);
        EXPECT_EQ(done, 0);
        if (helpers == 0) {  // nothing worked on: no state needed
            EXPECT_EQ(made, 0);
        }
    }
}

TEST(OrderedWorkQueue, AShapeWithoutRoomForAJobIsRefused) {
    for (const QueueShape& shape : {QueueShape{.helpers = 2, .batch_jobs = 0, .most_batches = 4},
                                    QueueShape{.helpers = 2, .batch_jobs = 4, .most_batches = 0}}) {
        EXPECT_THROW(OrderedWorkQueue<Job>(
                         shape, nullptr, [](std::span<Job>, std::monostate&, std::stop_token) {},
                         [](Job&) {}),
                     std::invalid_argument);
    }
}

}  // namespace
}  // namespace velmora::work
