// The sample seconds text that fills the input box at start.
#include "sample.h"

#include <charconv>

namespace kelvane {

std::u16string formatSampleTimestamp() {
    return formatSampleTimestamp(systemServices());
}

std::u16string formatSampleTimestamp(const PlatformServices& services) {
    const std::int64_t printed = services.clock();
    // Read again for the seed; a second boundary between the two readings
    // changes only the seed.
    services.seed(static_cast<std::uint32_t>(services.clock()));
    const int figure = services.draw() % 999;  // 0..998

    char buffer[16];  // ten digits, a point, three digits
    char* end = std::to_chars(buffer, buffer + 10, static_cast<std::uint32_t>(printed)).ptr;
    *end++ = '.';
    end = std::to_chars(end, buffer + sizeof buffer, figure).ptr;
    return std::u16string(buffer, end);
}

}  // namespace kelvane
