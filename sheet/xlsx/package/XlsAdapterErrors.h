// The XLS adapter errors that the package layers raise: an exception of the component that
// carries the message number, as the file API reports it.
#pragma once

#include <string>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/ZvArgs.h"

namespace sheet {

class EZoduVerXlsAdapterException : public EZoduVerException {
public:
    EZoduVerXlsAdapterException(std::u16string message, int code)
        : EZoduVerException(std::move(message)), FErrorCode(code) {}
    int ErrorCode() const noexcept { return FErrorCode; }

private:
    int FErrorCode;
};

// Known numbers: 0, 4, 52, 88; another number raises with message 0.
std::u16string FormatXlsAdapterMessage(int code, std::initializer_list<TZvArg> args = {});
[[noreturn]] void RaiseXlsAdapterError(int code, std::initializer_list<TZvArg> args = {});

} // namespace sheet
