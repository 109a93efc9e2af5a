// The styles part of the XLSX writer: number formats, fonts, fills, borders, style and cell
// formats, cell styles, the workbook's differential formats with those of every sheet's
// conditional formats, the workbook's table styles, and the custom palette. Fonts, fills, borders and colours go
// through the shared property writers.
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

#include <algorithm>
#include <unordered_map>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/workbook/tables/XlsxTableStyles.h"
#include "sheet/workbook/xlsxstyles/XlsxFillBorder.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"

namespace sheet {

namespace {

// Builds /xl/styles.xml in one pass: WriteStylesPart opens the part and runs one method per
// section, in the order the schema fixes for the children of styleSheet. Cell formats name fonts,
// fills, borders and style formats by position, so those lists go out in their own order, and
// leaving an entry out means renumbering the rest. FStyleXfPositions does that for style formats
// and must be filled before any format or cell style is written. FSheetDxfIds is the other lasting
// result: SheetDxfIds uses it to turn a sheet's conditional formats into dxf positions.
const char16_t *const HorizontalNames[] = {u"general", u"left",    u"center",           u"right",
                                           u"fill",    u"justify", u"centerContinuous", u"distributed"};

// Kind 2, the value TAlignmentValues starts from, has no case of its own. It shares the default
// with unknown numbers, so 2 and 9 both give bottom.
std::u16string VerticalName(int kind) {
    switch (kind) {
    case 0:
        return u"top";
    case 1:
        return u"center";
    case 3:
        return u"justify";
    case 4:
        return u"distributed";
    default:
        return u"bottom";
    }
}

// An alignment of a cell format or a differential format, and which properties are forced.
struct TAlignmentValues {
    // These are the values a reader assumes for an absent attribute, Vertical 2 being bottom.
    // WriteAlignment compares against the same numbers, so a change here has to be made there too.
    int Horizontal = 0, Vertical = 2, Rotation = 0, Indent = 0, ReadingOrder = 0, RelativeIndent = 0;
    bool Wrap = false, JustifyLast = false, Shrink = false;
};

// An attribute goes out when its value differs from the default or when forced asks for it. A cell
// format is complete in itself and forces nothing. A differential format must be able to say
// "general" or "no wrap" outright, since an absent attribute there leaves the cell's own setting
// in place. So Horizontal 0 writes general when forced.Horizontal is set and is left out
// otherwise.
void WriteAlignment(TOpenXmlWriter &w, const TAlignmentValues &a, const TZvApplyCellAlignment &forced) {
    const bool anyForced = forced.Horizontal || forced.Vertical || forced.Rotation || forced.Wrap || forced.Indent ||
                           forced.Shrink || forced.ReadingOrder;
    if (!anyForced && a.Horizontal == 0 && a.Vertical == 2 && a.Rotation == 0 && !a.Wrap && a.Indent == 0 &&
        !a.JustifyLast && !a.Shrink && a.ReadingOrder == 0)
        return;
    w.OpenElement(u"alignment");
    // The range check guards the eight-entry name table: a value of 8 or -1 still writes the
    // attribute, but as general.
    if (forced.Horizontal || a.Horizontal != 0)
        w.WriteAttrText(u"horizontal",
                        a.Horizontal >= 0 && a.Horizontal <= 7 ? HorizontalNames[a.Horizontal] : u"general");
    if (forced.Vertical || a.Vertical != 2)
        w.WriteAttrText(u"vertical", VerticalName(a.Vertical));
    if (forced.Rotation || a.Rotation != 0)
        w.WriteAttrInt(u"textRotation", a.Rotation);
    if (forced.Wrap || a.Wrap)
        w.WriteAttrBool(u"wrapText", a.Wrap);
    if (forced.Indent || a.Indent != 0)
        w.WriteAttrInt(u"indent", a.Indent);
    if (forced.RelativeIndent || a.RelativeIndent != 0)
        w.WriteAttrInt(u"relativeIndent", a.RelativeIndent);
    // There is no forced flag for this property, so it can be switched on here but not explicitly
    // switched off.
    if (a.JustifyLast)
        w.WriteAttrBool(u"justifyLastLine", true);
    if (forced.Shrink || a.Shrink)
        w.WriteAttrBool(u"shrinkToFit", a.Shrink);
    if (forced.ReadingOrder || a.ReadingOrder != 0)
        w.WriteAttrInt(u"readingOrder", a.ReadingOrder);
    w.CloseElement();
}

// A cell is by default locked and not hidden, and that pair writes nothing unless forced. The two
// tests below therefore mirror each other: hidden appears when true, locked when false. An
// unlocked, visible cell format gets a lone locked attribute of false.
void WriteProtection(TOpenXmlWriter &w, bool locked, bool hidden, bool forceLocked, bool forceHidden) {
    if (!forceLocked && !forceHidden && !hidden && locked)
        return;
    w.OpenElement(u"protection");
    if (forceHidden || hidden)
        w.WriteAttrBool(u"hidden", hidden);
    if (forceLocked || !locked)
        w.WriteAttrBool(u"locked", locked);
    w.CloseElement();
}

// Serves both the workbook's numFmts list and a dxf, which carries its number format inline, id
// and code together, instead of pointing into the list.
void WriteNumFmt(TOpenXmlWriter &w, const TFormatRecord &format) {
    w.OpenElement(u"numFmt");
    w.WriteAttrInt(u"numFmtId", format.FormatId);
    w.WriteAttrTextOrEmpty(u"formatCode", format.FormatString, false);
    w.CloseElement();
}

// A style read without a name from a damaged binary file has none a package can give it, and
// no cell reaches a style by its name alone: it stays out with its style format; the cells keep
// every setting in their own formats.
bool WrittenStyle(const TStyleRecord &style) {
    // NumberNamedStyleFormats and both loops of WriteCellStyles ask this same question. That keeps
    // the count, the entries and the style format positions in agreement.
    return !style.Placeholder && !style.Name.empty();
}

} // namespace

void TXlsxRecordWriter::WriteStylesPart() {
    TOpenXmlWriter &w = FWriter;
    w.CreateXmlPart(u"/xl/styles.xml", u"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    w.AddRelationship(u"/xl/workbook.xml", w.Namespaces().StylesRel(), FIds->Styles());
    w.WriteStartRoot(u"styleSheet", false);
    WriteNumberFormats();
    WriteFonts();
    WriteFills();
    WriteBorders();
    // Has to run before the next three calls: WriteCellFormats filters and counts by the positions
    // set here, and the xfId of cell formats and cell styles is looked up in them.
    NumberNamedStyleFormats();
    WriteCellFormats(true);
    WriteCellFormats(false);
    WriteCellStyles();
    WriteDifferentialFormats();
    WriteTableStyles();
    WriteColors();
    w.WriteEndRoot();
}

void TXlsxRecordWriter::WriteNumberFormats() {
    const TFormatRecordList &formats = Globals().Formats;
    // The list may have empty slots, for which RecordAt gives null. The count attribute comes
    // before the children, so the filled slots are counted in a pass of their own. Each numFmt
    // carries its own id, so the gaps need no placeholder.
    int count = 0;
    for (int id = 0; id < formats.Count(); ++id)
        if (formats.RecordAt(id))
            ++count;
    if (count == 0)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"numFmts");
    w.WriteAttrInt(u"count", count);
    for (int id = 0; id < formats.Count(); ++id)
        if (const TFormatRecord *format = formats.RecordAt(id))
            WriteNumFmt(w, *format);
    w.CloseElement();
}

void TXlsxRecordWriter::WriteFonts() {
    const TFontRecordList &fonts = Globals().Fonts;
    if (fonts.Count() == 0)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"fonts");
    w.WriteAttrInt(u"count", fonts.Count());
    // Each font is written, equal ones included, because a fontId is a position in this list.
    for (int i = 0; i < fonts.Count(); ++i) {
        TZvFont font;
        fonts.ItemAt(i)->ToFont(font);
        w.OpenElementEx(u"font", false);
        WriteXlsxFontProperties(&FFile, w, font, FIndexedColorsAsRgb, TZvApplyFont(), u"name");
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxRecordWriter::WriteFills() {
    const TPatternList &fills = Globals().Fills;
    if (fills.Count() == 0)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"fills");
    w.WriteAttrInt(u"count", fills.Count());
    // A fill in this list is complete in itself, so all three parts are declared given. WriteDxf
    // passes the flags of its record instead.
    for (int i = 0; i < fills.Count(); ++i)
        TXlsxFillReaderWriter::WriteFill(w, fills.ItemAt(i), TFillGivenParts{true, true, true}, false);
    w.CloseElement();
}

void TXlsxRecordWriter::WriteBorders() {
    const TBorderList &borders = Globals().Borders;
    if (borders.Count() == 0)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"borders");
    w.WriteAttrInt(u"count", borders.Count());
    // The two null arguments are the inner borders and the set of given parts, which WriteDxf
    // supplies for a differential format.
    for (int i = 0; i < borders.Count(); ++i)
        TXlsxBorderReaderWriter::WriteBorder(w, borders.ItemAt(i), Strict(), nullptr, nullptr);
    w.CloseElement();
}

