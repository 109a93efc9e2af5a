// Setting a file's times in tests.
#pragma once

#include <ctime>
#include <string>

// Sets the file's last write time so that stat reports it, also where a faked clock shifts what
// stat reports (the clock runs of the tests).
void SetLastWrite(const std::string &path, std::time_t seconds, long nanoseconds = 0);
