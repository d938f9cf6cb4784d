/*
 * Captures standard error to check that warnings appear in any build and debug lines only without
 * NDEBUG.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Log, WarningsAlwaysAndDebugLinesOnlyInDebugBuilds) {
#ifdef NDEBUG
    EXPECT_FALSE(is_debug_build());
#else
    EXPECT_TRUE(is_debug_build());
#endif
    testing::internal::CaptureStderr();
    log_warning("gate hit points out of range");
    log_debug("FPS 60");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("WARNING: gate hit points out of range\n"), std::string::npos);
    // Compares two booleans, so one line covers both build kinds.
    EXPECT_EQ(err.find("FPS 60") != std::string::npos, is_debug_build());
}