// Readers of the package take the n-th style format for the n-th named style, so only the style
// formats a written style names go in (the outline styles' filler formats of a binary file do
// not), and cell formats based on another one are based on Normal.
void TXlsxRecordWriter::NumberNamedStyleFormats() {
    const int count = Globals().StyleXFs.Count();
    // -1 marks a style format that stays out. The needed ones are first marked 0, and the last
    // loop turns the marks into running positions. With four style formats and written styles on 1
    // and 3, the marks are 0, 0, -1, 0 and the positions become 0, 1, -1, 2.
    FStyleXfPositions.assign(static_cast<std::size_t>(count), -1);
    const TStyleRecordList &styles = Globals().Styles;
    for (int i = 0; i < styles.Count(); ++i) {
        const TStyleRecord &style = *styles.ItemAt(i);
        // A style whose index lies outside the list marks nothing here; StyleXfPosition later
        // sends it to position 0.
        if (WrittenStyle(style) && style.XFIndex >= 0 && style.XFIndex < count)
            FStyleXfPositions[static_cast<std::size_t>(style.XFIndex)] = 0;
    }
    // Format 0 stays in even when no written style names it, because StyleXfPosition falls back to
    // it.
    if (count > 0)
        FStyleXfPositions[0] = 0;
    int position = 0;
    // Overwriting the marks in place works because each slot is visited once: the first one
    // becomes 0 again, but the loop has already moved past it.
    for (int &at : FStyleXfPositions)
        if (at == 0)
            at = position++;
}

