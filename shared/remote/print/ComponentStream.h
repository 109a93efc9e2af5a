// Streamed components of the print family: a component's persistent values (published
// properties and the extra values it defines) as a self-describing binary stream and as a
// readable text form. Printer settings are kept across sessions in these forms, so writing
// what was read gives the same bytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TStreamValue {
    enum TKind : uint8_t { vaList = 1, vaInt32 = 4, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaUTF8String = 20 };
    TKind Kind = vaInt32;
    int32_t Int = 0;
    std::string Bytes; // string or binary
    std::vector<TStreamValue> List;

    static TStreamValue Integer(int32_t v) { return {vaInt32, v, {}, {}}; }
    static TStreamValue Boolean(bool v) { return {v ? vaTrue : vaFalse, 0, {}, {}}; }
    static TStreamValue String(std::string v) { return {vaUTF8String, 0, std::move(v), {}}; }
    static TStreamValue Binary(std::string v) { return {vaBinary, 0, std::move(v), {}}; }
    static TStreamValue MakeList(std::vector<TStreamValue> v) { return {vaList, 0, {}, std::move(v)}; }
    friend bool operator==(const TStreamValue &, const TStreamValue &) = default;
};

struct TStreamedComponent {
    std::string ClassName;
    std::string Name;
    std::vector<std::pair<std::string, TStreamValue>> Properties;

    void Add(const std::string &name, TStreamValue value) { Properties.emplace_back(name, std::move(value)); }
    const TStreamValue *Find(const std::string &name) const;
    friend bool operator==(const TStreamedComponent &, const TStreamedComponent &) = default;
};

// "TPF0", class name, component name, properties, end of properties, end of children.
std::string WriteComponent(const TStreamedComponent &component);
bool TryReadComponent(const std::string &bytes, TStreamedComponent &result, std::string *error = nullptr);
TStreamedComponent ReadComponent(const std::string &bytes);

// "object Name: ClassName" ... "end", one property a line.
std::string ComponentToText(const TStreamedComponent &component);
bool TryTextToComponent(const std::string &text, TStreamedComponent &result, std::string *error = nullptr);
