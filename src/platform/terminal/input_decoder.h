#pragma once
// The input decoder: bytes from the terminal plus the time they came in, out the keys and
// mouse states a PC keyboard and mouse driver would give. Pure: tests feed it tables.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vermala {

enum class DecodedKind : std::uint8_t {
    Key,       // QueueKey(ch, scan)
    AltKey,    // QueueAltKey(scan)
    AltAlone,  // Alt pressed and released on its own (F12 stands in for it)
    Mouse,     // QueueMouse(buttons, column, row), 1-based cell
    Wheel,     // one notch of the wheel: wheel -1 up, +1 down, at the cell column/row
};

struct DecodedInput {
    DecodedKind kind = DecodedKind::Key;
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
    int buttons = 0, column = 0, row = 0;
    int wheel = 0;
    bool operator==(const DecodedInput&) const = default;
};

// A lone ESC counts as the Esc key once no further byte came for this long.
constexpr std::int64_t kEscapeTimeoutMs = 35;

struct InputDecoder {
    std::string pending;          // start of a sequence still incomplete
    std::int64_t lastByteMs = 0;  // when the last byte came in
    int buttons = 0;              // mouse buttons held, as the terminal reported them
};

// Decodes `bytes` that came in at `nowMs` (empty: nothing came, only the time passed).
void DecodeInput(InputDecoder& decoder, std::string_view bytes, std::int64_t nowMs, std::vector<DecodedInput>& out);
// Milliseconds until pending bytes must be decided on; -1 when nothing is pending.
int DecoderWaitLimitMs(const InputDecoder& decoder, std::int64_t nowMs);

}  // namespace vermala