// Maps an index in StyleXFs to its position in the written cellStyleXfs. An index out of range or
// left out gives 0. In the example of NumberNamedStyleFormats, 3 gives 2 and 2 gives 0.
int TXlsxRecordWriter::StyleXfPosition(int styleXf) const {
    const bool known = styleXf >= 0 && styleXf < static_cast<int>(FStyleXfPositions.size());
    return known && FStyleXfPositions[static_cast<std::size_t>(styleXf)] >= 0
               ? FStyleXfPositions[static_cast<std::size_t>(styleXf)]
               : 0;
}

// Writes either list of xf elements. The two differ in three ways: style formats are filtered by
// FStyleXfPositions, the apply attributes have the opposite sense, and only cell formats name a
// parent through xfId.
void TXlsxRecordWriter::WriteCellFormats(bool styleFormats) {
    const TXFRecordList &list = styleFormats ? Globals().StyleXFs : Globals().CellXFs;
    if (list.Count() == 0)
        return;
    const int fontCount = Globals().Fonts.Count();
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(styleFormats ? u"cellStyleXfs" : u"cellXfs");
    // The count has to match the filter in the loop below, so it takes the style formats that
    // received a position and not the whole list.
    w.WriteAttrInt(u"count", styleFormats ? static_cast<int>(std::count_if(FStyleXfPositions.begin(),
                                                                           FStyleXfPositions.end(),
                                                                           [](int at) { return at >= 0; }))
                                          : list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        // The index is valid because NumberNamedStyleFormats sized the vector to StyleXFs.Count();
        // the list must not grow between the two calls.
        if (styleFormats && FStyleXfPositions[static_cast<std::size_t>(i)] < 0)
            continue;
        const TXFRecord &xf = *list.ItemAt(i);
        w.OpenElementEx(u"xf", false);
        const TLinkedStyle &l = xf.LinkedStyle;
        const std::pair<const char16_t *, bool> applies[] = {{u"applyNumberFormat", l.NumberFormat},
                                                             {u"applyFont", l.Font},
                                                             {u"applyFill", l.Fill},
                                                             {u"applyBorder", l.Border},
                                                             {u"applyAlignment", l.Alignment},
                                                             {u"applyProtection", l.Protection}};
        // Only cleared flags are written, with a different meaning in each list. In a style format
        // a cleared flag says that the style does not cover this property, so the attribute is
        // false. In a cell format it says that the cell departs from its style, so the attribute
        // is true: Font cleared on a cell format gives applyFont true.
        for (const auto &[name, flag] : applies) {
            if (styleFormats && !flag)
                w.WriteAttrBool(name, false);
            else if (!styleFormats && !flag)
                w.WriteAttrBool(name, true);
        }
        // Font indexes skip 4, as in the binary xls format, while the written list has no gap, so
        // higher indexes move down by one: 5 becomes 4. The shift must come before the bounds
        // check, which compares against list positions and replaces a missing font by font 0.
        int fontId = xf.FontIndex > 3 ? xf.FontIndex - 1 : xf.FontIndex;
        if (fontId >= fontCount || fontId < 0)
            fontId = 0;
        w.WriteAttrInt(u"fontId", fontId);
        w.WriteAttrInt(u"numFmtId", xf.FormatIndex);
        w.WriteAttrInt(u"fillId", xf.FillIndex);
        w.WriteAttrInt(u"borderId", xf.BorderIndex);
        if (!styleFormats)
            w.WriteAttrInt(u"xfId", StyleXfPosition(xf.ParentXF));
        w.WriteAttrBoolIfNotDefault(u"quotePrefix", xf.QuotePrefix, false);
        w.WriteAttrBoolIfNotDefault(u"pivotButton", xf.PivotButton, false);
        TAlignmentValues alignment;
        alignment.Horizontal = xf.HAlign;
        alignment.Vertical = xf.VAlign;
        alignment.Rotation = xf.Rotation;
        alignment.Wrap = xf.WrapText;
        alignment.Indent = xf.Indent;
        alignment.JustifyLast = xf.JustifyLast;
        alignment.Shrink = xf.ShrinkToFit;
        alignment.ReadingOrder = xf.TextDirection;
        WriteAlignment(w, alignment, TZvApplyCellAlignment());
        WriteProtection(w, xf.Locked, xf.Hidden, false, false);
        w.WriteFutureStorage(xf.FutureStorage());
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxRecordWriter::WriteCellStyles() {
    const TStyleRecordList &styles = Globals().Styles;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"cellStyles");
    int count = 0;
    for (int i = 0; i < styles.Count(); ++i)
        if (WrittenStyle(*styles.ItemAt(i)))
            ++count;
    w.WriteAttrInt(u"count", count);
    for (int i = 0; i < styles.Count(); ++i) {
        const TStyleRecord &style = *styles.ItemAt(i);
        if (!WrittenStyle(style))
            continue;
        w.OpenElement(u"cellStyle");
        w.WriteAttrText(u"name", style.Name);
        // Goes through the same mapping as the cell formats, so a style and the cells based on it
        // meet at one style format. Several styles may share a position.
        w.WriteAttrInt(u"xfId", StyleXfPosition(style.XFIndex));
        // A negative id stands for a style that is not built in, and the attribute is left out.
        if (style.BuiltinId >= 0)
            w.WriteAttrInt(u"builtinId", style.BuiltinId);
        // Level 0 is a real outline level and is written; negative values and 255 stand for no
        // level.
        if (style.Level >= 0 && style.Level != 255)
            w.WriteAttrInt(u"iLevel", style.Level);
        w.WriteAttrBoolIfNotDefault(u"hidden", style.Hidden, false);
        w.WriteAttrBoolIfNotDefault(u"customBuiltin", style.CustomBuiltin, false);
        w.WriteFutureStorage(style.FutureStorage.get());
        w.CloseElement();
    }
    w.CloseElement();
}

// Entry k is the dxf position of the sheet's k-th conditional format record. The lists are filled
// by WriteDifferentialFormats; until it has run, each index gives the empty list, as does an index
// out of range.
const std::vector<int> &TXlsxRecordWriter::SheetDxfIds(int sheet) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<int> none;
    return sheet >= 0 && sheet < static_cast<int>(FSheetDxfIds.size()) ? FSheetDxfIds[sheet] : none;
}

