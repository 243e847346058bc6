#include "portfolio/date_number.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/run_time_error.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace vermala {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct DateParts {
    double day = 0, month = 0, year = 0;
};

DateParts SplitDate(std::string_view date) {
    // The common case, six digits, in place; anything else part by part as the reader takes it.
    if (date.size() == 6 && IsDigit(date[0]) && IsDigit(date[1]) && IsDigit(date[2]) && IsDigit(date[3]) &&
        IsDigit(date[4]) && IsDigit(date[5])) {
        const auto two = [&](std::size_t at) { return static_cast<double>((date[at] - '0') * 10 + (date[at + 1] - '0')); };
        return DateParts{two(0), two(2), two(4)};
    }
    auto part = [&](std::size_t at) { return at < date.size() ? LeadingValue(date.substr(at, 2)) : 0.0; };
    return DateParts{part(0), part(2), part(4)};
}
}  // namespace

double LeadingValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t mantissa = i;
    bool digits = false;
    while (i < text.size() && IsDigit(text[i])) ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, digits = true;
    }
    if (!digits) return 0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            end = j;
        }
    }
    // Whole numbers (dates, their parts, counts) without a string or a parse: exact up to 15 digits.
    if (end == i && i - mantissa <= 15 && (i == text.size() || text[i] != '.')) {
        bool whole = true;
        double integer = 0;
        for (std::size_t k = mantissa; k < end && whole; ++k) {
            whole = IsDigit(text[k]);
            integer = integer * 10 + (text[k] - '0');
        }
        if (whole) return text[start] == '-' ? -integer : integer;
    }
    std::string plain(text.substr(mantissa, end - mantissa));
    for (char& c : plain)
        if (c == 'D' || c == 'd') c = 'e';
    double value = 0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Only a huge exponent gets here: what matters to the callers is "not 0".
        const bool tiny = plain.find("e-") != std::string::npos;
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return text[start] == '-' ? -value : value;
}

double FullYear(double twoDigitYear) {
    return twoDigitYear + (twoDigitYear < kCenturyPivotYear ? 2000.0 : 1900.0);
}

int DateFullYear(std::string_view date) { return static_cast<int>(FullYear(SplitDate(date).year)); }

long DateOrderKey(std::string_view date) {
    const DateParts p = SplitDate(date);
    return static_cast<long>(FullYear(p.year)) * 10000L + static_cast<long>(p.month) * 100L +
           static_cast<long>(p.day);
}

long MonthEndKey(long key) {
    const long year = key / 10000, month = key / 100 % 100, day = key % 100;
    if (month < 1 || month > 12 || day <= 28) return key;
    const long lastDay = DaysInMonth(static_cast<int>(year), static_cast<int>(month));
    return day > lastDay ? key - day + lastDay : key;
}

