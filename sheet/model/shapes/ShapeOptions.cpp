// The drawing option table: typed access, 16.16 numbers, Boolean sets, texts, pictures, links.
#include "sheet/model/shapes/ShapeOptions.h"

#include <cmath>
#include <cstring>

#include "platform/system/CodePage.h"
#include "sheet/model/core/CoreMessages.h"

namespace sheet {

namespace {

// The factory sits in a function-local static, so it is built on first use and can be installed
// from another file's static initializer without depending on initialization order.
std::unique_ptr<THLinkFactory> &InstalledFactory() {
    static std::unique_ptr<THLinkFactory> factory;
    return factory;
}

// Keeps the low 32 bits and reads them as signed, so a stored 0xFFFFFFFF comes back as -1 whether
// it was saved signed or unsigned.
std::int64_t LowSigned(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

} // namespace

// A Boolean set is a run of consecutive stBoolBit identifiers, and the last one of the run is the
// key that holds them all. The bit number is the distance to that last identifier: an option two
// places before it gets bit 2, the last one itself bit 0. Another storage kind returns its own
// identifier with bit 0.
int BooleanSetOf(int id, int &bit) {
    bit = 0;
    if (ShapeOptionStorageOf(id) != stBoolBit)
        return id;
    int set = id;
    while (ShapeOptionStorageOf(set + 1) == stBoolBit) {
        ++set;
        ++bit;
    }
    return set;
}

std::u16string ShapeOptionValueKindName(int kind) {
    static const char16_t *const names[] = {u"Empty", u"Number", u"ByteArray", u"ImageByteArray"};
    return kind >= 0 && kind <= 3 ? names[kind] : u"";
}

TShapeOptionValue TShapeOptionValue::FromData(TBytes bytes, bool isImage) {
    return {isImage ? ovImageByteArray : ovByteArray, 0, std::make_shared<const TBytes>(std::move(bytes)), false};
}

std::int64_t TShapeOptionValue::AsNumber() const {
    if (Kind != ovNumber)
        RaiseCoreError(193, {ShapeOptionValueKindName(Kind), ShapeOptionValueKindName(ovNumber)});
    return Number;
}

// Returns a copy of the shared block; a number or an empty value gives an empty array instead of
// raising as AsNumber does.
TBytes TShapeOptionValue::AsBytes() const {
    if ((Kind == ovByteArray || Kind == ovImageByteArray) && Bytes)
        return *Bytes;
    return {};
}

void TShapeOptionValue::AsHyperlink(THyperLink &link) const {
    if (Kind != ovByteArray)
        RaiseCoreError(193, {ShapeOptionValueKindName(Kind), ShapeOptionValueKindName(ovByteArray)});
    // Eight zero bytes stand for the cell range that starts a hyperlink record.
    const std::size_t size = Bytes ? Bytes->size() : 0;
    // The buffer is zero-filled and the stored bytes go in from offset 8, so the decoder finds the
    // hyperlink data where a full record would have it.
    TBytes data(8 + size, 0);
    if (size > 0)
        std::memcpy(data.data() + 8, Bytes->data(), size);
    HLinkFactory().GetHyperlinkProperties(data, link);
}

bool TShapeOptionValue::Equals(const TShapeOptionValue &o) const {
    if (o.Kind == ovEmpty || o.Kind != Kind)
        return false;
    if (Kind == ovNumber)
        return Number == o.Number;
    // This compares the shared pointers, not the contents: two blocks loaded separately with the
    // same bytes differ, while copies of one value match.
    if (Kind == ovByteArray || Kind == ovImageByteArray)
        return Bytes == o.Bytes;
    return false;
}

// The reference stays valid only until SetHLinkFactory replaces the instance, so callers should
// not hold on to it.
const THLinkFactory &HLinkFactory() {
    if (!InstalledFactory())
        throw Exception(u"ZoduVer has not been initialized for the current platform. Make sure you add \"uses "
                        u"ZoduVer.XlsAdapter\" to your uses list");
    return *InstalledFactory();
}

void SetHLinkFactory(std::unique_ptr<THLinkFactory> factory) {
    InstalledFactory() = std::move(factory);
}

// A value of another kind counts as missing, so the default comes back instead of core error 193.
std::int64_t TShapeOptionList::GetLong(int id, std::int64_t def) const {
    TShapeOptionValue v;
    return FOptions.TryGetValue(id, v) && v.IsNumber() ? v.Number : def;
}

// Storing the default removes the entry, so the reader has to pass the same default to GetLong to
// get the value back.
void TShapeOptionList::SetLong(int id, std::int64_t value, std::int64_t def) {
    if (value != def)
        SetValue(id, TShapeOptionValue::FromNumber(value));
    else
        Remove(id);
}

void TShapeOptionList::SetString(int id, std::u16string_view text) {
    if (text.empty()) {
        Remove(id);
        return;
    }
    std::u16string z(text);
    // The terminating zero is stored as part of the data in all three encodings; GetString strips
    // it again.
    z += u'\0';
    TBytes bytes;
    // Each identifier fixes its own encoding: one byte per character for RTF, which keeps only the
    // low 8 bits, UTF-8 for the equation XML, and raw UTF-16 units for the rest. GetString must
    // branch the same way.
    if (id == sogtextRTF) {
        for (char16_t c : z)
            bytes.push_back(static_cast<std::uint8_t>(c));
    } else if (id == sowzEquationXML) {
        std::string utf8 = Utf16ToUtf8(z);
        bytes.assign(utf8.begin(), utf8.end());
    } else {
        bytes.resize(z.size() * 2);
        std::memcpy(bytes.data(), z.data(), bytes.size());
    }
    SetValue(id, TShapeOptionValue::FromBytes(std::move(bytes)));
}

void TShapeOptionList::SetBytes(int id, const TBytes &bytes, bool isImage) {
    if (bytes.empty())
        Remove(id);
    else
        SetValue(id, TShapeOptionValue::FromData(bytes, isImage));
}

std::int64_t TShapeOptionList::GetIntAsLong(int id, std::int64_t def) const {
    return LowSigned(GetLong(id, def));
}

std::int32_t TShapeOptionList::GetInt(int id, std::int32_t def) const {
    return static_cast<std::int32_t>(LowSigned(GetLong(id, def)));
}

std::uint32_t TShapeOptionList::GetUInt(int id, std::uint32_t def) const {
    return static_cast<std::uint32_t>(GetLong(id, def));
}

double TShapeOptionList::GetFixed(int id, double def) const {
    TShapeOptionValue v;
    if (!FOptions.TryGetValue(id, v) || !v.IsNumber())
        return def;
    std::int32_t n = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.Number));
    // The shift rounds toward minus infinity and the low half is always added, so negatives work
    // too: -98304 gives -2 + 32768 / 65536 = -1.5.
    return (n >> 16) + (n & 0xFFFF) / 65536.0;
}