void TXlsxRecordWriter::WriteDifferentialFormats() {
    // The workbook's list goes first as it stands: tables and table styles name its positions. A
    // conditional format's format is written as an equal one of those, else after them, once.
    struct THash {
        std::size_t operator()(const TDXFRecord *r) const { return static_cast<std::size_t>(r->GetHashCode()); }
    };
    struct TEqual {
        bool operator()(const TDXFRecord *a, const TDXFRecord *b) const { return a->Equals(b); }
    };
    // Example: the workbook has formats A and B, sheet 0 uses B and a new C, sheet 1 uses C. The
    // written list is A, B, C, sheet 0 gets the ids 1 and 2, and sheet 1 gets 2.
    const TDXFRecordList &workbookDxfs = Globals().Xlsx.DifferentialFormats;
    std::vector<const TDXFRecord *> written;
    // The keys are pointers, but hashed and compared by content, so separate records with equal
    // settings share one entry. The records are borrowed from the workbook and must stay unchanged
    // while the map is in use.
    std::unordered_map<const TDXFRecord *, int, THash, TEqual> positions;
    for (int k = 0; k < workbookDxfs.Count(); ++k) {
        written.push_back(workbookDxfs.ItemAt(k));
        // emplace keeps the first of equal records. A repeated workbook format is still written,
        // so later positions hold, but conditional formats are pointed at its first copy.
        positions.emplace(written.back(), k);
    }
    // Starts afresh for each sheet, so ids of an earlier run cannot pile up and a sheet without
    // conditional formats gets an empty list.
    FSheetDxfIds.assign(static_cast<std::size_t>(FWorkbook.Sheets().Count()), {});
    for (int i = 0; i < FWorkbook.Sheets().Count(); ++i) {
        const TDXFRecordList &dxfs = FWorkbook.Sheets().Item(i).ConditionalFormatDxfs;
        for (int k = 0; k < dxfs.Count(); ++k) {
            // The current size is the position this record takes if it is new; when an equal one
            // exists, the map keeps the older position and at points to it.
            const auto [at, added] = positions.emplace(dxfs.ItemAt(k), static_cast<int>(written.size()));
            if (added)
                written.push_back(dxfs.ItemAt(k));
            FSheetDxfIds[static_cast<std::size_t>(i)].push_back(at->second);
        }
    }
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"dxfs");
    w.WriteAttrInt(u"count", static_cast<int>(written.size()));
    for (const TDXFRecord *dxf : written)
        WriteDxf(*dxf);
    w.CloseElement();
}

