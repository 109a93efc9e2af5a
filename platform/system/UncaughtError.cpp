#include "platform/system/UncaughtError.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// A copy: the caller's text may be gone by the time static objects end.
char gProgram[64] = "";

[[noreturn]] void EndProgram() {
    const std::exception_ptr error = std::current_exception();
    if (!error) {
        // Not an exception (a broken noexcept promise without one): keep the abort and its core.
        std::fprintf(stderr, "%s: std::terminate without an exception\n", gProgram);
        std::abort();
    }
    std::fflush(stdout);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", gProgram, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: an unknown error ended the program\n", gProgram);
    }
    std::fflush(stderr);
    // Other threads may still run: leave without the destructors of static objects.
    std::_Exit(1);
}

} // namespace

void EndOnUncaughtError(const char *program) {
    std::snprintf(gProgram, sizeof gProgram, "%s", program);
    std::set_terminate(EndProgram);
}
