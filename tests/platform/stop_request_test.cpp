#include "platform/stop_request.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::platform {
namespace {

// Leaves no request behind for the next test, whatever this one asserted.
class StopRequestTest : public ::testing::Test {
  protected:
    void TearDown() override { ClearStopRequest(); }
};

struct OrderCase {
    const char* what;
    std::vector<StopRequest> requests;
    StopRequest recorded;
    bool program_end;
    StopRequest after_window_stop_cleared;
};

TEST_F(StopRequestTest, AWindowsStopGivesWayToAnEndOfTheProgramButNeverReplacesOne) {
    const OrderCase kCases[] = {
        {"a window's stop",
         {StopRequest::kWindow},
         StopRequest::kWindow,
         false,
         StopRequest::kNone},
        {"then SIGTERM",
         {StopRequest::kWindow, StopRequest::kTerminate},
         StopRequest::kTerminate,
         true,
         StopRequest::kTerminate},
        {"after Ctrl+C",
         {StopRequest::kInterrupt, StopRequest::kWindow},
         StopRequest::kInterrupt,
         true,
         StopRequest::kInterrupt},
        {"the first end wins",
         {StopRequest::kWindow, StopRequest::kHangUp, StopRequest::kTerminate},
         StopRequest::kHangUp,
         true,
         StopRequest::kHangUp},
        {"twice",
         {StopRequest::kWindow, StopRequest::kWindow},
         StopRequest::kWindow,
         false,
         StopRequest::kNone},
    };
    for (const OrderCase& c : kCases) {
        ClearStopRequest();
        for (const StopRequest request : c.requests) RequestStop(request);
        EXPECT_EQ(PendingStopRequest(), c.recorded) << c.what;
        EXPECT_EQ(ProgramEndRequested(), c.program_end) << c.what;
        ClearWindowStop();
        EXPECT_EQ(PendingStopRequest(), c.after_window_stop_cleared) << c.what;
    }
}

TEST_F(StopRequestTest, AWindowsStopIsNoExitStatus) {
    EXPECT_EQ(StopExitStatus(StopRequest::kWindow), 0);
    EXPECT_EQ(StopExitStatus(StopRequest::kTerminate), 143);
}

}  // namespace
}  // namespace velmora::platform
