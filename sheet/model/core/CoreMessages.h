// The component's messages: the core error table (ZvErr codes), the small ZvMessage and
// conditional-format tables, and the "{n:fmt}" placeholder formatter that turns a code and an
// argument list into the text of an EZoduVerCoreException.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/ZvArgs.h"

namespace sheet {

constexpr int CoreMessageCount = 210;
extern const char16_t *const CoreMessageTexts[CoreMessageCount];

// Placeholder formatting; floats use the current (or, for the Invariant form, the invariant) settings.
std::u16string FormatMessageText(std::u16string_view format, TZvArgList args);
std::u16string FormatMessageTextInvariant(std::u16string_view format, TZvArgList args);
inline std::u16string FormatMessageTextInvariant(std::u16string_view format, std::initializer_list<TZvArg> args) {
    return FormatMessageTextInvariant(format, ArgList(args));
}
inline std::u16string FormatMessageText(std::u16string_view format, std::initializer_list<TZvArg> args) {
    return FormatMessageText(format, ArgList(args));
}

// Core text `code`; with no arguments it is returned as written, placeholders and all.
std::u16string FormatCoreMessage(int code, TZvArgList args);
inline std::u16string FormatCoreMessage(int code, std::initializer_list<TZvArg> args = {}) {
    return FormatCoreMessage(code, ArgList(args));
}
[[noreturn]] void RaiseCoreError(int code, TZvArgList args);
[[noreturn]] inline void RaiseCoreError(int code, std::initializer_list<TZvArg> args = {}) {
    RaiseCoreError(code, ArgList(args));
}

std::u16string GetZvMessageText(int code);     // 0..3
std::u16string GetCondFmtErrorText(int code);  // 0..13
[[noreturn]] void RaiseCondFmtError(int code); // EZoduVerException, no code

} // namespace sheet
