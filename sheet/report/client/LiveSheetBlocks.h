// The live sheet's binary forms, all little-endian: the registration request of database input
// cells, the tag value block of written tags, and the change blocks that deliver tag values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The registration request: header (magic "0000", total length, command 2000, record count, table
// name, the time of the request) and one record per input cell (column name, then the value).
class TRegistrationRequest {
public:
    // now: days since 30 December 1899, the time as fraction. Texts are UTF-8.
    TRegistrationRequest(const std::string &table, double now);

    void AddText(const std::string &column, const std::string &text);
    void AddNumber(const std::string &column, double value);
    void AddCheck(const std::string &column, bool checked);
    // Dates, times and date-times share one code; the caller cuts the value as the kind says.
    void AddDateTime(const std::string &column, double value);

    int Count() const { return FCount; }
    // The request with its length and count filled in.
    std::string Bytes() const;

    static constexpr int32_t Command = 2000;
    static constexpr int16_t NumberMarker = -1, CheckMarker = -2, DateTimeMarker = -3;
    // Longer texts would collide with the markers.
    static constexpr size_t MaxText = 65532;

private:
    void AddName(const std::string &name);

    std::string FBytes;
    int FCount = 0;
};

// The values written to tags: per tag a double, or for a text tag an int16 n and n ANSI bytes
// (the text and its NUL).
class TTagValueBlock {
public:
    void AddNumber(double value);
    void AddText(const std::string &ansi);
    const std::string &Bytes() const { return FBytes; }

private:
    std::string FBytes;
};

// One entry of a change block: the tag's index in the subscription list, and its text or number.
struct TTagChange {
    int32_t Index = 0;
    bool IsText = false;
    std::string Text; // ANSI, up to its NUL
    double Number = 0;
};

constexpr uint32_t WebTextEntryBit = 0x80000000u;

// The core API's form: the entry kind follows the tag's type (isText by index; bit 31 ignored).
// Answers the block's length; entries whose index is not below indexLimit end the walk there.
size_t MeasureLocalChangeBlock(const uint8_t *block, int count, const std::function<bool(int32_t)> &isText,
                               int32_t indexLimit);
// The web form: bit 31 of the index marks text; an entry is 12 bytes or 6 + its length.
size_t MeasureWebChangeBlock(const uint8_t *block, int count);
// The entries of a block of length bytes in either form; an index outside 0..indexLimit-1 ends the
// walk as if the block ended there, and so does a block cut short.
std::vector<TTagChange> ReadLocalChangeBlock(const std::string &block, int count,
                                             const std::function<bool(int32_t)> &isText, int32_t indexLimit);
std::vector<TTagChange> ReadWebChangeBlock(const std::string &block, int count, int32_t indexLimit);
