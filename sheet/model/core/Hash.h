// Hash functions of the spreadsheet component, all built on MurmurHash3 (x86, 32-bit). Dictionary
// order and the hash codes that files and caches rely on depend on these exact values, so texts
// are always hashed as their UTF-16LE code units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "sheet/model/core/ZvArgs.h"

namespace sheet {

std::uint32_t MurmurHash3(const void *data, std::size_t length, std::uint32_t seed);

int StrHash(std::u16string_view text);
int StrHashIgnoreCase(std::u16string_view text);
int HashCombine(int seed, int value);
int HashIntegers(std::span<const int> values);
inline int HashIntegers(std::initializer_list<int> values) {
    return HashIntegers({values.begin(), values.size()});
}
inline int HashBoolean(bool flag) {
    return flag ? 1 : 0;
}
int HashInt64(std::int64_t value);
int HashBytes(std::span<const std::uint8_t> bytes);
int HashDouble(double x);
int HashArgument(const TZvArg &arg);
int HashArguments(TZvArgList args);
inline int HashArguments(std::initializer_list<TZvArg> args) {
    return HashArguments(ArgList(args));
}

} // namespace sheet
