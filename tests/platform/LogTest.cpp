// Debugging lines are kept like every other line but reach the terminal
// only when the host runs verbose; ordinary lines always do.
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

TEST(LogTest, DebugLinesArePrintedOnlyWhenVerboseButAlwaysKept) {
    Log::setQuiet(false);
    Log::clear();
    struct Case {
        bool verbose;
        bool debugPrinted;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        Log::setVerbose(c.verbose);
        testing::internal::CaptureStderr();
        log("a line for the player %d", 1);
        logDebug("frameSize:%d,%d", 768, 1136);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("a line for the player 1"), std::string::npos);
        EXPECT_EQ(printed.find("frameSize:768,1136") != std::string::npos, c.debugPrinted) << "verbose " << c.verbose;
        EXPECT_TRUE(Log::contains("frameSize:768,1136")) << "kept for tests and tools either way";
    }
    Log::setVerbose(false);
}
