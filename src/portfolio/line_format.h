#pragma once
// The comma-separated line format of every depot file and of "startfil.dat": quoted texts,
// numbers in their shortest single-precision text, items ended by a comma or a line end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "platform/dos_fs.h"

namespace vermala {

// No amount of a depot reaches this (10^10 in the home currency): a booking that would write
// a number this large is refused with 6, and a reader takes one in a file for damage (6).
// Single precision holds it exactly.
constexpr Amount kAmountLimit = 1e10f;
// True when |value| stays below kAmountLimit (a NaN does not).
inline bool WithinAmountLimit(Amount value) { return value < kAmountLimit && value > -kAmountLimit; }
// A typed number that goes into a depot file: false after raising 6 when it reaches
// kAmountLimit (no reader would take it back), `result` then keeps its value.
bool CheckedAmount(double value, Amount& result);

// Longest item a reader keeps; a longer one is skipped whole and raises 5.
constexpr std::size_t kMaxItemLength = 64 * 1024;

// ---- Writing -------------------------------------------------------------------------

// The number text of a single-precision value: at most 7 significant digits, no blanks,
// ".5" and "-.25" below 1, exponent form "1.234568E+07" where plain digits cannot show it.
std::string FormatAmount(Amount value);
// The number text a field shows: FormatAmount with a blank in front unless it is negative.
std::string NumberText(Amount value);

// One line built in memory, written with one call.
struct LineWriter {
    std::string bytes;
    bool lineStarted = false;  // an item is already on the current line
};

void AddText(LineWriter& line, std::string_view text);
void AddNumber(LineWriter& line, Amount value);
// Ends the current line with CR LF.
void EndLine(LineWriter& line);

// Appends the built bytes to `dosPath` (created when missing) with one write; a failure
// raises its code and leaves the file as it was.
void AppendLines(std::string_view dosPath, const LineWriter& line);
// Replaces `dosPath` by the built bytes (temporary file and rename); a failure raises its
// code and keeps the old file whole.
void RewriteFile(std::string_view dosPath, const LineWriter& lines);

// ---- Reading -------------------------------------------------------------------------

enum class ReaderState { Open, NotOpen, Ended };

// Where the last reader failure happened, so a command-line run can name file and line.
struct ReadFailure {
    std::string dosPath;  // empty for a reader over memory
    int line = 0;
    int code = 0;
};

// Items of one file, read in order. Either over an open DosFile or over bytes in memory.
// One code per reader: after it raised once (a failed open, reading past the end, a
// malformed item), later failures of the same reader have no effect and raise nothing.
struct DepotReader {
    DosFile file;
    bool fromMemory = false;
    std::string_view memory;
    std::size_t memoryPos = 0;
    ReaderState state = ReaderState::NotOpen;
    bool reported = false;
    bool atLineStart = true;   // the previous item ended with a line end (or none was read)
    int pushedBack = -1;       // one byte looked at but not yet taken
    bool endMark = false;      // a Ctrl-Z was met: DOS text files end there
    std::string item;          // the last item's bytes, reused between items
    std::string dosPath;       // the file read, for reports of a damaged line
    int line = 1;              // the line the next item starts on
    std::string limited;       // the bytes of a file read only up to its limit (memory reads them)
    ReadFailure failure;       // its one failure (code 0 when none), kept after the handler took the last one
};

// Files read as if they were only `size` bytes long, for a run that must show the depot as
// the next start will leave it without writing (the command line, when a crash cut a
// booking off: what that start cuts back is not read). `dosPath` as the depot's file names
// are built; the limits hold until cleared.
void LimitFileReads(std::string_view dosPath, std::uint64_t size);
// Reads of `dosPath` give `bytes` instead of the file's (a settlement that writes nothing).
void ReplaceFileReads(std::string_view dosPath, std::string bytes);
// No file under the folder `depotPath` (a depot open for reading only) is written or
// appended to: 70 is raised instead. Until ClearFileReadLimits, which ends limits and refusal.
void RefuseWritesUnder(std::string_view depotPath);
void ClearFileReadLimits();

const ReadFailure& LastReadFailure();
// An item that was read but means nothing valid (a currency no depot has, a rate no state
// levies): reported as a damaged item of `line`, once per reader like every other failure.
void ReportDamagedItem(DepotReader& reader, int code, int line);
// The line the item read last stood on, whether a comma or the line end came after it.
inline int LineOfLastItem(const DepotReader& reader) {
    return reader.atLineStart && reader.line > 1 ? reader.line - 1 : reader.line;
}
void ClearReadFailure();

// Opens `dosPath` for reading; a failure raises its code (53, 76 ...) once.
void OpenReader(std::string_view dosPath, DepotReader& reader);
// Reads from `bytes`, which must outlive the reader.
void OpenMemoryReader(std::string_view bytes, DepotReader& reader);
void CloseReader(DepotReader& reader);
bool ReaderIsOpen(const DepotReader& reader);

// True when no further item is left (also for a reader that failed); blank lines and
// trailing blanks do not count as items. An end that came from a failed read raises its code.
bool ReaderAtEnd(DepotReader& reader);

// One item each. On failure the target keeps its value: past the end raises 62 (or the code
// of the failed read that ended the file early), a malformed item 5, a number beyond single
// precision or of kAmountLimit and more 6.
void ReadText(DepotReader& reader, std::string& text);
void ReadNumber(DepotReader& reader, Amount& value);

// One record's items read or written in the order a function of the record names them.
struct ItemReader {
    DepotReader& reader;
    void operator()(std::string& text) const { ReadText(reader, text); }
    void operator()(Amount& value) const { ReadNumber(reader, value); }
};

struct ItemWriter {
    LineWriter& line;
    void operator()(const std::string& text) const { AddText(line, text); }
    void operator()(Amount value) const { AddNumber(line, value); }
};

// The value of a number item's text (blanks around it already removed): 0 on success,
// else the code to raise (5 malformed, 6 overflow). An empty text is 0.
int ParseNumberItem(std::string_view text, Amount& value);

}  // namespace vermala
