// The document tree's failure: a DOM exception code 1 to 15 with its fixed message.
#pragma once

#include <stdexcept>

class EDomException : public std::runtime_error {
public:
    explicit EDomException(int Code);
    int Code() const { return FCode; }

    static const char *MessageOf(int Code);

private:
    int FCode;
};
