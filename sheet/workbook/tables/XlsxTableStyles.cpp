#include "sheet/workbook/tables/XlsxTableStyles.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/storage/package/OpenXmlWriter.h"

namespace sheet {

namespace {

constexpr std::u16string_view ElementTypeNames[TableStyleSlotCount] = {
    u"wholeTable",         u"headerRow",           u"totalRow",
    u"firstColumn",        u"lastColumn",          u"firstRowStripe",
    u"secondRowStripe",    u"firstColumnStripe",   u"secondColumnStripe",
    u"firstHeaderCell",    u"lastHeaderCell",      u"firstTotalCell",
    u"lastTotalCell",      u"firstSubtotalColumn", u"secondSubtotalColumn",
    u"thirdSubtotalColumn", u"firstSubtotalRow",   u"secondSubtotalRow",
    u"thirdSubtotalRow",   u"blankRow",            u"firstColumnSubheading",
    u"secondColumnSubheading", u"thirdColumnSubheading", u"firstRowSubheading",
    u"secondRowSubheading", u"thirdRowSubheading", u"pageFieldLabels",
    u"pageFieldValues"};

} // namespace

int TableStyleElementTypeFromName(std::u16string_view name) {
    for (int i = 0; i < TableStyleSlotCount; ++i)
        if (ElementTypeNames[i] == name)
            return i;
    return -1;
}

void TXlsxTableStyleRecord::SetElement(int elementType, int stripeSize, int dxfId) {
    if (dxfId < 0 || elementType < 0 || elementType >= TableStyleSlotCount || FElements[elementType])
        return;
    FElements[elementType] = std::make_unique<TXlsxTableStyleElementRecord>(elementType, dxfId, stripeSize);
    ++FElementCount;
}

const TXlsxTableStyleElementRecord *TXlsxTableStyleRecord::Element(int slot) const {
    return slot >= 0 && slot < TableStyleSlotCount ? FElements[slot].get() : nullptr;
}

void TXlsxTableStyleRecordList::Add(std::unique_ptr<TXlsxTableStyleRecord> style) {
    FByName[StrToUpperInvariant(style->Name)] = style.get();
    FStyles.push_back(std::move(style));
}

bool TXlsxTableStyleRecordList::TryGetByName(const std::u16string &name, const TXlsxTableStyleRecord *&style) const {
    auto found = FByName.find(StrToUpperInvariant(name));
    style = found == FByName.end() ? nullptr : found->second;
    return style != nullptr;
}

bool TXlsxTableStyleRecordList::ContainsName(const std::u16string &name) const {
    return FByName.contains(StrToUpperInvariant(name));
}

const TXlsxTableStyleRecord &TXlsxTableStyleRecordList::ItemAt(int position) const {
    if (position < 0 || position >= Count())
        RaiseIndexOutOfBounds();
    return *FStyles[position];
}

void ReadXlsxTableStyles(TOpenXmlReader &reader, TXlsxTableStyleRecordList &styles, int dxfOffset) {
    styles.DefaultTableStyle = reader.GetAttrText(u"defaultTableStyle");
    styles.DefaultPivotStyle = reader.GetAttrText(u"defaultPivotStyle");
    reader.ReadChildren([&] {
        if (reader.LocalName() != u"tableStyle") {
            reader.SkipElement();
            return;
        }
        auto style = std::make_unique<TXlsxTableStyleRecord>(reader.GetAttrText(u"name"),
                                                             reader.GetAttrBool(u"table", true),
                                                             reader.GetAttrBool(u"pivot", true));
        reader.ReadChildren([&] {
            if (reader.LocalName() == u"tableStyleElement") {
                const int dxfId = reader.GetAttrInt(u"dxfId", -1);
                style->SetElement(TableStyleElementTypeFromName(reader.GetAttrText(u"type")),
                                  reader.GetAttrInt(u"size", 1), dxfId < 0 ? -1 : dxfId + dxfOffset);
            }
            reader.SkipElement();
        });
        styles.Add(std::move(style));
    });
}

void WriteXlsxTableStyles(TOpenXmlWriter &writer, const TXlsxTableStyleRecordList &styles) {
    writer.OpenElement(u"tableStyles");
    writer.WriteAttrInt(u"count", styles.Count());
    writer.WriteAttrText(u"defaultTableStyle", styles.DefaultTableStyle);
    writer.WriteAttrText(u"defaultPivotStyle", styles.DefaultPivotStyle);
    for (int i = 0; i < styles.Count(); ++i) {
        const TXlsxTableStyleRecord &style = styles.ItemAt(i);
        writer.OpenElement(u"tableStyle");
        writer.WriteAttrText(u"name", style.Name);
        if (!style.IsPivotStyle)
            writer.WriteAttrText(u"pivot", u"0");
        if (!style.IsTableStyle)
            writer.WriteAttrText(u"table", u"0");
        writer.WriteAttrInt(u"count", style.ElementCount());
        for (int slot = 0; slot < style.SlotCount(); ++slot) {
            const TXlsxTableStyleElementRecord *element = style.Element(slot);
            if (!element)
                continue;
            writer.OpenElement(u"tableStyleElement");
            writer.WriteAttrText(u"type", ElementTypeNames[slot]);
            if (element->StripeSize != 1)
                writer.WriteAttrInt(u"size", element->StripeSize);
            writer.WriteAttrInt(u"dxfId", element->DxfId);
            writer.CloseElement();
        }
        writer.CloseElement();
    }
    writer.CloseElement();
}

} // namespace sheet
