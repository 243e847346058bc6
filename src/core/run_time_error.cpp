#include "core/run_time_error.h"

#include <cfloat>
#include <cmath>

#include "core/error_codes.h"
namespace vermala {

namespace {
ErrorAnswer (*installedHandler)(int) = nullptr;
int lastCode = 0;
int raisedCount = 0;
unsigned long long failuresRaised = 0;  // never reset, so no reset in the middle of a step misleads a watch
bool insideHandler = false;
bool reportedInStep = false;
}  // namespace

void BeginUserStep() {
    if (!insideHandler) reportedInStep = false;
}

bool FirstReportOfStep() {
    if (reportedInStep) return false;
    reportedInStep = true;
    return true;
}

ErrorAnswer RaiseError(int code) {
    lastCode = code;
    ++raisedCount;
    ++failuresRaised;
    // A failure inside the handler's own steps must not re-enter it.
    if (installedHandler == nullptr || insideHandler) return ErrorAnswer::Continue;
    // Cleared however the handler ends, so a later failure is handled again.
    struct InsideHandler {
        InsideHandler() { insideHandler = true; }
        ~InsideHandler() { insideHandler = false; }
    } inside;
    return installedHandler(code);
}

FailureWatch::FailureWatch() : raisedAtStart(failuresRaised) {}
bool FailureWatch::Failed() const { return failuresRaised != raisedAtStart; }

void InstallErrorHandler(ErrorAnswer (*handler)(int)) { installedHandler = handler; }
bool ErrorHandlerInstalled() { return installedHandler != nullptr; }
int LastErrorCode() { return lastCode; }
int RaisedErrorCount() { return raisedCount; }
void ResetRaisedErrors() {
    lastCode = 0;
    raisedCount = 0;
    insideHandler = false;
    reportedInStep = false;
}

bool CheckedResult(double value, float& result) {
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) {
        RaiseError(kErrOverflow);
        return false;
    }
    result = static_cast<float>(value);
    return true;
}

bool CheckedDivide(double numerator, double denominator, float& result) {
    if (denominator == 0.0) {
        RaiseError(kErrDivisionByZero);
        return false;
    }
    return CheckedResult(numerator / denominator, result);
}

}  // namespace vermala
