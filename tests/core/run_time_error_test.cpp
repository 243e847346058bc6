// The failure signal a step asks: a watch made at its start tells whether any code was raised
// before the question, handled or not, whatever resets the test counters in between.
#include <gtest/gtest.h>

#include "core/error_codes.h"
#include "core/run_time_error.h"

namespace vermala {

namespace {

ErrorAnswer Ignore(int) { return ErrorAnswer::Continue; }

TEST(FailureWatchTest, TellsAStepWhetherItFailed) {
    InstallErrorHandler(nullptr);
    const FailureWatch quiet;
    EXPECT_FALSE(quiet.Failed());

    const FailureWatch step;
    RaiseError(kErrDiskFull);
    EXPECT_TRUE(step.Failed());
    const FailureWatch afterwards;
    EXPECT_FALSE(afterwards.Failed());
    EXPECT_TRUE(quiet.Failed());  // made earlier: it saw the failure too

    ResetRaisedErrors();
    EXPECT_TRUE(step.Failed());
    EXPECT_FALSE(afterwards.Failed());

    InstallErrorHandler(Ignore);
    float result = 1;
    EXPECT_FALSE(CheckedDivide(1, 0, result));
    EXPECT_TRUE(afterwards.Failed());
    EXPECT_EQ(result, 1);
    InstallErrorHandler(nullptr);
    ResetRaisedErrors();
}

}  // namespace

}  // namespace vermala
