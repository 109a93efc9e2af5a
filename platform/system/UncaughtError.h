// The last boundary of every program: an exception that nothing caught (in main, in the event
// loop, in a thread) ends the program with "PROGRAM: message" on stderr and exit code 1, the way
// its other failures end, rather than an abort with a core dump.
#pragma once

void EndOnUncaughtError(const char *program);
