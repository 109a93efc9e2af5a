// Cell format (XF) records: one cell or style format as indexes into the workbook's font, border,
// fill and number-format lists, with alignment, protection, the parent style and which attribute
// groups a cell XF takes from it. Read from BIFF8 and BIFF5 XF bodies, written as the 20-byte BIFF8
// body and the pocket XF; XFEXT records carry the exact colours, gradients, font schemes and
// indents that a BIFF8 body cannot.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/workbook/formats/BorderFillLists.h"
#include "sheet/workbook/formats/FontRecord.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/workbook/formats/XFChecksum.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

class TStyleRecordList;
class TXFRecordList;

constexpr int XFRecordId = 0x00E0;
constexpr int XFExtRecordId = 0x087D;
constexpr int StyleParent = 0xFFF;

// The workbook lists an XF reads and writes through.
struct TXFContext {
    TFontRecordList *Fonts = nullptr;
    TBorderList *Borders = nullptr;
    TPatternList *Fills = nullptr;
    TFormatRecordList *Formats = nullptr;
    const TPaletteRecord *Palette = nullptr; // the default palette when absent
    bool Biff8Only = false;                  // no extension records
    const TPaletteRecord &PaletteOrDefault() const { return Palette ? *Palette : DefaultPalette(); }
};

// Which parts of a fill the extension writer considers: pattern (a gradient), foreground and
// background colour.
struct TFillParts {
    bool Pattern = false, Foreground = false, Background = false;
    static TFillParts AllParts(bool b) { return {b, b, b}; }
    static TFillParts MakeParts(bool pattern, bool foreground, bool background) {
        return {pattern, foreground, background};
    }
    static TFillParts NoParts() { return {}; }
    int PartsHash() const;
    bool SameParts(const TFillParts &o) const {
        return Pattern == o.Pattern && Foreground == o.Foreground && Background == o.Background;
    }
    bool DifferentParts(const TFillParts &o) const { return !SameParts(o); }
};

// File position of a parent XF -> index in the style list (0 when not a style XF).
using TParentMap = std::function<int(int filePosition)>;

enum TXFColorSlot : int { xcFillFore = 0, xcFillBack, xcLeft, xcTop, xcRight, xcBottom, xcDiagonal };

class TXFExtRecord : public TxBaseRecord {
public:
    // Adapter error 4 naming the record when the body is shorter than its header.
    TXFExtRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TXFExtRecord"; }
    int XFIndex() const { return UInt16At(14); }
    int PropCount() const { return UInt16At(18); }
    // Adapter error 4 for a property running past the body.
    int ReadExtProp(std::size_t &position, TBytes &data) const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TXFExtRecord>(*this); }
};

// The 16-byte colour of the extensions.
TBytes FullColorExt(const TExcelColor &color);
TExcelColor ColorFromFullColorExt(std::span<const std::uint8_t> data);

class TXFRecord : public TBaseRecord {
public:
    TXFRecord() { ResetRecord(XFRecordId); }
    // Adapter error 4 naming the record for a body shorter than 20 bytes.
    static std::unique_ptr<TXFRecord> CreateFromBiff8(int recordId, std::span<const std::uint8_t> body,
                                                      TBorderList &borders, TPatternList &fills,
                                                      const TParentMap &xfMap = {});
    static std::unique_ptr<TXFRecord> CreateFromBiff5(int recordId, std::span<const std::uint8_t> body,
                                                      TBorderList &borders, TPatternList &fills,
                                                      const TParentMap &xfMap = {});
    static std::unique_ptr<TXFRecord> CreateFromValues(int fontIndex, const TLinkedStyle &links, bool pivotButton,
                                                       int indent, int textDirection, int rotation, bool quotePrefix,
                                                       bool shrinkToFit, bool wrapText, bool hidden, bool locked,
                                                       int vAlign, int hAlign, int parentXF, bool isStyle,
                                                       int borderIndex, int fillIndex, int formatIndex);
    // A format from the workbook API. isDefaultFormat: its font becomes font 0 of the workbook.
    // With createMissingStyle a missing built-in parent style is created in styles and styleXFs.
    static std::unique_ptr<TXFRecord> CreateFromFormat(const TZvFormat &format, const TXFContext &context,
                                                       TStyleRecordList &styles, TXFRecordList &styleXFs,
                                                       bool createMissingStyle, bool isDefaultFormat);
    std::u16string ClassName() const override { return u"TXFRecord"; }
    void ToFormat(const TStyleRecordList &styles, const TXFContext &context, TZvFormat &result) const;

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TXFRecord>(*this); }
    int RecordId() const override { return FRecordId; }
    // XFs are written by their list, which knows the parent positions: core error 0.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    using TBaseRecord::WritePocket;
    void WritePocketXF(TPxlStream &stream, const TXFContext &context);
    std::int64_t FullSize() const override { return 24; }
    std::int64_t BodySize() const override { return 20; }

    // parentPositions: file position of each style XF; null writes 4095 for the parent.
    TBytes EncodeBiff8(const TXFContext &context, const std::vector<std::int32_t> *parentPositions);
    void WriteBiff8XF(IDataStream &stream, const TXFContext &context, TXFChecksum &crc,
                      const std::vector<std::int32_t> *parentPositions);

    void CopyLinkedFrom(const TXFRecord &style);
    int FontListPosition(const TFontRecordList &fonts) const;
    bool IsSameXF(const TXFRecord &other) const;
    int XFHash() const;
    void ClearHash() { FHashCache = 0; }
    bool NeedsWrapLayout() const;
    // Extension data the package reader kept; shared by shallow copies, copied when one adds to it.
    void AddFutureData(std::unique_ptr<TFutureStorageRecord> record);
    const TFutureStorage *FutureStorage() const { return FFutureStorage.get(); }
    bool NeedsMultiLineLayout(int hAlign) const { return NeedsWrapLayout() || HAlign == hAlign || Rotation == 255; }

    bool NeedsXFExt(const TXFContext &context) const;
    int XFExtSize(const TXFContext &context) const;
    void WriteXFExt(int biff8Index, IDataStream &stream, const TXFContext &context) const;
    void ApplyXFExt(const TXFExtRecord &ext, const TXFContext &context);
    void CollectUsedColors(std::vector<bool> &usedFlags, const TXFContext &context,
                           TUsedColorDictionary *usedColors) const;

    int FontIndex = 0;
    int BorderIndex = 0;
    int FillIndex = 0;
    int FormatIndex = 0;
    bool QuotePrefix = false;
    std::uint8_t Reserved = 0;
    bool PivotButton = false;
    TLinkedStyle LinkedStyle;
    bool IsStyle = false;
    int ParentXF = 0;
    std::array<TBiffIndexCache, 7> ColorCache;
    int HAlign = 0;
    int VAlign = 0;
    std::uint8_t Rotation = 0;
    bool WrapText = false;
    std::uint8_t Indent = 0;
    bool JustifyLast = false;
    bool ShrinkToFit = false;
    std::uint8_t TextDirection = 0;
    bool Locked = false;
    bool Hidden = false;

private:
    void ResetRecord(int recordId);
    struct TPlannedProp {
        int Type;
        TBytes Data;
    };
    std::vector<TPlannedProp> PlanXFExt(const TXFContext &context) const;
    int ColorCode(const TExcelColor &color, int slot, int automaticKind, const TXFContext &context);

    int FRecordId = XFRecordId;
    mutable int FHashCache = 0;
    std::shared_ptr<const TFutureStorage> FFutureStorage;
};

} // namespace sheet
