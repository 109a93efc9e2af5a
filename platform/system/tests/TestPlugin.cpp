// A library loaded by the tests through its Windows name.
#include "platform/system/NumberedCallbacks.h"

extern "C" int KvTestAnswer() { return 42; }

// Calls a callback the loading program registered, as a control module calls its container's.
extern "C" int32_t KvTestCallNumbered(int32_t number, int32_t context) { return CallNumberedCallback(number, context); }
