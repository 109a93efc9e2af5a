#include "sheet/report/client/LiveSheetBlocks.h"

#include "platform/system/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename T> void Put(std::string &bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

template <typename T> void PutAt(std::string &bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <typename T> bool Get(const std::string &bytes, size_t &offset, T &value) {
    if (offset + sizeof(T) > bytes.size())
        return false;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    offset += sizeof(T);
    return true;
}

template <typename T> T Peek(const uint8_t *p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

} // namespace

TRegistrationRequest::TRegistrationRequest(const std::string &table, double now) {
    FBytes = "0000";
    Put<int32_t>(FBytes, 0);
    Put<int32_t>(FBytes, Command);
    Put<int32_t>(FBytes, 0);
    AddName(table);
    Put<double>(FBytes, now);
}

void TRegistrationRequest::AddName(const std::string &name) {
    Put<uint16_t>(FBytes, static_cast<uint16_t>(name.size()));
    FBytes += name;
}

void TRegistrationRequest::AddText(const std::string &column, const std::string &text) {
    AddName(column);
    // A text past the markers' range is cut, before the character that would not fit, rather
    // than sent with a length that reads as a code.
    const std::string sent = Utf8CutBytes(text, MaxText);
    Put<uint16_t>(FBytes, static_cast<uint16_t>(sent.size()));
    FBytes += sent;
    ++FCount;
}

void TRegistrationRequest::AddNumber(const std::string &column, double value) {
    AddName(column);
    Put<int16_t>(FBytes, NumberMarker);
    Put<double>(FBytes, value);
    ++FCount;
}

void TRegistrationRequest::AddCheck(const std::string &column, bool checked) {
    AddName(column);
    Put<int16_t>(FBytes, CheckMarker);
    FBytes += static_cast<char>(checked ? 1 : 0);
    ++FCount;
}

void TRegistrationRequest::AddDateTime(const std::string &column, double value) {
    AddName(column);
    Put<int16_t>(FBytes, DateTimeMarker);
    Put<double>(FBytes, value);
    ++FCount;
}

std::string TRegistrationRequest::Bytes() const {
    std::string bytes = FBytes;
    PutAt<int32_t>(bytes, 4, static_cast<int32_t>(bytes.size()));
    PutAt<int32_t>(bytes, 12, FCount);
    return bytes;
}

void TTagValueBlock::AddNumber(double value) {
    Put<double>(FBytes, value);
}

void TTagValueBlock::AddText(const std::string &ansi) {
    // The int16 length counts the NUL too.
    const std::string text = AnsiCutBytes(ansi, 32766);
    Put<int16_t>(FBytes, static_cast<int16_t>(text.size() + 1));
    FBytes += text;
    FBytes += '\0';
}

size_t MeasureLocalChangeBlock(const uint8_t *block, int count, const std::function<bool(int32_t)> &isText,
                               int32_t indexLimit) {
    size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        const int32_t index = static_cast<int32_t>(Peek<uint32_t>(block + offset) & ~WebTextEntryBit);
        if (index < 0 || index >= indexLimit)
            break;
        offset += 4;
        if (isText(index))
            offset += 2 + static_cast<size_t>(std::max<int16_t>(0, Peek<int16_t>(block + offset)));
        else
            offset += 8;
    }
    return offset;
}

size_t MeasureWebChangeBlock(const uint8_t *block, int count) {
    size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t index = Peek<uint32_t>(block + offset);
        if (index & WebTextEntryBit)
            offset += 6 + static_cast<size_t>(std::max<int16_t>(0, Peek<int16_t>(block + offset + 4)));
        else
            offset += 12;
    }
    return offset;
}

namespace {

bool ReadText(const std::string &block, size_t &offset, TTagChange &change) {
    int16_t n = 0;
    if (!Get(block, offset, n) || n < 0 || offset + static_cast<size_t>(n) > block.size())
        return false;
    const std::string raw = block.substr(offset, static_cast<size_t>(n));
    offset += static_cast<size_t>(n);
    change.IsText = true;
    change.Text = n > 1 ? raw.substr(0, raw.find('\0')) : std::string();
    return true;
}

} // namespace

std::vector<TTagChange> ReadLocalChangeBlock(const std::string &block, int count,
                                             const std::function<bool(int32_t)> &isText, int32_t indexLimit) {
    std::vector<TTagChange> changes;
    size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t raw = 0;
        if (!Get(block, offset, raw))
            break;
        TTagChange change;
        change.Index = static_cast<int32_t>(raw & ~WebTextEntryBit);
        if (change.Index >= indexLimit)
            break;
        if (isText(change.Index) ? !ReadText(block, offset, change) : !Get(block, offset, change.Number))
            break;
        changes.push_back(std::move(change));
    }
    return changes;
}

std::vector<TTagChange> ReadWebChangeBlock(const std::string &block, int count, int32_t indexLimit) {
    std::vector<TTagChange> changes;
    size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t raw = 0;
        if (!Get(block, offset, raw))
            break;
        TTagChange change;
        change.Index = static_cast<int32_t>(raw & ~WebTextEntryBit);
        if (change.Index >= indexLimit)
            break;
        if ((raw & WebTextEntryBit) ? !ReadText(block, offset, change) : !Get(block, offset, change.Number))
            break;
        changes.push_back(std::move(change));
    }
    return changes;
}
