// Colours of the scheduler's texts: numbers of the class library's colour type (red in the low
// byte), written "0x%.06x", read back from such numbers ("0x", "$" or decimal) or colour names.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace scheduler {

bool TryStringToColor(const std::string &text, std::int32_t &color);
// EConvertError-like failure naming the text.
std::int32_t StringToColor(const std::string &text);
std::string ColorToString(std::int32_t color);

class EColorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace scheduler
