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

namespace sheet {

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

    std::u16string DefaultTableStyle;
    std::u16string DefaultPivotStyle;

private:
    std::vector<std::unique_ptr<TXlsxTableStyleRecord>> FStyles;
    std::unordered_map<std::u16string, const TXlsxTableStyleRecord *> FByName; // upper-case names
};

// The reader stands on a tableStyles element and ends after it. dxfOffset is added to every
// element's dxfId (the position of the part's first DXF in the list the styles go with); an
// element without a dxfId gives none.
void ReadXlsxTableStyles(TOpenXmlReader &reader, TXlsxTableStyleRecordList &styles, int dxfOffset);
// The tableStyles element of the styles part; each element's dxfId as it stands.
void WriteXlsxTableStyles(TOpenXmlWriter &writer, const TXlsxTableStyleRecordList &styles);

} // namespace sheet
