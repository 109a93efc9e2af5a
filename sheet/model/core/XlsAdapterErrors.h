// The XLS adapter errors of the file layers: the numbered message table, the exception that carries
// the message number, and the range guards that the record writers put in front of every row,
// column and cell-format index they store.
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

constexpr int XlsAdapterMessageCount = 110;

// The stored text of a code (placeholders untouched); a code outside the table gives message 0.
std::u16string_view XlsAdapterMessageText(int code);
// With no arguments the text is returned as stored.
std::u16string FormatXlsAdapterMessage(int code, TZvArgList args);
inline std::u16string FormatXlsAdapterMessage(int code, std::initializer_list<TZvArg> args = {}) {
    return FormatXlsAdapterMessage(code, ArgList(args));
}
[[noreturn]] void RaiseXlsAdapterError(int code, TZvArgList args);
[[noreturn]] inline void RaiseXlsAdapterError(int code, std::initializer_list<TZvArg> args = {}) {
    RaiseXlsAdapterError(code, ArgList(args));
}
// Error 4 for a damaged file, with where the damage was found appended to the stored text.
[[noreturn]] void RaiseInvalidFile(std::u16string_view where);

} // namespace sheet
