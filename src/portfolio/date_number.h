#pragma once
// Dates as six characters TTMMJJ, day counts by 30/360, yields per year, list number texts,
// and the line entry of the plain (window-less) screen.
#include <string>
#include <string_view>

#include "core/records.h"

namespace vermala {

// The numeric value of the leading part of `text` that forms a number (0 when none does).
double LeadingValue(std::string_view text);

// The century of a two-digit year: JJ 50-99 is 1950-1999, JJ 00-49 is 2000-2049.
inline constexpr int kCenturyPivotYear = 50;
double FullYear(double twoDigitYear);
// The full year of a TTMMJJ date, read as CheckDate reads its parts.
int DateFullYear(std::string_view date);
// A number that orders TTMMJJ dates in time: full year x 10000 + month x 100 + day.
long DateOrderKey(std::string_view date);

// An order key whose day lies past its month's end (310294, 300226: the 30-day months of the
// bookings allow them) moved to the month's last day, so that it compares as the day it means.
long MonthEndKey(long key);
// Days of a month of a full year, February 29 in the leap years of the Gregorian calendar.
int DaysInMonth(int fullYear, int month);

// Leaves a date that exists in the calendar unchanged and turns any other text into "0"
// (31.04., 29.02. of a year that is no leap year): the check of every typed date.
void CheckDate(std::string& date);
// A date as the depot files may hold it from before the calendar check: day 1-31 of any
// month, so 310294 stays readable.
bool IsStoredDate(std::string_view date);
// Days from `from` to `to`, every month 30 days and every year 360, across the century by
// FullYear; negative backwards.
Amount DayCount30(std::string_view from, std::string_view to);
// (salePrice - costPrice) / (costPrice x days) x 36000. A zero cost price or zero days
// raises 11 (an overflow 6) and leaves `yield` as it was.
void AnnualYield(Amount costPrice, Amount salePrice, Amount days, Amount& yield);
// Right-aligned integer part in `width` characters (the sign directly before the digits),
// then "," and `decimals` digits; halves round up. A number whose sign and digits need more
// than `width` characters shows as '*' over the whole text.
std::string FormatNumber(Amount value, int width, int decimals);
// The same, appended to `out`.
void AppendFormattedNumber(std::string& out, Amount value, int width, int decimals);
// FormatNumber's text of `value` in `width`, or where it is wider all its digits without
// blanks in front: for entry fields, which are read back (stars would read as 0).
std::string FieldNumber(Amount value, int width, int decimals);
// The same number with all its integer digits, no leading blanks and a decimal point (the
// CSV's form: FormatNumber at width 48, trimmed, "," as "."), appended to `out`.
void AppendPlainNumber(std::string& out, Amount value, int decimals);
// A line typed at the cursor of the plain screen up to Enter; a comma becomes a point.
std::string ReadLinePlain();

}  // namespace vermala
