/*
 * Writes a file's access and modification times, reads back what stat reports and, where a shifted
 * clock makes the two differ, writes again with the shift taken off.
 */
#include "testing/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>

void SetLastWrite(const std::string &path, std::time_t seconds, long nanoseconds) {
    constexpr long long Billion = 1000000000;
    const long long wanted = seconds * Billion + nanoseconds;
    auto set = [&](long long at) {
        const timespec time{at / Billion, at % Billion};
        const timespec times[2] = {time, time};
        if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            throw std::runtime_error("cannot set the time of " + path);
    };
    set(wanted);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot read the time of " + path);
    const long long reported = st.st_mtim.tv_sec * Billion + st.st_mtim.tv_nsec;
    // If 100 was wanted and 130 is reported, 70 is written, which a constant shift of 30 turns
    // into 100.
    if (reported != wanted)
        set(wanted - (reported - wanted));
}
