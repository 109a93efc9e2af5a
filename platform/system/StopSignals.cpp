// The stop signals over a self-pipe: the handler only writes a byte, which any thread may do.
#include "platform/system/StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

int gPipe[2] = {-1, -1};
volatile std::sig_atomic_t gSignalled = 0;

void OnStopSignal(int) {
    // The signal can land between a failed call and its caller's look at errno, so the handler
    // puts errno back.
    const int saved = errno;
    gSignalled = 1;
    const char byte = 1;
    // The result may be ignored: a full pipe fails the non-blocking write at once and is readable
    // anyway.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void CatchStopSignals() {
    static const bool caught = [] {
        // The pipe comes before the handlers, so a handler never finds descriptor -1.
        if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        return true;
    }();
    (void)caught;
}

bool StopSignalled() {
    return gSignalled != 0;
}

int StopSignalDescriptor() {
    return gPipe[0];
}
