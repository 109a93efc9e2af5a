// Typed argument lists: what the message formatter prints and what HashArguments folds. An element
// refers to its text, it does not copy it, so a list lives only as long as the call it is built for.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace sheet {

class TZoduVerObject;

enum class TZvArgKind { Integer, Boolean, Char, WideChar, Float, String, Object, Int64, Ignored };

struct TZvArg {
    TZvArgKind Kind = TZvArgKind::Ignored;
    std::int64_t Int = 0;
    double Float = 0;
    std::u16string_view Text;
    const TZoduVerObject *Object = nullptr;

    TZvArg(int value) : Kind(TZvArgKind::Integer), Int(value) {}
    TZvArg(std::int64_t value) : Kind(TZvArgKind::Int64), Int(value) {}
    TZvArg(bool value) : Kind(TZvArgKind::Boolean), Int(value ? 1 : 0) {}
    TZvArg(double value) : Kind(TZvArgKind::Float), Float(value) {}
    TZvArg(char value) : Kind(TZvArgKind::Char), Int(static_cast<unsigned char>(value)) {}
    TZvArg(char16_t value) : Kind(TZvArgKind::WideChar), Int(value) {}
    TZvArg(std::u16string_view value) : Kind(TZvArgKind::String), Text(value) {}
    TZvArg(const std::u16string &value) : Kind(TZvArgKind::String), Text(value) {}
    TZvArg(const char16_t *value) : Kind(TZvArgKind::String), Text(value) {}
    TZvArg(const TZoduVerObject *value) : Kind(TZvArgKind::Object), Object(value) {}
    // A kind the formatter skips and that hashes as 0 (pointers, interfaces).
    static TZvArg Ignored() { return TZvArg(); }

private:
    TZvArg() = default;
};

// An empty list means "no arguments at all" (high index -1).
using TZvArgList = std::span<const TZvArg>;

inline TZvArgList ArgList(std::initializer_list<TZvArg> args) {
    return {args.begin(), args.size()};
}

} // namespace sheet
