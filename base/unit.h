// What a count counts: the unit both the dialog's readings and the exact instant take.
#pragma once

namespace kelvane {

// The value is the count of decimal places its point moves left, exactly,
// before any reading applies its rules.
enum class Unit : int { seconds = 0, milliseconds = 3, microseconds = 6, nanoseconds = 9 };

}  // namespace kelvane
