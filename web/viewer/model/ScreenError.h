// The exception of the screen model: a screen document that cannot be read or written (short or
// damaged file, bad string form, unknown class) raises it, and the document load ends there.
#pragma once

#include <stdexcept>

class EScreenFormat : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
