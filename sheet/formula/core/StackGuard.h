// How much of the current thread's stack is left. Evaluation and parsing recurse with the formula's
// nesting; besides their depth counters they stop while enough stack remains to unwind, whatever
// the thread's stack size and the build's frame sizes.
#pragma once

namespace sheet {

// True when less than the reserve the engine keeps is left below the caller's frame.
bool StackNearlyExhausted();

} // namespace sheet
