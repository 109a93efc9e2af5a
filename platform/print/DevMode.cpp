// Binary form of the device mode: a signature, then the fields in order, little-endian,
// names in fixed 64-byte zero-padded slots.
#include "platform/print/DevMode.h"

namespace {

constexpr char kSignature[4] = {'K', 'v', 'D', 'M'};
// A name slot is 64 bytes; the last stays NUL, so that reading and writing keep the same bytes.
constexpr size_t kNameSlot = 64, kNameKept = kNameSlot - 1;

template <class T> void Put(std::string &out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(char((uint64_t(value) >> (8 * i)) & 0xFF));
}

void PutName(std::string &out, const std::string &name) {
    std::string slot = name.substr(0, kNameKept);
    slot.resize(kNameSlot, '\0');
    out += slot;
}

template <class T> T Get(const std::string &in, size_t &pos) {
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= uint64_t(uint8_t(in[pos + i])) << (8 * i);
    pos += sizeof(T);
    return T(v);
}

std::string GetName(const std::string &in, size_t &pos) {
    const std::string slot = in.substr(pos, kNameKept);
    pos += kNameSlot;
    return slot.substr(0, slot.find('\0'));
}

} // namespace

std::string TDevMode::ToBytes() const {
    std::string out(kSignature, 4);
    PutName(out, DeviceName);
    Put(out, DriverVersion);
    Put(out, Fields);
    for (int16_t v : {Orientation, PaperSize, PaperLength, PaperWidth, Copies, DefaultSource, Color, Duplex, Collate})
        Put(out, v);
    PutName(out, FormName);
    Put(out, uint16_t(kSize));
    return out;
}

bool TDevMode::TryFromBytes(const std::string &bytes, TDevMode &result) {
    if (bytes.size() != kSize || bytes.compare(0, 4, kSignature, 4) != 0)
        return false;
    size_t pos = 4;
    TDevMode d;
    d.DeviceName = GetName(bytes, pos);
    d.DriverVersion = Get<uint32_t>(bytes, pos);
    d.Fields = Get<uint32_t>(bytes, pos);
    for (int16_t *v : {&d.Orientation, &d.PaperSize, &d.PaperLength, &d.PaperWidth, &d.Copies, &d.DefaultSource,
                       &d.Color, &d.Duplex, &d.Collate})
        *v = Get<int16_t>(bytes, pos);
    d.FormName = GetName(bytes, pos);
    if (Get<uint16_t>(bytes, pos) != kSize)
        return false;
    result = d;
    return true;
}
