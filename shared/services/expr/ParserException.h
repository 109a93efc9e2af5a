// Failures of the expression parser: EParserException for texts that do not compile, and the
// arithmetic errors of evaluation (division by zero, overflow, invalid operation).
#pragma once

#include <stdexcept>

class EParserException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
