/*
 * Turns a list of SQL values into a flat byte string and back. Writing appends to the string, so
 * values can follow other data; reading moves a shared position forward, so the caller can go on
 * behind the values. Both directions must agree on kind numbers and field widths. One text "ab"
 * takes 11 bytes: 4 for the count, 1 for the kind, 4 for the length and 2 for the text.
 */
#include "shared/services/db/SqlValueBytes.h"

#include <cstdint>
#include <cstring>

namespace {

// The one-byte underlying type matters: Put writes sizeof value bytes, so a wider enum would
// change the format.
enum : std::uint8_t { kindNull = 0, kindInteger = 1, kindDouble = 2, kindString = 3, kindDateTime = 4 };

template <class T> void Put(std::string &out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

template <class T> bool Take(const std::string &bytes, std::size_t &at, T &value) {
    // Testing at first keeps the unsigned subtraction from wrapping. On failure at does not move.
    if (at > bytes.size() || bytes.size() - at < sizeof value)
        return false;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

void PutValue(std::string &out, const TSqlValue &value) {
    if (const auto *i = std::get_if<long long>(&value)) {
        Put(out, kindInteger);
        Put(out, std::int64_t(*i));
    } else if (const auto *d = std::get_if<double>(&value)) {
        Put(out, kindDouble);
        Put(out, *d);
    } else if (const auto *text = std::get_if<std::string>(&value)) {
        Put(out, kindString);
        Put(out, std::int32_t(text->size()));
        out += *text;
    } else if (const auto *t = std::get_if<TSqlDateTime>(&value)) {
        Put(out, kindDateTime);
        Put(out, t->fValue);
    } else {
        Put(out, kindNull);
    }
}

bool TakeValue(const std::string &bytes, std::size_t &at, TSqlValue &value, std::string &error) {
    std::uint8_t kind = 0;
    if (!Take(bytes, at, kind))
        return false;
    switch (kind) {
    case kindNull:
        value = TSqlNull{};
        return true;
    case kindInteger: {
        std::int64_t i = 0;
        if (!Take(bytes, at, i))
            return false;
        value = static_cast<long long>(i);
        return true;
    }
    case kindDouble:
    case kindDateTime: {
        double d = 0;
        if (!Take(bytes, at, d))
            return false;
        value = kind == kindDouble ? TSqlValue(d) : TSqlValue(TSqlDateTime{d});
        return true;
    }
    case kindString: {
        std::int32_t count = 0;
        // A negative count is refused before the cast, which would turn it into a huge size.
        if (!Take(bytes, at, count) || count < 0 || bytes.size() - at < std::size_t(count))
            return false;
        value = bytes.substr(at, std::size_t(count));
        at += std::size_t(count);
        return true;
    }
    default:
        // Take has already stepped over the kind byte, hence at - 1.
        error = "the value at byte " + std::to_string(at - 1) + " has the unknown kind " + std::to_string(kind);
        return false;
    }
}

} // namespace

void PutSqlValues(std::string &out, const std::vector<TSqlValue> &values) {
    Put(out, std::int32_t(values.size()));
    for (const TSqlValue &value : values)
        PutValue(out, value);
}

// Nothing is reserved from count, so a count larger than the data ends at the first missing value.
// After false, values holds those read so far and error is set only for an unknown kind.
bool TakeSqlValues(const std::string &bytes, std::size_t &at, std::vector<TSqlValue> &values, std::string &error) {
    values.clear();
    std::int32_t count = 0;
    if (!Take(bytes, at, count) || count < 0)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        TSqlValue value;
        if (!TakeValue(bytes, at, value, error))
            return false;
        values.push_back(std::move(value));
    }
    return true;
}
