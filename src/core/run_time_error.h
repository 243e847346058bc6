#pragma once
// The one path of every failure: the failing primitive raises its numbered code, the handler
// installed at start-up reacts, and the caller skips its step (or repeats it for the printer).

namespace vermala {

enum class ErrorAnswer { Continue, Repeat };

// Raises run-time error `code`. Without an installed handler the code is only recorded.
ErrorAnswer RaiseError(int code);
// The handler (RunTimeErrorHandler once start-up installed it); nullptr removes it.
void InstallErrorHandler(ErrorAnswer (*handler)(int code));
bool ErrorHandlerInstalled();

// One report per step: the handler shows the first failure of a step of the user's (a menu
// entry's function up to the next dialog it runs, one run of a dialog) and lets the later
// ones of that step have their effect unseen, so a list over many missing files reports once.
// BeginUserStep starts a new step (not while the handler itself runs a dialog).
void BeginUserStep();
// True for the first failure of the step; it then counts as reported.
bool FirstReportOfStep();


// Tells a step whether it failed: made where the step begins, asked where it ends. A failure
// is any code raised in between, whether the handler reported it or not.
class FailureWatch {
public:
    FailureWatch();
    bool Failed() const;

private:
    unsigned long long raisedAtStart;
};

// For tests: the last code raised and how many were raised since the last reset.
int LastErrorCode();
int RaisedErrorCount();
void ResetRaisedErrors();

// Division and results checked as the program's arithmetic needs: false after raising
// 11 (division by zero) or 6 (overflow); `result` then keeps its old value.
bool CheckedDivide(double numerator, double denominator, float& result);
bool CheckedResult(double value, float& result);

}  // namespace vermala
