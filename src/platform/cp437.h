#pragma once
// Text inside the program is code page 437: one byte, one cell, one column.
// Source literals are UTF-8; this is the one place that converts them.
#include <cstdint>
#include <string>
#include <string_view>

namespace vermala {

// UTF-8 -> code page 437. Characters without a CP437 glyph become '?'.
std::string ToCp437(std::string_view utf8);
// Code page 437 -> UTF-8, every byte 0-255 as its glyph (1-31 as the symbols a PC shows).
std::string Cp437ToUtf8(std::string_view cp437);
// The same, appended to `out`.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
// Appends code point `cp` to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// The Unicode code point that shows CP437 byte `b` (0 gives a blank).
char32_t Cp437Glyph(std::uint8_t b);

// "Vielen Dank für"_cp gives the CP437 bytes of the literal.
inline std::string operator""_cp(const char* s, std::size_t n) { return ToCp437(std::string_view(s, n)); }

}  // namespace vermala
