// Callbacks that a container hands to a control as a 32-bit number: a function pointer does not
// travel through a dispatch call's 32-bit argument, and a module keeps its own copies of the
// static libraries it links. The table lives in the process's system library, so the number a
// container registered calls its function from any module.
#pragma once

#include <cstdint>
#include <functional>

using TNumberedCallback = std::function<int32_t(int32_t context)>;

// The number of the callback from now on (never 0); the callback runs on the caller's thread.
int32_t RegisterNumberedCallback(TNumberedCallback callback);
void UnregisterNumberedCallback(int32_t number);
// The callback's answer for context; 0 when no callback has that number.
int32_t CallNumberedCallback(int32_t number, int32_t context);
