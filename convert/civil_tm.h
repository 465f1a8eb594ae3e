// CivilTime from the run-time library's broken-down time.
#pragma once

#include <ctime>

#include "platform.h"

namespace kelvane {

inline CivilTime civilTimeOf(const std::tm& tm) {
    return {.year = tm.tm_year + 1900,  // tm_year counts from 1900
            .month = tm.tm_mon + 1,     // tm_mon counts from 0
            .day = tm.tm_mday,
            .hour = tm.tm_hour,
            .minute = tm.tm_min,
            .second = tm.tm_sec};
}

}  // namespace kelvane