int DaysInMonth(int fullYear, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (fullYear % 4 == 0 && fullYear % 100 != 0) || fullYear % 400 == 0;
    if (month < 1 || month > 12) return 31;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsStoredDate(std::string_view date) {
    if (date.size() != 6 || LeadingValue(date) == 0) return false;
    // Year 00 is 2000; a day or month of 0 still makes no date.
    const DateParts p = SplitDate(date);
    return p.day * p.month >= 1 && p.year >= 0 && p.day <= 31 && p.month <= 12 && p.year <= 99;
}

void CheckDate(std::string& date) {
    bool valid = IsStoredDate(date);
    if (valid) {
        const DateParts p = SplitDate(date);
        valid = p.day <= DaysInMonth(static_cast<int>(FullYear(p.year)), static_cast<int>(p.month));
    }
    if (!valid) date.assign(1, '0');  // (assigning "0" trips a false -Wrestrict in g++ 12)
}

Amount DayCount30(std::string_view from, std::string_view to) {
    const DateParts a = SplitDate(from), b = SplitDate(to);
    const auto f = [](double v) { return static_cast<float>(v); };
    // The "0" that CheckDate leaves for a wrong date stays earlier than every date.
    const auto year = [](std::string_view date, double jj) { return date.size() == 6 ? FullYear(jj) : jj; };
    return (f(year(to, b.year)) - f(year(from, a.year))) * 360.0f + (f(b.month) - f(a.month)) * 30.0f + (f(b.day) - f(a.day));
}

void AnnualYield(Amount costPrice, Amount salePrice, Amount days, Amount& yield) {
    // Both in single precision; a product or difference beyond it is an overflow (6), not
    // a divisor of infinity that would make the yield 0.
    float gain = 0, base = 0;
    if (!CheckedResult(static_cast<double>(salePrice) - static_cast<double>(costPrice), gain)) return;
    if (!CheckedResult(static_cast<double>(costPrice) * static_cast<double>(days), base)) return;
    float ratio = 0;
    if (!CheckedDivide(gain, base, ratio)) return;
    float result = 0;
    if (!CheckedResult(static_cast<double>(ratio) * 36000.0, result)) return;
    yield = result;
}

namespace {

// Two digits a step, from a table of "00" to "99".
constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The decimal digits of `integer`, last digit first; returns how many.
inline int ReversedDigits(std::uint64_t integer, char* digits) {
    int n = 0;
    while (integer >= 100) {
        const std::size_t pair = 2 * static_cast<std::size_t>(integer % 100);
        integer /= 100;
        digits[n++] = kPairs[pair + 1];
        digits[n++] = kPairs[pair];
    }
    if (integer >= 10) {
        digits[n++] = kPairs[2 * integer + 1];
        digits[n++] = kPairs[2 * integer];
    } else {
        digits[n++] = static_cast<char>('0' + integer);
    }
    return n;
}

// A number wider than its column: the whole column of '*', as a spreadsheet shows it, for
// cut digits would read as another number.
void AppendOverflow(std::string& out, int width, int decimals) {
    out.append(static_cast<std::size_t>(width) + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0), '*');
}

// FormatNumber without the decimal text where that cannot change the result: when the
// halfway point between two results lies farther from the value than any decimal that reads
// back as the same single-precision value, the shortest such decimal rounds as the value
// itself does. The lists format every figure of every line; this is most of their time.
// A negative `width` is the digits' own (all of them, no blanks); `point` comes before the decimals.
bool FastFormatNumber(Amount value, int width, int decimals, std::string& out, char point = ',') {  // appends
    if (decimals > 6 || width > 40) return false;
    static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    const double scale = kScale[decimals];
    const float magnitude = std::fabs(value);
    const double x = static_cast<double>(magnitude) * scale;
    if (!(x < 1e15)) return false;
    // x is not negative and below 1e15: the conversion to a signed integer (one instruction,
    // where an unsigned one needs a branch) is its floor.
    const double frac = x - static_cast<double>(static_cast<std::int64_t>(x));
    const double offHalf = std::fabs(frac - 0.5);
    // Half a float step is at most 2^-24 of the value: only near the half does the exact
    // step decide.
    if (offHalf <= x * 1e-7 + 2e-6) {
        // The next float up, from its bits (what nextafter gives, without the library call).
        const float next = std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) + 1U);
        const double ulp = static_cast<double>(next) - static_cast<double>(magnitude);
        if (offHalf <= ulp * 0.5 * scale + 1e-6) return false;
    }
    const auto rounded = static_cast<std::uint64_t>(static_cast<std::int64_t>(x + 0.5));

    // Sign and integer digits right-aligned in `width`, then "," and the decimals; the lists'
    // two decimals get a constant divisor, which the compiler turns into a multiplication.
    const std::uint64_t divisor = decimals == 2 ? 100U : static_cast<std::uint64_t>(scale);
    char digits[32];
    const std::uint64_t integer = decimals == 2 ? rounded / 100U : rounded / divisor;
    int n = ReversedDigits(integer, digits);
    if (value < 0 && rounded != 0) digits[n++] = '-';
    if (width < 0) width = n;
    if (n > width) {
        AppendOverflow(out, width, decimals);
        return true;
    }
    const std::size_t start = out.size();
    out.append(static_cast<std::size_t>(width) + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0), ' ');
    char* field = out.data() + start;
    for (int k = 0; k < n && k < width; ++k) field[width - 1 - k] = digits[k];
    if (decimals > 0) {
        field[width] = point;
        std::uint64_t fraction = rounded - integer * divisor;
        if (decimals == 2) {
            field[width + 1] = kPairs[2 * fraction];
            field[width + 2] = kPairs[2 * fraction + 1];
            return true;
        }
        for (int k = decimals; k >= 1; --k) {
            field[width + k] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
    }
    return true;
}

}  // namespace

constexpr float kWholeNumbersFrom = 16777216.0f;  // 2^24: single precision holds no fraction here

namespace {
std::string FormatNumberSlowly(Amount value, int width, int decimals);
}  // namespace

// Rounds the decimal the amount stands for (the shortest text that reads back as the same
// single-precision value, so 0.285 is 0.285 and not 0.28499999), half towards +infinity.
void AppendFormattedNumber(std::string& out, Amount value, int width, int decimals) {
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
    width = std::max(0, std::min(width, 255));
    decimals = std::max(0, std::min(decimals, 255));
    if (FastFormatNumber(value, width, decimals, out)) return;
    out += FormatNumberSlowly(value, width, decimals);
}

void AppendPlainNumber(std::string& out, Amount value, int decimals) {
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
    decimals = std::max(0, std::min(decimals, 255));
    // The fast path cuts no digit; the slow one gets the widest field the lists know.
    if (FastFormatNumber(value, -1, decimals, out, '.')) return;
    const std::size_t start = out.size();
    out += FormatNumberSlowly(value, 48, decimals);
    const std::size_t digits = out.find_first_not_of(' ', start);
    if (digits == std::string::npos) return;
    out.erase(start, digits - start);
    if (decimals > 0) out[out.size() - 1 - static_cast<std::size_t>(decimals)] = '.';
}

std::string FormatNumber(Amount value, int width, int decimals) {
    std::string out;
    AppendFormattedNumber(out, value, width, decimals);
    return out;
}

