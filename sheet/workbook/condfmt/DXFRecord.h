// Differential formats: partial cell formats that carry only the attributes they apply, laid over
// a cell's format when a conditional-format rule matches or a table style part covers the cell.
// The DXF record (0x088D) holds one as a list of XFProps properties; the workbook keeps them in one
// list and rules refer to an entry by its position.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>

#include "sheet/model/formats/records/CellBorders.h"
#include "sheet/model/formats/records/ConditionalFormatDefs.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/workbook/records/BaseRecordList.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

struct TZvCellAlignment {
    int Horizontal = haGeneral;
    int Vertical = vaBottom;
    std::uint8_t Rotation = 0;
    bool Wrap = false;
    std::uint8_t Indent = 0;
    bool Shrink = false;
    std::uint8_t ReadingOrder = 0;
    std::int32_t RelativeIndent = 0;
    bool operator==(const TZvCellAlignment &) const = default;
};

// The inner horizontal and vertical borders of a range.
class TZvOutsideBorders : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TZvOutsideBorders"; }
    bool IsEmpty() const { return !HasHorizontal && !HasVertical; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    std::unique_ptr<TZvOutsideBorders> Copy() const { return std::make_unique<TZvOutsideBorders>(*this); }

    TZvOneBorder Horizontal;
    bool HasHorizontal = false;
    TZvOneBorder Vertical;
    bool HasVertical = false;
};

struct TZvProtection {
    bool Locked = true;
    bool Hidden = false;
    bool operator==(const TZvProtection &) const = default;
};

// A colour as the workbook shows it, 0xRRGGBB, through its palette and theme.
using TColorToRgb = std::function<std::uint32_t(const TExcelColor &)>;

class TDXFRecord : public TBaseRecord {
public:
    static constexpr int Id = 0x088D;
    TDXFRecord() = default;
    // The bytes after the record header. "Index out of bounds" for a property running past them.
    static std::unique_ptr<TDXFRecord> CreateFromData(std::span<const std::uint8_t> data);
    std::u16string ClassName() const override { return u"TDXFRecord"; }

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return DeepCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return Id; }
    // Colours are resolved through the workbook the save carries; without one only RGB colours
    // write their red, green and blue.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override { return BodySize() + 4; }
    std::int64_t BodySize() const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::unique_ptr<TDXFRecord> DeepCopy() const;
    void WriteRecord(IDataStream &stream, const TColorToRgb &toRgb) const;

    void EnsureFont();
    void EnsureBorders();
    void EnsureBorderApply();
    void SetNumberFormat(std::unique_ptr<TFormatRecord> format) { NumberFormat = std::move(format); }
    void SetFill(const TZvFillPattern &fill, const TZvApplyFillPattern &apply);
    void AddFutureRecord(std::unique_ptr<TFutureStorageRecord> record);

    bool HasFont() const { return !Font.Name.empty(); }
    bool HasFill() const { return ApplyFill.Pattern || ApplyFill.FgColor || ApplyFill.BgColor; }
    void ApplyFontTo(TZvFont &font) const;
    void ApplyBordersTo(TZvBorders &borders) const;
    void ApplyFillTo(TZvFillPattern &fill) const;
    void ApplyNumberFormatTo(std::u16string &format) const;

    TZvFont Font;
    TZvApplyFont ApplyFont;
    std::shared_ptr<TFormatRecord> NumberFormat;
    TZvFillPattern Fill;
    TZvApplyFillPattern ApplyFill;
    TZvCellAlignment Alignment;
    TZvApplyCellAlignment ApplyAlignment;
    TZvBorders Borders;
    TZvApplyBorders ApplyBorders;
    std::shared_ptr<TZvOutsideBorders> OutsideBorders;
    TZvProtection Protection;
    bool ApplyLocked = false, ApplyHidden = false;
    std::shared_ptr<TFutureStorage> FutureStorage;

private:
    void LoadFromData(std::span<const std::uint8_t> data);
    // Alignment, borders, protection and kept XML, the parts after the fill.
    bool EqualsBeyondFill(const TDXFRecord &o) const;
    // One routine measures (no writer) and writes, so sizes and bytes agree. Answers the data
    // length of the properties and their count.
    void WriteProperties(IDataStream *stream, const TColorToRgb *toRgb, int &length, int &count) const;
};

// Underline codes of the file (1, 2, 0x21, 0x22) and the model's underlines (0 none to 4).
int UnderlineFromFile(int code);
int UnderlineToFile(int underline);

// The workbook's differential formats, with a cache from value to position for FindOrAdd.
class TDXFRecordList : public TBaseRecordList<TDXFRecord> {
public:
    std::u16string ClassName() const override { return u"TDXFRecordList"; }
    // The position of an equal record, present set; else the record is appended (the list owns it)
    // and its new position comes back with present clear. When present the caller keeps its record.
    int FindOrAdd(std::unique_ptr<TDXFRecord> &record, bool &present);
    void RecordAdded(TDXFRecord *record, int position) override;
    void RecordRemoved(TDXFRecord *record, int position) override;

private:
    struct THash {
        std::size_t operator()(const TDXFRecord *r) const { return static_cast<std::size_t>(r->GetHashCode()); }
    };
    struct TEqual {
        bool operator()(const TDXFRecord *a, const TDXFRecord *b) const { return a->Equals(b); }
    };
    void ShiftIndexes(int from, int delta);
    std::unordered_map<const TDXFRecord *, int, THash, TEqual> FCache;
};

} // namespace sheet