void TShapeOptionList::SetFixed(int id, double value, double def) {
    if (value == def) { // NaN never equals its default
        Remove(id);
        return;
    }
    if (!std::isfinite(value)) { // no 16.16 form: stored as 0 rather than an overflowed product
        SetValue(id, TShapeOptionValue::FromNumber(0));
        return;
    }
    // floor keeps the fraction non-negative, as GetFixed expects: -1.5 splits into -2 and 0.5 and
    // is stored as -2 * 65536 + 32768 = -98304. Digits finer than 1/65536 are cut off.
    double whole = std::floor(value);
    std::int64_t fraction = static_cast<std::int64_t>((value - whole) * 65536) & 0xFFFF;
    SetValue(id, TShapeOptionValue::FromNumber(static_cast<std::int64_t>(whole) * 65536 + fraction));
}

bool TShapeOptionList::GetBoolBit(int setId, bool def, int bit) const {
    TShapeOptionValue v;
    if (!FOptions.TryGetValue(setId, v) || !v.IsNumber())
        return def;
    std::uint32_t n = static_cast<std::uint32_t>(v.Number);
    // The upper 16 bits tell which options of the set were given explicitly. Without that mark the
    // low bit means nothing and the default applies, so bit must be 0 to 15.
    if (!(n & (1u << (bit + 16))))
        return def;
    return n & (1u << bit);
}

bool TShapeOptionList::GetBool(int id, bool def) const {
    int bit;
    int set = BooleanSetOf(id, bit);
    return GetBoolBit(set, def, bit);
}

void TShapeOptionList::SetBool(int id, bool value) {
    int bit;
    int set = BooleanSetOf(id, bit);
    SetBoolBit(set, value, bit);
}

// Updates one option and leaves the other bits of the set alone. With no number stored it starts
// from 0: bit 2 set to true gives 0x00040004, set to false 0x00040000. An explicit false is
// therefore kept and differs from an absent option.
void TShapeOptionList::SetBoolBit(int setId, bool value, int bit) {
    TShapeOptionValue v;
    std::uint32_t n = FOptions.TryGetValue(setId, v) && v.IsNumber() ? static_cast<std::uint32_t>(v.Number) : 0;
    n |= 1u << (bit + 16);
    n = value ? n | (1u << bit) : n & ~(1u << bit);
    SetValue(setId, TShapeOptionValue::FromNumber(n));
}

std::u16string TShapeOptionList::GetString(int id, std::u16string_view def) const {
    TShapeOptionValue v;
    if (!FOptions.TryGetValue(id, v) || !v.IsByteArray() || !v.Bytes)
        return std::u16string(def);
    const TBytes &b = *v.Bytes;
    std::u16string text;
    if (id == sogtextRTF) {
        for (std::uint8_t c : b)
            text += static_cast<char16_t>(c);
    } else if (id == sowzEquationXML) {
        text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char *>(b.data()), b.size()));
    } else {
        // An odd last byte is dropped, since only whole UTF-16 units are copied.
        text.resize(b.size() / 2);
        std::memcpy(text.data(), b.data(), text.size() * 2);
    }
    // Removes every trailing zero, not just one, so padded data reads cleanly. A block of zeros
    // yields an empty string, not the default.
    while (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return text;
}

