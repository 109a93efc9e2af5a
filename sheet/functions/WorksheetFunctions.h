// The worksheet functions of the formula engine: one call binds every function token class here to
// its function number in the engine's factory.
#pragma once

namespace sheet {

// Call once at start-up, before any formula is parsed; calling it again changes nothing.
void RegisterWorksheetFunctions();

} // namespace sheet
