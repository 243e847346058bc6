#include "portfolio/date_number.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "shell/run_time_error.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct DateParts {
    double day = 0, month = 0, year = 0;
};

DateParts SplitDate(std::string_view date) {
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

void CheckDate(std::string& date) {
    bool valid = date.size() == 6 && LeadingValue(date) != 0;
    if (valid) {
        const DateParts p = SplitDate(date);
        valid = p.day * p.month * p.year >= 1 && p.day <= 31 && p.month <= 12 && p.year <= 99;
    }
    if (!valid) date = "0";
}

Amount DayCount30(std::string_view from, std::string_view to) {
    const DateParts a = SplitDate(from), b = SplitDate(to);
    const auto f = [](double v) { return static_cast<float>(v); };
    return (f(b.year) - f(a.year)) * 360.0f + (f(b.month) - f(a.month)) * 30.0f + (f(b.day) - f(a.day));
}

void AnnualYield(Amount costPrice, Amount salePrice, Amount days, Amount& yield) {
    const float gain = salePrice - costPrice;
    const float base = costPrice * days;
    float ratio = 0;
    if (!CheckedDivide(gain, base, ratio)) return;
    float result = 0;
    if (!CheckedResult(static_cast<double>(ratio) * 36000.0, result)) return;
    yield = result;
}

std::string FormatNumber(Amount value, int width, int decimals) {
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
    width = std::max(0, std::min(width, 255));
    decimals = std::max(0, std::min(decimals, 255));
    // Rounding in single precision, as the amounts themselves are held.
    const int scaleDigits = std::min(decimals, 10);
    const float scale = std::pow(10.0f, static_cast<float>(scaleDigits));
    double rounded = std::floor(static_cast<double>(value * scale + 0.5f));
    if (!std::isfinite(value * scale)) rounded = std::floor(static_cast<double>(value) * scale + 0.5);
    const bool negative = rounded < 0;

    // The exact digits of |rounded|, split into integer part and `scaleDigits` decimals.
    char buffer[400];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(rounded), std::chars_format::fixed, 0);
    std::string digits(buffer, res.ptr);
    if (digits.size() < static_cast<std::size_t>(scaleDigits) + 1)
        digits.insert(0, static_cast<std::size_t>(scaleDigits) + 1 - digits.size(), '0');
    const std::size_t split = digits.size() - static_cast<std::size_t>(scaleDigits);

    std::string field(static_cast<std::size_t>(width), ' ');
    field += negative ? '-' : ' ';
    field.append(digits, 0, split);
    std::string out = field.substr(field.size() - static_cast<std::size_t>(width));
    if (decimals > 0) {
        out += ',';
        out.append(digits, split, std::string::npos);
        out.append(static_cast<std::size_t>(decimals - scaleDigits), '0');
    }
    return out;
}

std::string ReadLinePlain() {
    constexpr std::uint8_t kBackspace = 8, kEnter = 13;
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
        if (key.ch == kEnter) return text;
        if (key.ch == 0) continue;  // cursor and function keys
        if (key.ch == kBackspace) {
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