TBytes TShapeOptionList::GetBytes(int id) const {
    TShapeOptionValue v;
    return FOptions.TryGetValue(id, v) && v.IsByteArray() ? v.AsBytes() : TBytes();
}

TDrawingHyperlink TShapeOptionList::GetHyperlink(int id, const TDrawingHyperlink &def) const {
    // A link set through SetHyperlink lives in its own field and wins over the bytes in the table,
    // which are decoded only when that field has no target.
    if (id == sopihlShape && FHyperlink.HasTarget())
        return FHyperlink;
    TShapeOptionValue v;
    if (!FOptions.TryGetValue(id, v) || !v.IsByteArray())
        return def;
    THyperLink link;
    v.AsHyperlink(link);
    return TDrawingHyperlink::FromHyperLink(link);
}

// The table entries are copied but their byte blocks stay shared. This works because the blocks
// are const: setters replace a value and never edit its bytes.
TShapeOptionListPtr TShapeOptionList::Clone() const {
    auto copy = std::make_shared<TShapeOptionList>();
    for (const auto &e : FOptions)
        copy->SetValue(e.key, e.value);
    copy->FExtraShadeData = FExtraShadeData;
    copy->FHyperlink = FHyperlink; // a copy keeps the shape's link
    return copy;
}

TBytes TShapeOptionList::GetBlipData(const IBlipProvider *provider, int context, int id) const {
    TShapeOptionValue v;
    if (!FOptions.TryGetValue(id, v))
        return {};
    if (v.IsByteArray())
        return v.AsBytes();
    // A plain number is not taken for a picture; only values marked as blip references reach the
    // provider.
    if (!v.IsBlipRef)
        return {};
    std::int64_t reference = v.IsNumber() ? v.Number : 0;
    if (reference <= 0 || !provider)
        return {};
    TMemoryStream stream;
    provider->WriteBlip(reference, context, true, id == sofillBlip, 0, stream);
    return stream.Data();
}

// Guards the checked setters, so that a value is not written under an identifier whose readers
// expect another form.
void TShapeOptionList::CheckStorage(int id, TShapeOptionStorage wanted) const {
    if (ShapeOptionStorageOf(id) != wanted)
        RaiseCoreError(197, {ShapeOptionName(id)});
}

void TShapeOptionList::SetNumberChecked(int id, double value) {
    switch (ShapeOptionStorageOf(id)) {
    case stFixed:
        SetFixed(id, value, 0);
        break;
    case stSigned:
    case stUnsigned:
        // The fraction is cut toward zero, so 2.7 becomes 2 and -2.7 becomes -2. A result of 0
        // equals the default passed here and removes the entry.
        SetLong(id, static_cast<std::int64_t>(std::trunc(value)), 0);
        break;
    default:
        RaiseCoreError(197, {ShapeOptionName(id)});
    }
}

void TShapeOptionList::SetBoolChecked(int id, bool value) {
    // The check must come first: BooleanSetOf hands back a non-Boolean identifier unchanged, and
    // SetBoolBit would then write set bits over that option's own value.
    CheckStorage(id, stBoolBit);
    SetBool(id, value);
}

void TShapeOptionList::SetHyperlinkChecked(int id, const TDrawingHyperlink &link) {
    CheckStorage(id, stHyperlink);
    SetHyperlink(link);
}

void TShapeOptionList::SetStringChecked(int id, std::u16string_view text) {
    CheckStorage(id, stText);
    SetString(id, text);
}

void TShapeOptionList::SetBlipChecked(int id, const TBytes &bytes) {
    CheckStorage(id, stBlip);
    SetBytes(id, bytes, true);
}

void TShapeOptionList::SetDataChecked(int id, const TBytes &bytes) {
    CheckStorage(id, stData);
    SetBytes(id, bytes, false);
}

// A missing identifier gives a value of kind ovEmpty, so callers test HasValue instead of catching
// an error.
TShapeOptionValue TShapeOptionList::TryGetValue(int id) const {
    TShapeOptionValue v;
    FOptions.TryGetValue(id, v);
    return v;
}

bool TShapeOptionList::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeOptionList *>(other);
    if (!o || o->FOptions.Count() != FOptions.Count())
        return false;
    // With equal counts, finding each key of this list in the other proves that both hold the same
    // keys, so one pass is enough. The order of entries does not matter.
    for (const auto &e : FOptions) {
        TShapeOptionValue theirs;
        if (!o->FOptions.TryGetValue(e.key, theirs) || !e.value.Equals(theirs))
            return false;
    }
    return FHyperlink == o->FHyperlink && FExtraShadeData == o->FExtraShadeData;
}

TShapeOptionListPtr NewShapeOptionList() {
    return std::make_shared<TShapeOptionList>();
}

} // namespace sheet
