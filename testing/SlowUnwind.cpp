// Linked into the tests that go through ODBC: the drivers' frames have no frame pointers and a
// driver may be unloaded before the leak check, so only the slow unwinder reaches the frames in
// libodbc that the test main's suppressions match. Slow, so only where it is needed.
#include "AsanOptions.h"

extern "C" const char *__asan_default_options() {
    return "fast_unwind_on_malloc=0:" KV_TEST_ASAN_OPTIONS;
}
