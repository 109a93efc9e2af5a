// Exception classes of the spreadsheet core. Every failure inside the spreadsheet component is raised
// as one of these; the workbook API and the report control turn them into results at their boundaries.
// Messages are UTF-16 like all text of the component; what() gives the same text in UTF-8.
#pragma once

#include <stdexcept>
#include <string>

namespace sheet {

// Root of the component's exceptions (the platform base exception of the original class library).
class Exception : public std::runtime_error {
public:
    explicit Exception(std::u16string message);
    const std::u16string &Message() const noexcept { return FMessage; }

private:
    std::u16string FMessage;
};

class EArgumentOutOfRangeException : public Exception {
public:
    using Exception::Exception;
};

// Checked integer arithmetic passed the 32-bit (or 64-bit) range.
class EIntOverflow : public Exception {
public:
    EIntOverflow() : Exception(u"Integer overflow") {}
};

// A value or index outside the range an operation accepts.
class ERangeError : public Exception {
public:
    ERangeError() : Exception(u"Range check error") {}
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EReadError : public Exception {
public:
    using Exception::Exception;
};

class EWriteError : public Exception {
public:
    using Exception::Exception;
};

class EZoduVerException : public Exception {
public:
    using Exception::Exception;
};

// Carries the code of the core message it was raised with.
class EZoduVerCoreException : public EZoduVerException {
public:
    explicit EZoduVerCoreException(std::u16string message, int code = 0)
        : EZoduVerException(std::move(message)), FErrorCode(code) {}
    int ErrorCode() const noexcept { return FErrorCode; }
    void SetErrorCode(int code) noexcept { FErrorCode = code; }

private:
    int FErrorCode;
};

// "Index out of bounds", the one index error of every container.
[[noreturn]] void RaiseIndexOutOfBounds();

} // namespace sheet
