#pragma once

#include <string>

namespace talvoren {

// What GRBL 1.1 means by "error:N" and "ALARM:N", in German; an unknown code says so.
std::string grblErrorMeaning(int code);
std::string grblAlarmMeaning(int code);

}  // namespace talvoren