std::string FieldNumber(Amount value, int width, int decimals) {
    std::string text = FormatNumber(value, width, decimals);
    if (text.empty() || text.back() != '*') return text;
    // Wide enough for every single-precision value's integer digits and its sign.
    text = FormatNumber(value, 48, decimals);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

namespace {

// |value| = 0.D x 10^pointPos with the digits D of the shortest round-trip text.
void ShortestDigits(Amount value, std::string& mantissa, int& pointPos) {
    if (std::fabs(value) >= kWholeNumbersFrom) {
        // From 2^24 up every value is whole, and the shortest text would round its last
        // digits (123456792 shown as 123456790): take its exact digits instead.
        char whole[64] = {};
        const auto res = std::to_chars(whole, whole + sizeof whole, std::fabs(static_cast<double>(value)),
                                       std::chars_format::fixed, 0);
        mantissa.assign(whole, res.ptr);
        pointPos = static_cast<int>(mantissa.size());
        return;
    }
    char sci[64] = {};
    const auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(sci, static_cast<std::size_t>(res.ptr - sci));
    const std::size_t ePos = text.find('e');
    for (const char c : text.substr(0, ePos))
        if (c != '.') mantissa += c;
    pointPos = std::atoi(text.data() + ePos + 1) + 1;
}

// The digits kept: everything down to 10^-decimals, rounded by the dropped ones as
// floor(x + 0.5) does: a half goes up for positive values and towards zero for negative ones.
std::string RoundedDigits(const std::string& mantissa, int pointPos, int decimals, bool negative) {
    const int keptCount = pointPos + decimals;
    std::string kept;
    int firstDropped = 0;
    bool restNonZero = false;
    if (keptCount >= 0) {
        for (int i = 0; i < keptCount; ++i)
            kept += i < static_cast<int>(mantissa.size()) ? mantissa[static_cast<std::size_t>(i)] : '0';
        if (keptCount < static_cast<int>(mantissa.size())) {
            firstDropped = mantissa[static_cast<std::size_t>(keptCount)] - '0';
            for (std::size_t i = static_cast<std::size_t>(keptCount) + 1; i < mantissa.size(); ++i)
                restNonZero = restNonZero || mantissa[i] != '0';
        }
    }
    const bool roundUp = negative ? firstDropped > 5 || (firstDropped == 5 && restNonZero) : firstDropped >= 5;
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i) kept[static_cast<std::size_t>(i)] = '0';
        if (i >= 0)
            ++kept[static_cast<std::size_t>(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    return kept;
}

// FormatNumber from the shortest decimal text, for the values the fast way cannot decide.
std::string FormatNumberSlowly(Amount value, int width, int decimals) {
    std::string mantissa;
    int pointPos = 0;
    ShortestDigits(value, mantissa, pointPos);
    const bool negative = value < 0;
    const std::string kept = RoundedDigits(mantissa, pointPos, decimals, negative);
    const std::size_t needed = static_cast<std::size_t>(decimals) + 1;
    std::string digits(kept.size() < needed ? needed - kept.size() : 0, '0');
    digits += kept;
    std::size_t leading = 0;
    while (digits.size() - leading > needed && digits[leading] == '0') ++leading;
    const std::string_view shown = std::string_view(digits).substr(leading);
    const bool zero = shown.find_first_not_of('0') == std::string_view::npos;
    const std::size_t split = shown.size() - static_cast<std::size_t>(decimals);

    // Sign and integer digits right-aligned in width characters.
    const std::size_t used = split + (negative && !zero ? 1 : 0);
    std::string out;
    if (used > static_cast<std::size_t>(width)) {
        AppendOverflow(out, width, decimals);
        return out;
    }
    out.assign(static_cast<std::size_t>(width) - used, ' ');
    if (negative && !zero) out += '-';
    out += shown.substr(0, split);
    if (decimals > 0) {
        out += ',';
        out += shown.substr(split);
    }
    return out;
}

}  // namespace

std::string ReadLinePlain() {
    std::string text;
    const int startRow = CursorRow(), startColumn = CursorColumn();
    auto blankFromStart = [&](int count) {
        SetCursor(startRow, startColumn);
        PrintText(std::string(static_cast<std::size_t>(count), ' '), false);
        SetCursor(startRow, startColumn);
    };
    for (;;) {
        SetCursorVisible(true);
        KeyPress key;
        while (!ReadKeyNoWait(key)) {
        }
        if (key.ch == kKeyEnter) {
            SetCursorVisible(false);  // the line is read: nothing places the cursor now
            return text;
        }
        if (key.ch == 0) continue;  // cursor and function keys
        if (key.ch == kKeyBackspace) {
            if (text.empty()) {
                Beep();
            } else if (text.size() == 1) {
                text.clear();
                blankFromStart(3);
            } else {
                blankFromStart(24);
                text.pop_back();
                PrintText(text, false);
            }
            continue;
        }
        const char ch = key.ch == ',' ? '.' : static_cast<char>(key.ch);
        if (text.empty()) blankFromStart(26);
        text += ch;
        PrintText(std::string_view(&ch, 1), false);
    }
}

}  // namespace vermala
