// The drawing option table of a sheet's drawing objects (fill, line, shadow, 3-D, text box,
// geometry, protection and group flags, names, pictures and hyperlinks) kept by identifier, with
// typed getters and setters that drop values equal to their defaults, 16.16 fixed point numbers and
// Boolean property sets; and the hook that decodes hyperlink data stored in an option.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/drawingml/DrawingText.h"
#include "sheet/model/shapes/ShapeOptionIds.h"

namespace sheet {

enum TShapeOptionStorage : int {
    stFixed = 0,
    stSigned,
    stUnsigned,
    stHyperlink,
    stBoolBit,
    stText,
    stData,
    stBlip,
    stUnknown
};

std::u16string ShapeOptionName(int id);           // empty for an unnamed identifier
TShapeOptionStorage ShapeOptionStorageOf(int id); // stUnknown for an unnamed identifier
int BooleanSetOf(int id, int &bit);               // the set identifier that holds the option's bit

enum TShapeOptionValueKind : int { ovEmpty = 0, ovNumber, ovByteArray, ovImageByteArray };
std::u16string ShapeOptionValueKindName(int kind);

struct TShapeOptionValue {
    int Kind = ovEmpty;
    std::int64_t Number = 0;
    std::shared_ptr<const TBytes> Bytes; // shared between copies
    bool IsBlipRef = false;

    static TShapeOptionValue FromNumber(std::int64_t n) { return {ovNumber, n, nullptr, false}; }
    static TShapeOptionValue FromBlipNumber(bool isBlipRef, std::int64_t n) {
        return {ovNumber, n, nullptr, isBlipRef};
    }
    static TShapeOptionValue FromBytes(TBytes bytes) { return FromData(std::move(bytes), false); }
    static TShapeOptionValue FromData(TBytes bytes, bool isImage);
    void Clear() { *this = TShapeOptionValue(); }
    bool IsEmpty() const { return Kind == ovEmpty; }
    bool HasValue() const { return Kind != ovEmpty; }
    bool IsNumber() const { return Kind == ovNumber; }
    bool IsByteArray() const { return Kind == ovByteArray; }
    bool IsImage() const { return Kind == ovImageByteArray; }
    std::int64_t AsNumber() const; // core error 193 for another kind
    TBytes AsBytes() const;
    void AsHyperlink(THyperLink &link) const; // core error 193 unless a byte array
    // Blocks compare by identity; an empty value equals nothing.
    bool Equals(const TShapeOptionValue &o) const;
};

// Decodes hyperlink data stored in an option; the XLS record layer installs the one instance.
class THLinkFactory {
public:
    virtual ~THLinkFactory() = default;
    virtual void GetHyperlinkProperties(const TBytes &data, THyperLink &link) const = 0;
    virtual int CalcHash(std::u16string_view text) const = 0;
};

const THLinkFactory &HLinkFactory(); // raises when none is installed
void SetHLinkFactory(std::unique_ptr<THLinkFactory> factory);

// The workbook's picture store, which writes the picture behind a blip reference.
class IBlipProvider {
public:
    virtual ~IBlipProvider() = default;
    virtual void WriteBlip(std::int64_t reference, int context, bool flag, bool isFillPicture, int reserved,
                           TStream &stream) const = 0;
};

class TShapeOptionList;
using TShapeOptionListPtr = std::shared_ptr<TShapeOptionList>;

class TShapeOptionList : public TRefCountObject {
public:
    std::u16string ClassName() const override { return u"TShapeOptionList"; }
    void SetValue(int id, const TShapeOptionValue &value) { FOptions.SetItem(id, value); }
    std::int64_t GetLong(int id, std::int64_t def) const;
    void SetLong(int id, std::int64_t value, std::int64_t def);
    void SetString(int id, std::u16string_view text);
    void SetBytes(int id, const TBytes &bytes, bool isImage);
    std::int64_t GetIntAsLong(int id, std::int64_t def) const;
    std::int32_t GetInt(int id, std::int32_t def) const;
    std::uint32_t GetUInt(int id, std::uint32_t def) const;
    double GetFixed(int id, double def) const;
    void SetFixed(int id, double value, double def);
    bool GetBoolBit(int setId, bool def, int bit) const;
    bool GetBool(int id, bool def) const;
    void SetBool(int id, bool value);
    void SetBoolBit(int setId, bool value, int bit);
    std::u16string GetString(int id, std::u16string_view def) const;
    TBytes GetBytes(int id) const;
    void SetHyperlink(const TDrawingHyperlink &link) { FHyperlink = link; }
    void SetExtraShadeData(const TBytes &bytes) { FExtraShadeData = bytes; }
    TBytes GetExtraShadeData() const { return FExtraShadeData; }
    TDrawingHyperlink GetHyperlink(int id, const TDrawingHyperlink &def) const;
    TShapeOptionListPtr Clone() const;
    TBytes GetBlipData(const IBlipProvider *provider, int context, int id) const;
    // Each checks the identifier's storage kind first (core error 197).
    void SetNumberChecked(int id, double value);
    void SetBoolChecked(int id, bool value);
    void SetHyperlinkChecked(int id, const TDrawingHyperlink &link);
    void SetStringChecked(int id, std::u16string_view text);
    void SetBlipChecked(int id, const TBytes &bytes);
    void SetDataChecked(int id, const TBytes &bytes);
    std::vector<int> GetKeys() const { return FOptions.KeysToArray(); }
    TShapeOptionValue TryGetValue(int id) const;
    bool Equals(const TZoduVerObject *other) const override;

private:
    void Remove(int id) { FOptions.Remove(id); }
    void CheckStorage(int id, TShapeOptionStorage wanted) const;
    TDrawingHyperlink FHyperlink;
    TBytes FExtraShadeData;
    TFDictionary<int, TShapeOptionValue> FOptions;
};

TShapeOptionListPtr NewShapeOptionList();

} // namespace sheet
