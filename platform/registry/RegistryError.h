// The exception of the registry stand-in: a missing or mistyped value, a key that cannot be written,
// a hive file that cannot be read, written or parsed (the message names the file and the line).
#pragma once

#include <stdexcept>

class ERegistryError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};
