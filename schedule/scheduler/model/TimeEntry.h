// Process-wide values of the scheduler's editing forms: whether times are entered through
// drop-down lists instead of spin edits (set by the basic settings), and the host and port of
// the web server while the control runs inside a browser page (set by the control).
#pragma once

#include <string>

namespace scheduler {

bool &ComboTimeEntry();
std::string &BaWebHost();

} // namespace scheduler
