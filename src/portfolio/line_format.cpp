#include "portfolio/line_format.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>

#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "core/state_reset.h"

namespace vermala {

// ---- Writing -------------------------------------------------------------------------

// Numbers follow the WRITE# tradition of single-precision BASIC: the value is rounded to 7
// significant digits and trailing zeros are dropped. Plain digits are used when they show
// the value with no more than 7 digit places: whole numbers up to 7 digits (1234567, but
// 1E+07 and 1.234568E+07), and below 1 as long as the leading zeros after the point plus
// the significant digits stay within 7 (.0000001 is plain, 1E-08 and 1.5E-07 are not).
// Values below 1 carry no 0 before the point (.5, -.25); negative zero is written as 0.
std::string FormatAmount(Amount value) {
    // Neither exists in this format; a reader could not take them back.
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
    if (value == 0) return "0";

    // d.dddddde+XX: the value correctly rounded to 7 significant digits.
    char sci[32] = {};  // zeroed: the exponent is read up to the terminating NUL
    const auto res = std::to_chars(sci, sci + sizeof sci, static_cast<double>(std::fabs(value)),
                                   std::chars_format::scientific, 6);
    const char* ePos = static_cast<const char*>(std::memchr(sci, 'e', static_cast<std::size_t>(res.ptr - sci)));
    char digits[8];
    int k = 0;
    for (const char* p = sci; p < ePos; ++p)
        if (*p != '.') digits[k++] = *p;
    while (k > 1 && digits[k - 1] == '0') --k;
    const int exponent = std::atoi(ePos + 1);  // value = d.ddd x 10^exponent
    const int pointPos = exponent + 1;         // value = 0.ddd x 10^pointPos

    std::string out;
    if (value < 0) out += '-';
    const bool plain = pointPos > 0 ? pointPos <= 7 : k - pointPos <= 7;
    if (plain) {
        if (pointPos <= 0) {
            out += '.';
            out.append(static_cast<std::size_t>(-pointPos), '0');
            out.append(digits, static_cast<std::size_t>(k));
        } else if (pointPos >= k) {
            out.append(digits, static_cast<std::size_t>(k));
            out.append(static_cast<std::size_t>(pointPos - k), '0');
        } else {
            out.append(digits, static_cast<std::size_t>(pointPos));
            out += '.';
            out.append(digits + pointPos, static_cast<std::size_t>(k - pointPos));
        }
        return out;
    }
    out += digits[0];
    if (k > 1) {
        out += '.';
        out.append(digits + 1, static_cast<std::size_t>(k - 1));
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    out += static_cast<char>('0' + magnitude / 10);
    out += static_cast<char>('0' + magnitude % 10);
    return out;
}

void AddText(LineWriter& line, std::string_view text) {
    if (line.lineStarted) line.bytes += ',';
    line.bytes += '"';
    // A quote inside would end the item early and shift every later item of the line.
    for (const char c : text) line.bytes += c == '"' ? '\'' : c;
    line.bytes += '"';
    line.lineStarted = true;
}

void AddNumber(LineWriter& line, Amount value) {
    if (line.lineStarted) line.bytes += ',';
    line.bytes += FormatAmount(value);
    line.lineStarted = true;
}

std::string NumberText(Amount value) { return (value >= 0 ? " " : "") + FormatAmount(value); }

void EndLine(LineWriter& line) {
    line.bytes += "\r\n";
    line.lineStarted = false;
}

bool CheckedAmount(double value, Amount& result) {
    // Judged in single precision, as it is written: 9999999999.5 is stored as 10^10.
    const bool inRange = value < kAmountLimit && value > -kAmountLimit;
    const Amount stored = inRange ? static_cast<Amount>(value) : kAmountLimit;
    if (!WithinAmountLimit(stored)) {
        RaiseError(kErrOverflow);
        return false;
    }
    result = stored;
    return true;
}

namespace {
// The folder of a depot open for reading only; empty when every depot may be written.
std::string readOnlyFolder;

void WriteWhole(std::string_view dosPath, DosOpenMode mode, const LineWriter& lines) {
    // A depot open for reading only is never written, whichever step would write it.
    if (!readOnlyFolder.empty() && dosPath.starts_with(readOnlyFolder)) {
        RaiseError(kErrPermissionDenied);
        return;
    }
    DosFile file;
    const int openCode = DosOpen(dosPath, mode, file);
    if (openCode != 0) {
        RaiseError(openCode);
        return;
    }
    const int writeCode = lines.bytes.empty() ? 0 : DosWrite(file, lines.bytes);
    const int closeCode = DosClose(file);
    if (writeCode != 0)
        RaiseError(writeCode);
    else if (closeCode != 0)
        RaiseError(closeCode);
}
}  // namespace

void AppendLines(std::string_view dosPath, const LineWriter& line) { WriteWhole(dosPath, DosOpenMode::Append, line); }
void RewriteFile(std::string_view dosPath, const LineWriter& lines) { WriteWhole(dosPath, DosOpenMode::Write, lines); }

// ---- Reading -------------------------------------------------------------------------

namespace {
constexpr int kEnd = -1;
constexpr int kCtrlZ = 0x1A;

inline int NextByte(DepotReader& r) {
    if (r.pushedBack >= 0) {
        const int c = r.pushedBack;
        r.pushedBack = -1;
        return c;
    }
    if (r.endMark) return kEnd;
    int c;
    if (r.fromMemory) {
        if (r.memoryPos >= r.memory.size()) return kEnd;
        c = static_cast<unsigned char>(r.memory[r.memoryPos++]);
    } else {
        char b;
        if (!DosReadByte(r.file, b)) return kEnd;
        c = static_cast<unsigned char>(b);
    }
    if (c == kCtrlZ) {
        r.endMark = true;
        return kEnd;
    }
    return c;
}

inline int PeekByte(DepotReader& r) {
    if (r.pushedBack < 0) r.pushedBack = NextByte(r);
    return r.pushedBack;
}

inline void TakeByte(DepotReader& r) { r.pushedBack = -1; }

inline bool IsBlank(int c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

ReadFailure lastReadFailure;

// `line`: where the failing item began (the reader may have passed its line end already).
void Report(DepotReader& r, int code, int line = 0) {
    if (r.reported) return;
    r.reported = true;
    r.failure = ReadFailure{r.dosPath, line > 0 ? line : r.line, code};
    lastReadFailure = r.failure;
    RaiseError(code);
}

// The file's own read error (57 ...) when the end came from one: that is no short file.
int ReadErrorCode(const DepotReader& r) { return r.fromMemory ? 0 : r.file.readError; }

void PastEnd(DepotReader& r) {
    r.state = ReaderState::Ended;
    const int readError = ReadErrorCode(r);
    // The record that is short ends on the file's last line, not on the one after its end.
    Report(r, readError != 0 ? readError : kErrInputPastEnd, r.atLineStart && r.line > 1 ? r.line - 1 : r.line);
}

// CR LF, LF alone or CR alone.
void TakeLineEnd(DepotReader& r) {
    const int c = NextByte(r);
    if (c == '\r' && PeekByte(r) == '\n') TakeByte(r);
    r.atLineStart = true;
    ++r.line;
}

// Blanks before an item, and blank lines between records; false (after raising 62) when
// the file holds no further item.
bool BeginItem(DepotReader& r) {
    if (r.state != ReaderState::Open) return false;
    for (;;) {
        const int c = PeekByte(r);
        if (IsBlank(c)) {
            TakeByte(r);
        } else if (r.atLineStart && IsLineEnd(c)) {
            TakeLineEnd(r);
        } else if (c == kEnd) {
            PastEnd(r);
            return false;
        } else {
            return true;
        }
    }
}

// After an item: blanks, then the comma or line end that ends it. Anything else starts
// the next item (a number ends at a blank).
void FinishItem(DepotReader& r) {
    while (IsBlank(PeekByte(r))) TakeByte(r);
    const int c = PeekByte(r);
    if (c == ',') {
        TakeByte(r);
        r.atLineStart = false;
    } else if (IsLineEnd(c)) {
        TakeLineEnd(r);
    } else {
        r.atLineStart = false;
    }
}

// Skips to the comma or line end that ends a damaged item.
void SkipRestOfItem(DepotReader& r) {
    for (;;) {
        const int c = PeekByte(r);
        if (c == kEnd || c == ',' || IsLineEnd(c)) break;
        TakeByte(r);
    }
    FinishItem(r);
}

enum class ItemResult { Ok, Malformed, Failed };

// The bytes the reader holds without reading on: `data` from `pos` up to `end` (none for a
// file whose buffer is not there yet).
void BufferedBytes(const DepotReader& r, const char*& data, std::size_t& pos, std::size_t& end) {
    if (r.fromMemory) {
        data = r.memory.data();
        pos = r.memoryPos;
        end = r.memory.size();
    } else {
        data = r.file.buffer.get();
        pos = data == nullptr ? 0 : r.file.bufferPos;
        end = data == nullptr ? 0 : r.file.bufferEnd;
    }
}

// Takes the buffered bytes before `pos` as read.
void MoveTo(DepotReader& r, std::size_t pos) {
    if (r.fromMemory)
        r.memoryPos = pos;
    else
        r.file.bufferPos = pos;
}

// Appends to the item the bytes up to the next one `special` picks (or the item's length
// limit, or the end of what is buffered) in one go; the byte loops then take the rest.
// Depots of a million bookings are read this way, not byte by byte.
template <typename Special>
void TakeOrdinaryRun(DepotReader& r, Special special) {
    if (r.pushedBack >= 0 || r.endMark) return;
    const char* data;
    std::size_t pos, end;
    BufferedBytes(r, data, pos, end);
    if (r.item.size() >= kMaxItemLength) return;
    end = std::min(end, pos + (kMaxItemLength - r.item.size()));
    std::size_t i = pos;
    while (i < end && !special(static_cast<unsigned char>(data[i]))) ++i;
    r.item.append(data + pos, i - pos);
    MoveTo(r, i);
}

// A quoted text up to its closing quote (line ends included). Its end missing is reading
// past the end of the file.
ItemResult ReadQuoted(DepotReader& r) {
    TakeByte(r);
    r.item.clear();
    bool bad = false;
    for (;;) {
        TakeOrdinaryRun(r, [](int c) { return c == '"' || c == 0 || c == kCtrlZ; });
        const int c = NextByte(r);
        if (c == kEnd) {
            PastEnd(r);
            return ItemResult::Failed;
        }
        if (c == '"') break;
        if (c == 0 || r.item.size() >= kMaxItemLength) {
            bad = true;
            continue;
        }
        r.item += static_cast<char>(c);
    }
    // Only blanks may stand between the closing quote and the comma or line end.
    while (IsBlank(PeekByte(r))) TakeByte(r);
    const int c = PeekByte(r);
    if (c != kEnd && c != ',' && !IsLineEnd(c)) {
        bad = true;
        SkipRestOfItem(r);
    } else {
        FinishItem(r);
    }
    return bad ? ItemResult::Malformed : ItemResult::Ok;
}

// An unquoted item up to a comma or line end (and for numbers also a blank).
ItemResult ReadUnquoted(DepotReader& r, bool number) {
    r.item.clear();
    bool bad = false;
    for (;;) {
        TakeOrdinaryRun(r, [number](int c) {
            return c == ',' || IsLineEnd(c) || c == 0 || c == '"' || c == kCtrlZ || (number && IsBlank(c));
        });
        const int c = PeekByte(r);
        if (c == kEnd || c == ',' || IsLineEnd(c) || (number && IsBlank(c))) break;
        TakeByte(r);
        // A quote can only open an item; inside one it is damage (no text holds a quote).
        if (c == 0 || c == '"' || r.item.size() >= kMaxItemLength) {
            bad = true;
            continue;
        }
        r.item += static_cast<char>(c);
    }
    if (!number)
        while (!r.item.empty() && IsBlank(static_cast<unsigned char>(r.item.back()))) r.item.pop_back();
    FinishItem(r);
    return bad ? ItemResult::Malformed : ItemResult::Ok;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes that end an unquoted number or need the byte loops' second look.
constexpr std::array<bool, 256> kEndsNumber = [] {
    std::array<bool, 256> ends{};
    for (const unsigned char c : {',', '\r', '\n', ' ', '\t', '\0', '"', '\x1A'}) ends[c] = true;
    return ends;
}();

// After an item that ended at data[i] inside what is buffered: past its comma or line end
// (CR LF, LF, CR), as FinishItem would go; false where FinishItem must look (blanks, other
// bytes, a CR as the last byte buffered).
bool PassItemEnd(DepotReader& r, const char* data, std::size_t i, std::size_t end, std::size_t& next) {
    const char c = data[i];
    if (c == ',') {
        next = i + 1;
        r.atLineStart = false;
        return true;
    }
    if (c == '\n' || c == '\r') {
        if (c == '\r' && i + 1 >= end) return false;
        next = i + (c == '\r' && data[i + 1] == '\n' ? 2 : 1);
        r.atLineStart = true;
        ++r.line;
        return true;
    }
    return false;
}

// The common item straight from the buffered bytes, without the byte-by-byte reading: it
// starts at once (no blanks or line ends before it), holds no byte that needs a second look
// and its comma or line end is buffered too. False leaves the reader as it was, for the
// byte loops; a depot of a million bookings is read almost wholly through here.
bool TakeSimpleItem(DepotReader& r, bool quoted, std::string_view& item) {
    if (r.state != ReaderState::Open || r.pushedBack >= 0 || r.endMark) return false;
    const char* data;
    std::size_t pos, end;
    BufferedBytes(r, data, pos, end);
    if (pos >= end) return false;
    std::size_t first = pos, i = pos;
    if (quoted) {
        if (data[pos] != '"') return false;
        first = i = pos + 1;
        while (i < end && data[i] != '"' && data[i] != 0 && data[i] != kCtrlZ) ++i;
        if (i >= end || data[i] != '"') return false;
        item = std::string_view(data + first, i - first);
        ++i;
        if (i >= end) return false;
    } else {
        const char c = data[pos];
        if (IsBlank(c) || IsLineEnd(c) || c == '"') return false;
        while (i < end && !kEndsNumber[static_cast<unsigned char>(data[i])]) ++i;
        if (i >= end) return false;
        item = std::string_view(data + first, i - first);
    }
    if (item.size() >= kMaxItemLength) return false;
    std::size_t next = 0;
    const bool wasLineStart = r.atLineStart;
    const int line = r.line;
    if (!PassItemEnd(r, data, i, end, next)) {
        r.atLineStart = wasLineStart;
        r.line = line;
        return false;
    }
    MoveTo(r, next);
    return true;
}
}  // namespace

namespace {
// Upper-case DOS path -> the bytes to read of it.
std::map<std::string, std::uint64_t> readLimits;
// Upper-case DOS path -> the bytes read in place of the file's.
std::map<std::string, std::string> readContents;

std::string UpperPath(std::string_view path) {
    std::string upper(path);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}
}  // namespace

void LimitFileReads(std::string_view dosPath, std::uint64_t size) { readLimits[UpperPath(dosPath)] = size; }
void ReplaceFileReads(std::string_view dosPath, std::string bytes) { readContents[UpperPath(dosPath)] = std::move(bytes); }
void ClearFileReadLimits() {
    readLimits.clear();
    readContents.clear();
    readOnlyFolder.clear();
}

void RefuseWritesUnder(std::string_view depotPath) { readOnlyFolder = std::string(depotPath); }

namespace {
// Runs inside ResetApplicationState: no limit, replaced bytes or failure outlives a session.
const bool kResetRegistered = RegisterStateReset([] {
    ClearFileReadLimits();
    ClearReadFailure();
});
}  // namespace

void OpenReader(std::string_view dosPath, DepotReader& reader) {
    reader = DepotReader{};
    reader.dosPath = dosPath;
    const int code = DosOpen(dosPath, DosOpenMode::Read, reader.file);
    if (code != 0) {
        reader.state = ReaderState::NotOpen;
        Report(reader, code);
        return;
    }
    reader.state = ReaderState::Open;
    // Only a command-line run that settles a pending note replaces or limits reads.
    if (readContents.empty() && readLimits.empty()) return;
    const std::string upper = UpperPath(dosPath);
    if (const auto content = readContents.find(upper); content != readContents.end()) {
        DosClose(reader.file);
        reader.fromMemory = true;
        reader.limited = content->second;
        reader.memory = reader.limited;
        return;
    }
    const auto limit = readLimits.find(upper);
    if (limit == readLimits.end()) return;
    // Only the bytes up to the limit, from memory; a failed read ends them as a file's would.
    char byte;
    while (reader.limited.size() < limit->second && DosReadByte(reader.file, byte)) reader.limited += byte;
    const int readError = reader.file.readError;
    DosClose(reader.file);
    reader.fromMemory = true;
    reader.memory = reader.limited;
    if (readError != 0) Report(reader, readError);
}

const ReadFailure& LastReadFailure() { return lastReadFailure; }
void ReportDamagedItem(DepotReader& reader, int code, int line) { Report(reader, code, line); }
void ClearReadFailure() { lastReadFailure = ReadFailure{}; }

void OpenMemoryReader(std::string_view bytes, DepotReader& reader) {
    reader = DepotReader{};
    reader.fromMemory = true;
    reader.memory = bytes;
    reader.state = ReaderState::Open;
}

void CloseReader(DepotReader& reader) {
    if (!reader.fromMemory && DosIsOpen(reader.file)) DosClose(reader.file);
    reader.state = ReaderState::NotOpen;
}

bool ReaderIsOpen(const DepotReader& reader) { return reader.state != ReaderState::NotOpen; }

bool ReaderAtEnd(DepotReader& reader) {
    if (reader.state != ReaderState::Open) return true;
    for (;;) {
        const int c = PeekByte(reader);
        if (IsBlank(c))
            TakeByte(reader);
        else if (reader.atLineStart && IsLineEnd(c))
            TakeLineEnd(reader);
        else if (c != kEnd)
            return false;
        else {
            // A loop that stops here must not take a failed read for the file's end.
            if (const int readError = ReadErrorCode(reader); readError != 0) {
                reader.state = ReaderState::Ended;
                Report(reader, readError);
            }
            return true;
        }
    }
}

void ReadText(DepotReader& reader, std::string& text) {
    if (std::string_view item; TakeSimpleItem(reader, true, item)) {
        text.assign(item);
        return;
    }
    if (!BeginItem(reader)) return;
    const int line = reader.line;
    const ItemResult result = PeekByte(reader) == '"' ? ReadQuoted(reader) : ReadUnquoted(reader, false);
    if (result == ItemResult::Ok)
        text = reader.item;
    else if (result == ItemResult::Malformed)
        Report(reader, 5, line);
}

namespace {
// The common number, [-]digits[.digits] with a significand single precision holds exactly,
// scanned and valued in one pass over the buffered bytes, its comma or line end buffered
// too; false leaves the reader as it was. Most items of a depot are read here.
bool TakePlainNumber(DepotReader& r, Amount& value) {
    if (r.state != ReaderState::Open || r.pushedBack >= 0 || r.endMark) return false;
    const char* data;
    std::size_t pos, end;
    BufferedBytes(r, data, pos, end);
    if (pos >= end) return false;
    std::size_t i = pos;
    const bool negative = data[i] == '-';
    if (negative) ++i;
    std::uint32_t significand = 0;
    int fractionDigits = 0, digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char c = data[i];
        if (IsDigit(c) && significand < 100000000U) {
            significand = significand * 10 + static_cast<std::uint32_t>(c - '0');
            ++digits;
            fractionDigits += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A negative zero keeps the whole way's sign rules (a plain 0 is common: it stays here); an
    // item that goes on needs its checks.
    if (i >= end || !kEndsNumber[static_cast<unsigned char>(data[i])] || digits == 0 || (significand == 0 && negative) ||
        significand > (1U << 24) || fractionDigits > 10 || i - pos >= kMaxItemLength)
        return false;
    std::size_t next = 0;
    if (!PassItemEnd(r, data, i, end, next)) return false;  // it changes nothing when it fails
    static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const float whole = static_cast<float>(significand);
    const float v = fractionDigits == 0 ? whole : whole / kPowers[fractionDigits];
    value = negative ? -v : v;
    MoveTo(r, next);
    return true;
}
}  // namespace

void ReadNumber(DepotReader& reader, Amount& value) {
    if (TakePlainNumber(reader, value)) return;
    int line = reader.line;
    if (std::string_view item; TakeSimpleItem(reader, false, item)) {
        Amount parsed = 0;
        if (const int code = ParseNumberItem(item, parsed); code != 0 || !WithinAmountLimit(parsed)) {
            Report(reader, code != 0 ? code : kErrOverflow, line);
            return;
        }
        value = parsed;
        return;
    }
    if (!BeginItem(reader)) return;
    line = reader.line;
    if (PeekByte(reader) == '"') {
        // A text where a number belongs: taken whole so that the next item stays in place.
        if (ReadQuoted(reader) != ItemResult::Failed) Report(reader, 5, line);
        return;
    }
    if (ReadUnquoted(reader, true) == ItemResult::Malformed) {
        Report(reader, 5, line);
        return;
    }
    Amount parsed = 0;
    const int code = ParseNumberItem(reader.item, parsed);
    if (code != 0 || !WithinAmountLimit(parsed)) {
        Report(reader, code != 0 ? code : kErrOverflow, line);
        return;
    }
    value = parsed;
}

namespace {

constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The common item, [-]digits[.digits] with a significand single precision holds exactly, in
// one pass; false for anything else, which goes the whole way.
bool ParsePlainNumber(std::string_view text, Amount& value) {
    const std::size_t n = text.size();
    std::size_t i = text[0] == '-' ? 1 : 0;
    std::uint32_t significand = 0;
    int fractionDigits = 0, digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c) && significand < 100000000U) {
            significand = significand * 10 + static_cast<std::uint32_t>(c - '0');
            ++digits;
            if (point) ++fractionDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0 || significand == 0 || significand > (1U << 24) || fractionDigits > 10) return false;
    // Most items are whole: no division to wait for.
    const float whole = static_cast<float>(significand);
    const float v = fractionDigits == 0 ? whole : whole / kPowersOfTen[fractionDigits];
    value = text[0] == '-' ? -v : v;
    return true;
}

// An item scanned as [sign] digits [. digits] [E|D [sign] digits].
struct ScannedNumber {
    bool negative = false;
    std::size_t mantissaStart = 0, mantissaEnd = 0;
    bool seenNonZero = false;
    long intDigitsAfterLead = 0, zerosAfterPoint = 0;
    std::uint64_t significand = 0;  // the digits from the first non-zero one, while they fit
    int significantDigits = 0, fractionDigits = 0;
    long exponent = 0;
    bool hasExponent = false;
};

// 0, or kErrIllegalFunctionCall when `text` is no number (at least one mantissa digit).
int ScanNumber(std::string_view text, ScannedNumber& s) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') s.negative = text[i++] == '-';
    s.mantissaStart = i;
    std::size_t digitCount = 0;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            ++digitCount;
            if (seenPoint) ++s.fractionDigits;
            if (!s.seenNonZero && c != '0') s.seenNonZero = true;
            if (s.seenNonZero) {
                if (!seenPoint) ++s.intDigitsAfterLead;
                if (++s.significantDigits <= 19) s.significand = s.significand * 10 + static_cast<unsigned>(c - '0');
            } else if (seenPoint) {
                ++s.zerosAfterPoint;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digitCount == 0) return kErrIllegalFunctionCall;
    s.mantissaEnd = i;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        s.hasExponent = true;
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        const std::size_t expStart = i;
        for (; i < n && IsDigit(text[i]); ++i)
            if (s.exponent < 100000) s.exponent = s.exponent * 10 + (text[i] - '0');
        if (i == expStart) return kErrIllegalFunctionCall;
        if (expNegative) s.exponent = -s.exponent;
    }
    return i == n ? 0 : kErrIllegalFunctionCall;
}

// The scanned item through from_chars, which rounds every case correctly; 0, 6 or 5.
int ConvertScannedNumber(std::string_view text, const ScannedNumber& s, Amount& value) {
    // from_chars wants a plain "1.5e7" without a leading '+'.
    const long leadScale =
        s.intDigitsAfterLead > 0 ? s.exponent + s.intDigitsAfterLead - 1 : s.exponent - s.zerosAfterPoint - 1;
    std::string normal(text.substr(s.mantissaStart, s.mantissaEnd - s.mantissaStart));
    if (s.exponent != 0) {
        normal += 'e';
        normal += std::to_string(s.exponent);
    }
    float parsed = 0;
    const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), parsed, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        if (leadScale > 0) return kErrOverflow;
        parsed = 0;  // below the smallest single-precision value
    } else if (res.ec != std::errc() || res.ptr != normal.data() + normal.size()) {
        return kErrIllegalFunctionCall;
    }
    if (std::isinf(parsed)) return kErrOverflow;
    if (parsed == 0) {
        value = 0;
        return 0;
    }
    value = s.negative ? -parsed : parsed;
    return 0;
}

}  // namespace

int ParseNumberItem(std::string_view text, Amount& value) {
    if (text.empty()) {
        value = 0;
        return 0;
    }
    if (ParsePlainNumber(text, value)) return 0;
    ScannedNumber s;
    if (const int code = ScanNumber(text, s); code != 0) return code;
    if (!s.seenNonZero) {
        value = 0;
        return 0;
    }
    // Most items: a significand single precision holds exactly and a power of ten it holds
    // exactly, so one division rounds correctly.
    if (!s.hasExponent && s.significantDigits <= 19 && s.significand <= (1u << 24) && s.fractionDigits <= 10) {
        const float v = static_cast<float>(s.significand) / kPowersOfTen[s.fractionDigits];
        value = s.negative ? -v : v;
        return 0;
    }
    return ConvertScannedNumber(text, s, value);
}

}  // namespace vermala
