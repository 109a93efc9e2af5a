// FONT records (id 0x0031) and the workbook's font list. Cell formats point at fonts by font index,
// and font index 4 does not exist: positions 0 to 3 are indexes 0 to 3, position n >= 4 is n + 1.
// Fonts asked for through the API are shared when an equal shareable record exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "sheet/model/values/ZvFont.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/workbook/formats/PaletteRecord.h"
#include "sheet/workbook/records/BaseRecordList.h"

namespace sheet {

constexpr int FontRecordId = 0x0031;

// Style bits of TZvFont::Style.
constexpr std::uint16_t FontStyleBold = 1, FontStyleItalic = 2, FontStyleStrikeOut = 4, FontStyleSuperscript = 8,
                        FontStyleSubscript = 16, FontStyleOutline = 32, FontStyleShadow = 64,
                        FontStyleCondense = 128, FontStyleExtend = 256;
enum TZvUnderline : int { ulNone = 0, ulSingle, ulDouble, ulSingleAccounting, ulDoubleAccounting };

// Reads and writes the fields of a FONT body; the body must hold the fixed 14 bytes.
class TFontDat : public TZoduVerObject {
public:
    static constexpr std::size_t FixedSize = 14;
    explicit TFontDat(TBytes &body);
    std::u16string ClassName() const override { return u"TFontDat"; }
    std::uint16_t Height() const { return Get(0); }
    void SetHeight(std::uint16_t v) { Set(0, v); }
    std::uint16_t Options() const { return Get(2); }
    void SetOptions(std::uint16_t v) { Set(2, v); }
    std::uint16_t ColorIndex() const { return Get(4); }
    void SetColorIndex(std::uint16_t v) { Set(4, v); }
    std::uint16_t Weight() const { return Get(6); }
    void SetWeight(std::uint16_t v) { Set(6, v); }
    std::uint16_t Script() const { return Get(8); }
    void SetScript(std::uint16_t v) { Set(8, v); }
    std::uint8_t UnderlineByte() const { return FBody[10]; }
    void SetUnderlineByte(std::uint8_t v) { FBody[10] = v; }
    std::uint8_t Family() const { return FBody[11]; }
    void SetFamily(std::uint8_t v) { FBody[11] = v; }
    std::uint8_t CharSet() const { return FBody[12]; }
    void SetCharSet(std::uint8_t v) { FBody[12] = v; }
    std::uint8_t Byte13() const { return FBody[13]; }
    void SetByte13(std::uint8_t v) { FBody[13] = v; }

private:
    std::uint16_t Get(std::size_t o) const { return static_cast<std::uint16_t>(FBody[o] | (FBody[o + 1] << 8)); }
    void Set(std::size_t o, std::uint16_t v) {
        FBody[o] = static_cast<std::uint8_t>(v);
        FBody[o + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    TBytes &FBody;
};

class TFontRecordList;

// Hash of the eight values that make two fonts equal.
int FontValueHash(const TZvFont &font);

class TFontRecord : public TBaseRecord {
public:
    // Names of files older than BIFF8 are 8-bit text; the caller decodes them and passes the text in
    // legacyName (body bytes 14 on are then ignored).
    static std::unique_ptr<TFontRecord> CreateFromBiff(int recordId, std::span<const std::uint8_t> body,
                                                       const std::u16string *legacyName = nullptr);
    static std::unique_ptr<TFontRecord> CreateFromFont(const TZvFont &font, bool shareable = true);
    std::u16string ClassName() const override { return u"TFontRecord"; }

    void ToFont(TZvFont &font) const;
    TZvFont Font() const {
        TZvFont f;
        ToFont(f);
        return f;
    }
    // The 14 + name bytes that WriteBiff writes after the header.
    TBytes BiffBody(const IFormatsWorkbook &colors);

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return FRecordId; }
    // Colours are written against the default palette unless SetWritePalette names another.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t FullSize() const override { return BodySize() + 4; }
    std::int64_t BodySize() const override { return 14 + 2 + 2 * static_cast<std::int64_t>(Name.size()); }

    // Name, size, colour, style, underline, family, charset and scheme; nothing else.
    bool SameFont(const TFontRecord &other) const;
    int FontHash() const;

    const TExcelColor &Color() const { return FColor; }
    int Scheme() const { return FScheme; }
    // Through the owning list when there is one, which drops its lookup.
    void SetColor(const TExcelColor &color);
    void SetScheme(int scheme);
    void SetWritePalette(const TPaletteRecord *palette) { FWritePalette = palette; }

    std::u16string Name;
    std::int32_t Size20 = 200;
    std::uint16_t Style = 0;
    int Underline = ulNone;
    std::uint8_t Family = 0;
    std::uint8_t CharSet = 0;
    std::uint8_t FlagBit0 = 0;
    std::uint8_t Byte13 = 0;
    bool Shareable = true;
    std::int32_t CopiedIndex = -1;
    TBiffIndexCache ColorCache;

private:
    friend class TFontRecordList;
    int FRecordId = FontRecordId;
    TExcelColor FColor;
    int FScheme = fsNone;
    TFontRecordList *FOwner = nullptr;
    const TPaletteRecord *FWritePalette = nullptr;
};

class TFontRecordList : public TBaseRecordList<TFontRecord> {
public:
    TFontRecordList() = default;
    ~TFontRecordList() override;
    std::u16string ClassName() const override { return u"TFontRecordList"; }

    static int FontIndexOf(int position) { return position < 4 ? position : position + 1; }
    int PositionOf(int fontIndex) const;
    int AddFont(std::unique_ptr<TFontRecord> record) { return FontIndexOf(AddRecord(std::move(record))); }
    int AddOrFindFont(const TZvFont &font);
    void GetFont(int fontIndex, TZvFont &font) const;
    TFontRecord *FontRecordAt(int fontIndex) const { return ItemAt(PositionOf(fontIndex)); }
    void SetFont(int fontIndex, const TZvFont &font);
    void TakeFontsFrom(TFontRecordList &other);

    void RecordAdded(TFontRecord *record, int position) override;
    void RecordRemoved(TFontRecord *record, int position) override;
    void DropLookup() { FLookup.reset(); }
    bool HasLookup() const { return FLookup != nullptr; }

private:
    struct THash {
        std::size_t operator()(const TZvFont &f) const { return static_cast<std::size_t>(FontValueHash(f)); }
    };
    using TLookup = std::unordered_map<TZvFont, int, THash>;
    void BuildLookup();
    std::unique_ptr<TLookup> FLookup;
};

} // namespace sheet