void TXlsxRecordWriter::WriteTableStyles() {
    const TXlsxTableStyleRecordList &styles = Globals().Xlsx.TableStyles;
    // The element also names the default table and pivot styles, so it is needed for those even
    // when the workbook defines no table style.
    if (styles.Count() == 0 && styles.DefaultTableStyle.empty() && styles.DefaultPivotStyle.empty())
        return;
    WriteXlsxTableStyles(FWriter, styles);
}

// The children follow the schema's order for a dxf: font, numFmt, fill, alignment, border,
// protection. A dxf is laid over the cell's own format, so a part it does not set has to be left
// out for the cell's setting to show through.
void TXlsxRecordWriter::WriteDxf(const TDXFRecord &dxf) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"dxf", false);
    TPrefixScope children(w, u"");
    const TZvApplyFont &font = dxf.ApplyFont;
    if (font.Name || font.Size || font.Color || font.StyleMask || font.Underline || font.Family || font.CharSet ||
        font.Scheme) {
        // The mask is copied because the record is const and FirstFlag is meant for this one call.
        TZvApplyFont mask = font;
        mask.FirstFlag = true;
        w.OpenElementEx(u"font", false);
        WriteXlsxFontProperties(&FFile, w, dxf.Font, FIndexedColorsAsRgb, mask, u"name");
        w.CloseElement();
    }
    if (dxf.NumberFormat)
        WriteNumFmt(w, *dxf.NumberFormat);
    if (dxf.HasFill())
        TXlsxFillReaderWriter::WriteFill(
            w, dxf.Fill, TFillGivenParts{dxf.ApplyFill.Pattern, dxf.ApplyFill.FgColor, dxf.ApplyFill.BgColor}, true);
    TAlignmentValues alignment;
    alignment.Horizontal = dxf.Alignment.Horizontal;
    alignment.Vertical = dxf.Alignment.Vertical;
    alignment.Rotation = dxf.Alignment.Rotation;
    alignment.Wrap = dxf.Alignment.Wrap;
    alignment.Indent = dxf.Alignment.Indent;
    alignment.Shrink = dxf.Alignment.Shrink;
    alignment.ReadingOrder = dxf.Alignment.ReadingOrder;
    alignment.RelativeIndent = dxf.Alignment.RelativeIndent;
    WriteAlignment(w, alignment, dxf.ApplyAlignment);
    const TZvApplyBorders &b = dxf.ApplyBorders;
    if (dxf.Borders.HasValue() && (b.Left || b.Right || b.Top || b.Bottom || b.Diagonal || b.DiagonalStyle)) {
        TBorderGivenParts given;
        given.Differential = true;
        given.Left = b.Left;
        given.Right = b.Right;
        given.Top = b.Top;
        given.Bottom = b.Bottom;
        given.Diagonal = b.Diagonal;
        given.DiagonalAttributes = b.DiagonalStyle;
        TInnerBorders inner;
        // The lines between the cells of a range are kept apart from the outer borders. The writer
        // gets them only when the record has them, each with a flag telling whether it was given.
        if (dxf.OutsideBorders) {
            inner.Horizontal = dxf.OutsideBorders->Horizontal;
            inner.HorizontalGiven = dxf.OutsideBorders->HasHorizontal;
            inner.Vertical = dxf.OutsideBorders->Vertical;
            inner.VerticalGiven = dxf.OutsideBorders->HasVertical;
        }
        TXlsxBorderReaderWriter::WriteBorder(w, dxf.Borders, Strict(), dxf.OutsideBorders ? &inner : nullptr, &given);
    }
    // The apply flags are passed on as forced, so a format that sets locked to true writes it
    // although that is the default.
    if (dxf.ApplyLocked || dxf.ApplyHidden)
        WriteProtection(w, dxf.Protection.Locked, dxf.Protection.Hidden, dxf.ApplyLocked, dxf.ApplyHidden);
    w.WriteFutureStorage(dxf.FutureStorage.get());
    w.CloseElement();
}

