// A workbook's own table styles as the styles part holds them: per style up to one element per
// part of a table (whole table, header row, stripes, corner cells, ...), each naming a differential
// format by its position in the DXF list that goes with the style, and a stripe size.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/formats/records/TableStyles.h"

namespace sheet {

class TDXFRecordList;
class TOpenXmlReader;
class TOpenXmlWriter;

// Element types, also the slots of a style.
enum TTableStyleElementType : int {
    tsWholeTable = 0,
    tsHeaderRow = 1,
    tsTotalRow = 2,
    tsFirstColumn = 3,
    tsLastColumn = 4,
    tsFirstRowStripe = 5,
    tsSecondRowStripe = 6,
    tsFirstColumnStripe = 7,
    tsSecondColumnStripe = 8,
    tsFirstHeaderCell = 9,
    tsLastHeaderCell = 10,
    tsFirstTotalCell = 11,
    tsLastTotalCell = 12
};
inline constexpr int TableStyleSlotCount = 28;

// "wholeTable" .. "pageFieldValues" for 0..27; -1 for a name that is none of them.
int TableStyleElementTypeFromName(std::u16string_view name);

class TXlsxTableStyleElementRecord : public TZoduVerObject {
public:
    TXlsxTableStyleElementRecord(int elementType, int dxfId, int stripeSize)
        : ElementType(elementType), StripeSize(stripeSize), DxfId(dxfId) {}
    std::u16string ClassName() const override { return u"TXlsxTableStyleElementRecord"; }

    int ElementType;
    int StripeSize;
    int DxfId;
};

class TXlsxTableStyleRecord : public TZoduVerObject {
public:
    TXlsxTableStyleRecord(std::u16string name, bool isTableStyle, bool isPivotStyle)
        : Name(std::move(name)), IsPivotStyle(isPivotStyle), IsTableStyle(isTableStyle) {}
    std::u16string ClassName() const override { return u"TXlsxTableStyleRecord"; }

    // Ignored for a negative dxfId, a type outside the slots or a slot already filled.
    void SetElement(int elementType, int stripeSize, int dxfId);
    int SlotCount() const { return TableStyleSlotCount; }
    // None for an empty slot or one outside the slots.
    const TXlsxTableStyleElementRecord *Element(int slot) const;
    int ElementCount() const { return FElementCount; }

    // A record of the public style: each section's format found in or added to dxfs.
    static std::unique_ptr<TXlsxTableStyleRecord> FromTableStyle(const TCustomTableStyle &style, TDXFRecordList &dxfs);
    // The public form; an element whose DxfId names no format of dxfs gets an empty format.
    ICustomTableStyle ToTableStyle(const TDXFRecordList &dxfs) const;
    std::unique_ptr<TXlsxTableStyleRecord> CloneWithName(std::u16string name) const;

    std::u16string Name;
    bool IsPivotStyle;
    bool IsTableStyle;

private:
    std::array<std::unique_ptr<TXlsxTableStyleElementRecord>, TableStyleSlotCount> FElements;
    int FElementCount = 0;
};

// Names are looked up ignoring case.
class TXlsxTableStyleRecordList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxTableStyleRecordList"; }

    // A later style of an equal name takes the name's index entry.
    void Add(std::unique_ptr<TXlsxTableStyleRecord> style);
    bool TryGetByName(const std::u16string &name, const TXlsxTableStyleRecord *&style) const;
    bool ContainsName(const std::u16string &name) const;
    int Count() const { return static_cast<int>(FStyles.size()); }
    // "Index out of bounds" outside 0..Count-1.
    const TXlsxTableStyleRecord &ItemAt(int position) const;

    // The public form of a style; null for an unknown name.
    ICustomTableStyle GetStyleByName(const std::u16string &name, const TDXFRecordList &dxfs) const;
    ICustomTableStyle GetStyleByIndex(int position, const TDXFRecordList &dxfs) const;
    // The name checked; a style of an equal name is replaced where it stands, else the style is added.
    void SetStyle(const TCustomTableStyle &style, TDXFRecordList &dxfs);
    // The new name checked; core error 202 for an unknown old name, 203 for a new name in use
    // (letter case aside, so a style cannot be renamed to its own name in other case).
    void RenameStyle(const std::u16string &oldName, const std::u16string &newName);
    void DeleteAt(int position);
    // Core error 202 for an unknown name.
    void DeleteByName(const std::u16string &name);
    // The default style names stay.
    void Clear();

    std::u16string DefaultTableStyle;
    std::u16string DefaultPivotStyle;

private:
    int PositionOf(const std::u16string &name) const;
    void ReplaceAt(int position, std::unique_ptr<TXlsxTableStyleRecord> style);
    void IndexName(const std::u16string &key);

    std::vector<std::unique_ptr<TXlsxTableStyleRecord>> FStyles;
    std::unordered_map<std::u16string, const TXlsxTableStyleRecord *> FByName; // upper-case names
};

// Core error 201 for an empty name, 157 for one of more than 255 characters.
void CheckTableStyleName(const std::u16string &name);
// The differential format of a section's format, found in or added to dxfs: its position.
int TableFormatToDxf(const TTableFormat &format, TDXFRecordList &dxfs);
std::unique_ptr<TTableFormat> DxfToTableFormat(const TDXFRecordList &dxfs, int dxfId);

// The reader stands on a tableStyles element and ends after it. dxfOffset is added to every
// element's dxfId (the position of the part's first DXF in the list the styles go with); an
// element without a dxfId gives none.
void ReadXlsxTableStyles(TOpenXmlReader &reader, TXlsxTableStyleRecordList &styles, int dxfOffset);
// The tableStyles element of the styles part; each element's dxfId as it stands.
void WriteXlsxTableStyles(TOpenXmlWriter &writer, const TXlsxTableStyleRecordList &styles);

} // namespace sheet
