// The sample seconds text that fills the input box at start.
#pragma once

#include <string>

#include "platform.h"

namespace kelvane {

// "%u.%d": low 32 bits of the clock, a point, one draw of the generator
// seeded from the clock, modulo 999. Reseeds the thread's generator.
std::u16string formatSampleTimestamp();
std::u16string formatSampleTimestamp(const PlatformServices& services);

}  // namespace kelvane