void TXlsxRecordWriter::WriteColors() {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"colors", true);
    WriteIndexedColors();
    // The recent colours of the colour pickers go back as they were read.
    w.WriteFutureStorage(Globals().Xlsx.RecentColors.get());
    w.CloseElement();
}

void TXlsxRecordWriter::WriteIndexedColors() {
    // Readers have the default palette built in, so the element is written only for a custom one.
    const TPaletteRecord *palette = Globals().Palette();
    if (!palette || palette->IsDefaultPalette())
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"indexedColors");
    auto entry = [&](int index) {
        const TUIColor color = palette->PaletteUIColor(index);
        w.OpenElement(u"rgbColor");
        // Alpha 00, as openpyxl writes it: LibreOffice takes an FF there for a fully transparent
        // palette and shows every indexed fill colourless; the other readers ignore it.
        w.WriteAttrHex(u"rgb", 8,
                       (static_cast<std::uint32_t>(color.R()) << 16) | (static_cast<std::uint32_t>(color.G()) << 8) |
                           color.B());
        w.CloseElement();
    };
    // In the file's colour numbering, indexes 0 to 7 repeat 8 to 15, so the first eight palette
    // colours go out twice. Palette entry 3 lands at positions 3 and 11, and entry i of the full
    // run at i + 8.
    for (int i = 0; i < 8; ++i)
        entry(i);
    for (int i = 0; i < PaletteColorCount; ++i)
        entry(i);
    w.CloseElement();
}

} // namespace sheet
