/*
 * Converts a workbook's own table styles between the tableStyles XML, records with one slot per
 * table part, and the public style objects. Records hold no formatting themselves: each element
 * carries a position in a DXF list, so a record makes sense only together with the list it was
 * built against. Reading shifts those positions by an offset, building from a public style looks
 * up or adds formats, and writing emits the positions as they stand. The list owns the records in
 * order and keeps a second index of raw pointers by upper-case name, which has to be brought up to
 * date whenever a record is replaced or removed.
 */
#include "sheet/workbook/tables/XlsxTableStyles.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/workbook/condfmt/DXFRecord.h"

namespace sheet {

namespace {

// The position in this array is the slot number, so u"headerRow" at 1 has to agree with
// tsHeaderRow. Both reading and writing go through it; moving a name would put formats on another
// part of the table.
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

// The comparison is exact, letter case included: "totalRow" gives 2, "TotalRow" gives -1.
// SetElement ignores -1, so an element of an unknown type is dropped on reading without an error.
int TableStyleElementTypeFromName(std::u16string_view name) {
    for (int i = 0; i < TableStyleSlotCount; ++i)
        if (ElementTypeNames[i] == name)
            return i;
    return -1;
}

// The first element given for a slot wins. The counter moves only when an element is stored, so it
// equals the number of filled slots, which the writer puts out as the count attribute.
void TXlsxTableStyleRecord::SetElement(int elementType, int stripeSize, int dxfId) {
    if (dxfId < 0 || elementType < 0 || elementType >= TableStyleSlotCount || FElements[elementType])
        return;
    // The constructor takes dxfId before stripeSize, the reverse of this method's parameters; both
    // are int, so a swap would compile.
    FElements[elementType] = std::make_unique<TXlsxTableStyleElementRecord>(elementType, dxfId, stripeSize);
    ++FElementCount;
}

const TXlsxTableStyleElementRecord *TXlsxTableStyleRecord::Element(int slot) const {
    return slot >= 0 && slot < TableStyleSlotCount ? FElements[slot].get() : nullptr;
}

void TXlsxTableStyleRecordList::Add(std::unique_ptr<TXlsxTableStyleRecord> style) {
    // The index entry is made before the move, after which style is null. The raw pointer stays
    // valid when the vector grows, because only the owning pointers are relocated, not the
    // records.
    FByName[StrToUpperInvariant(style->Name)] = style.get();
    FStyles.push_back(std::move(style));
}

// On failure style is set to null, not left as it was.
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

void CheckTableStyleName(const std::u16string &name) {
    constexpr int MaxNameLength = 255;
    if (name.empty())
        RaiseCoreError(201);
    // The length is counted in UTF-16 units: 255 pass and 256 raise the error, and a character
    // stored as a surrogate pair counts as two.
    if (name.size() > MaxNameLength)
        RaiseCoreError(157, {MaxNameLength});
}

// Font and borders are carried over only when the format uses them, each with flags telling which
// of their properties apply.
int TableFormatToDxf(const TTableFormat &format, TDXFRecordList &dxfs) {
    auto dxf = std::make_unique<TDXFRecord>();
    if (format.HasFont()) {
        // A name the format cannot set: the font's name and size are not applied.
        dxf->Font = TZvFont::Create(u".", 0, format.FontColor, format.FontStyle, format.Underline, 0, 0, fsNone);
        dxf->ApplyFont = TZvApplyFont::InitSet();
        dxf->ApplyFont.Color = format.FontUsage.Color;
        // Bits 0 and 1 stand for the style flag and bit 2 for strikeout: style alone gives 3,
        // strikeout alone 4, both 7. DxfToTableFormat takes them apart again with StyleBits01 and
        // StyleBit2.
        dxf->ApplyFont.StyleMask =
            static_cast<std::uint16_t>((format.FontUsage.Style ? 3 : 0) | (format.FontUsage.Strikeout ? 4 : 0));
        dxf->ApplyFont.Underline = format.FontUsage.Underline;
    }
    // The fill has no outer condition: it is copied even when unused, and these three flags say
    // which of its parts count.
    dxf->ApplyFill.Pattern = format.FillUsage.A;
    dxf->ApplyFill.FgColor = format.FillUsage.B;
    dxf->ApplyFill.BgColor = format.FillUsage.C;
    dxf->Fill = format.Fill;
    if (format.HasBorders()) {
        const auto &used = format.BorderUsage.Used;
        dxf->ApplyBorders = TZvApplyBorders::InitSet();
        dxf->Borders.InitDefault();
        if (used[tbLeft])
            dxf->Borders.Left = format.Borders[tbLeft], dxf->ApplyBorders.Left = true;
        if (used[tbTop])
            dxf->Borders.Top = format.Borders[tbTop], dxf->ApplyBorders.Top = true;
        if (used[tbRight])
            dxf->Borders.Right = format.Borders[tbRight], dxf->ApplyBorders.Right = true;
        if (used[tbBottom])
            dxf->Borders.Bottom = format.Borders[tbBottom], dxf->ApplyBorders.Bottom = true;
        // The inner borders sit in an object of their own, made only when at least one is used.
        // Each has its own flag, so a format with only vertical lines gives HasVertical true and
        // HasHorizontal false.
        if (used[tbVertical] || used[tbHorizontal]) {
            auto inner = std::make_shared<TZvOutsideBorders>();
            inner->Vertical = format.Borders[tbVertical];
            inner->HasVertical = used[tbVertical];
            inner->Horizontal = format.Borders[tbHorizontal];
            inner->HasHorizontal = used[tbHorizontal];
            dxf->OutsideBorders = std::move(inner);
        }
    }
    // FindOrAdd reports here whether the format was already in the list; only the position matters
    // to the caller.
    bool present = false;
    return dxfs.FindOrAdd(dxf, present);
}

// The reverse of TableFormatToDxf. The result is never null: a position outside the list gives a
// format with nothing set.
std::unique_ptr<TTableFormat> DxfToTableFormat(const TDXFRecordList &dxfs, int dxfId) {
    auto format = std::make_unique<TTableFormat>();
    if (dxfId < 0 || dxfId >= dxfs.Count())
        return format;
    const TDXFRecord &dxf = *dxfs.ItemAt(dxfId);
    if (dxf.ApplyFont.FirstFlag && dxf.HasFont()) {
        format->FontUsage = TTableFontUsage::Create(dxf.ApplyFont.Color, dxf.ApplyFont.StyleBits01(),
                                                    dxf.ApplyFont.StyleBit2(), dxf.ApplyFont.Underline);
        format->FontColor = dxf.Font.Color;
        format->FontStyle = dxf.Font.Style;
        format->Underline = dxf.Font.Underline;
    }
    format->FillUsage = TTableFillUsage::Create(dxf.ApplyFill.Pattern, dxf.ApplyFill.FgColor, dxf.ApplyFill.BgColor);
    format->Fill = dxf.Fill;
    // Border values are copied whether or not they apply; the used flags decide, so a value beside
    // a false flag carries no meaning.
    if (dxf.ApplyBorders.FirstFlag && dxf.Borders.HasValue()) {
        auto &used = format->BorderUsage.Used;
        used[tbLeft] = dxf.ApplyBorders.Left, format->Borders[tbLeft] = dxf.Borders.Left;
        used[tbTop] = dxf.ApplyBorders.Top, format->Borders[tbTop] = dxf.Borders.Top;
        used[tbRight] = dxf.ApplyBorders.Right, format->Borders[tbRight] = dxf.Borders.Right;
        used[tbBottom] = dxf.ApplyBorders.Bottom, format->Borders[tbBottom] = dxf.Borders.Bottom;
        if (const TZvOutsideBorders *inner = dxf.OutsideBorders.get()) {
            used[tbVertical] = inner->HasVertical, format->Borders[tbVertical] = inner->Vertical;
            used[tbHorizontal] = inner->HasHorizontal, format->Borders[tbHorizontal] = inner->Horizontal;
        }
    }
    return format;
}

// Goes through the slots in ascending order, and dxfs may grow on the way. The record's positions
// refer to that list and no other.
std::unique_ptr<TXlsxTableStyleRecord> TXlsxTableStyleRecord::FromTableStyle(const TCustomTableStyle &style,
                                                                             TDXFRecordList &dxfs) {
    auto record = std::make_unique<TXlsxTableStyleRecord>(style.Name(), style.Table(), style.Pivot());
    for (int slot = 0; slot < TableStyleSlotCount; ++slot)
        if (const TCustomTableStyleSection *section = style.GetSection(slot))
            record->SetElement(slot, section->Size, TableFormatToDxf(*section->Format, dxfs));
    return record;
}

// Sections are created for filled slots only. dxfs has to be the list the record's positions refer
// to, since another one would silently give other formats.
ICustomTableStyle TXlsxTableStyleRecord::ToTableStyle(const TDXFRecordList &dxfs) const {
    ICustomTableStyle style = NewCustomTableStyle();
    style->SetName(Name);
    style->SetTable(IsTableStyle);
    style->SetPivot(IsPivotStyle);
    for (int slot = 0; slot < TableStyleSlotCount; ++slot)
        if (const TXlsxTableStyleElementRecord *element = FElements[slot].get()) {
            TCustomTableStyleSection *section = style->CreateSection(slot);
            section->Size = element->StripeSize;
            section->Format = DxfToTableFormat(dxfs, element->DxfId);
        }
    return style;
}

// The DXF positions are copied unchanged, so the clone goes with the same DXF list as its source.
std::unique_ptr<TXlsxTableStyleRecord> TXlsxTableStyleRecord::CloneWithName(std::u16string name) const {
    auto clone = std::make_unique<TXlsxTableStyleRecord>(std::move(name), IsTableStyle, IsPivotStyle);
    for (const auto &element : FElements)
        if (element)
            clone->SetElement(element->ElementType, element->StripeSize, element->DxfId);
    return clone;
}

ICustomTableStyle TXlsxTableStyleRecordList::GetStyleByName(const std::u16string &name,
                                                            const TDXFRecordList &dxfs) const {
    const TXlsxTableStyleRecord *style = nullptr;
    return TryGetByName(name, style) ? style->ToTableStyle(dxfs) : nullptr;
}

ICustomTableStyle TXlsxTableStyleRecordList::GetStyleByIndex(int position, const TDXFRecordList &dxfs) const {
    return ItemAt(position).ToTableStyle(dxfs);
}

// Finds the record through the name index and then looks for that very pointer. With "Blue" at 0
// and "BLUE" added at 1, either spelling gives 1, the one the index points to.
int TXlsxTableStyleRecordList::PositionOf(const std::u16string &name) const {
    const TXlsxTableStyleRecord *style = nullptr;
    if (!TryGetByName(name, style))
        return -1;
    for (std::size_t i = 0; i < FStyles.size(); ++i)
        if (FStyles[i].get() == style)
            return static_cast<int>(i);
    return -1;
}

void TXlsxTableStyleRecordList::ReplaceAt(int position, std::unique_ptr<TXlsxTableStyleRecord> style) {
    // The key is copied first because the next assignment destroys the old record. Until IndexName
    // has run, the index may still hold a pointer to it. The new name is entered last, so it
    // points to the new record even when both names share a key.
    const std::u16string oldKey = StrToUpperInvariant(FStyles[position]->Name);
    FStyles[position] = std::move(style);
    IndexName(oldKey);
    FByName[StrToUpperInvariant(FStyles[position]->Name)] = FStyles[position].get();
}

// Another writer may leave styles whose names differ only in case: the entry of such a name goes
// to the last one still in the list, so removing one of them keeps the other reachable.
void TXlsxTableStyleRecordList::IndexName(const std::u16string &key) {
    for (auto it = FStyles.rbegin(); it != FStyles.rend(); ++it)
        if (StrToUpperInvariant((*it)->Name) == key) {
            FByName[key] = it->get();
            return;
        }
    // No style of that name is left, so the entry goes; it would otherwise point to a destroyed
    // record.
    FByName.erase(key);
}

void TXlsxTableStyleRecordList::SetStyle(const TCustomTableStyle &style, TDXFRecordList &dxfs) {
    // The check comes before the conversion, so a name that is refused adds no formats to dxfs.
    CheckTableStyleName(style.Name());
    std::unique_ptr<TXlsxTableStyleRecord> record = TXlsxTableStyleRecord::FromTableStyle(style, dxfs);
    const int position = PositionOf(style.Name());
    if (position >= 0)
        ReplaceAt(position, std::move(record));
    else
        Add(std::move(record));
}

// All checks come before the change, so a failed rename leaves the list as it was. The style keeps
// its position, elements and DXF positions.
void TXlsxTableStyleRecordList::RenameStyle(const std::u16string &oldName, const std::u16string &newName) {
    CheckTableStyleName(newName);
    const int position = PositionOf(oldName);
    if (position < 0)
        RaiseCoreError(202, {oldName});
    if (ContainsName(newName))
        RaiseCoreError(203, {newName});
    ReplaceAt(position, FStyles[position]->CloneWithName(newName));
}

void TXlsxTableStyleRecordList::DeleteAt(int position) {
    if (position < 0 || position >= Count())
        RaiseIndexOutOfBounds();
    // The key has to be taken before the erase destroys the record, and the index rebuilt after
    // it, so that the search no longer finds the removed style.
    const std::u16string key = StrToUpperInvariant(FStyles[position]->Name);
    FStyles.erase(FStyles.begin() + position);
    IndexName(key);
}

void TXlsxTableStyleRecordList::DeleteByName(const std::u16string &name) {
    const int position = PositionOf(name);
    if (position < 0)
        RaiseCoreError(202, {name});
    DeleteAt(position);
}

void TXlsxTableStyleRecordList::Clear() {
    FStyles.clear();
    FByName.clear();
}

void ReadXlsxTableStyles(TOpenXmlReader &reader, TXlsxTableStyleRecordList &styles, int dxfOffset) {
    styles.DefaultTableStyle = reader.GetAttrText(u"defaultTableStyle");
    styles.DefaultPivotStyle = reader.GetAttrText(u"defaultPivotStyle");
    reader.ReadChildren([&] {
        if (reader.LocalName() != u"tableStyle") {
            reader.SkipElement();
            return;
        }
        // The attributes are read while the reader still stands on the tableStyle element, before
        // its children are visited. A missing table or pivot attribute counts as true.
        auto style = std::make_unique<TXlsxTableStyleRecord>(reader.GetAttrText(u"name"),
                                                             reader.GetAttrBool(u"table", true),
                                                             reader.GetAttrBool(u"pivot", true));
        reader.ReadChildren([&] {
            if (reader.LocalName() == u"tableStyleElement") {
                const int dxfId = reader.GetAttrInt(u"dxfId", -1);
                // A missing dxfId stays -1 so that SetElement ignores the element. Adding the
                // offset regardless would turn it into a real position: with an offset of 10, -1
                // would become 9, while a dxfId of 2 rightly becomes 12.
                style->SetElement(TableStyleElementTypeFromName(reader.GetAttrText(u"type")),
                                  reader.GetAttrInt(u"size", 1), dxfId < 0 ? -1 : dxfId + dxfOffset);
            }
            // Runs for known elements too: reading attributes does not move the reader past the
            // element.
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
        // Both flags are written only when false, matching the reader's default of true.
        if (!style.IsPivotStyle)
            writer.WriteAttrText(u"pivot", u"0");
        if (!style.IsTableStyle)
            writer.WriteAttrText(u"table", u"0");
        writer.WriteAttrInt(u"count", style.ElementCount());
        // Elements come out in slot order, whatever order they were read in.
        for (int slot = 0; slot < style.SlotCount(); ++slot) {
            const TXlsxTableStyleElementRecord *element = style.Element(slot);
            if (!element)
                continue;
            writer.OpenElement(u"tableStyleElement");
            writer.WriteAttrText(u"type", ElementTypeNames[slot]);
            // 1 is what the reader assumes when the attribute is missing.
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
