#pragma once
// Context help: the lines of one topic of the help file VERMALA.HLP shown in a scrolling
// view inside the modal dialog "Online Hilfe Vermala".
#include <string>
#include <string_view>
#include <vector>

namespace vermala {

constexpr int kHelpTopicLines = 100;  // lines of a topic beyond these are not read

// The help file, looked for in the current directory.
extern const char kHelpFileName[];

// True when the directory holds a file of that name (a DOS find-first with attributes 0).
bool FileExists(std::string_view fileName);

// Reads the lines (CP437, without line ends) of `topic` from the help file into
// lines[1..count] (lines[0] blank). Topic lines are ":" + name; names compare without
// regard to letter case. False when the file cannot be read or has no such topic.
bool ReadHelpTopic(std::string_view fileName, std::string_view topic, std::vector<std::string>& lines,
                   int& count);

// The three lines shown for a topic the help file lacks, as lines[1..3] (CP437).
std::vector<std::string> MissingHelpLines(std::string_view topic);

// Shows the help of `topic` until the user closes it. The caller saves and restores the screen.
void ShowHelp(std::string_view topic);

}  // namespace vermala
