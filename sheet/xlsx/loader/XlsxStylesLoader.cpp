/*
 * Fills the workbook globals from the styles part in a single forward pass over the XML.
 * LoadStylesPart selects the part, and LoadStyleSheet hands the children of the root to one reader
 * per list, each of which must consume the element it stands on before it returns. Formats name
 * their fonts, fills and borders by position, so entries are added in the order they are met, and
 * font numbers pass through ModelFontIndex. Attributes are read before children, because the
 * reader moves on and cannot go back. Elements of the style sheet, the formats and the cell styles
 * that have no reader here are kept as raw XML.
 */
#include "sheet/xlsx/loader/XlsxStylesLoader.h"

#include <algorithm>
#include <iterator>

#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/workbook/xlsxstyles/XlsxDifferentialFormats.h"
#include "sheet/workbook/tables/XlsxTableStyles.h"

namespace sheet {

namespace {

// The position of a name is the value stored in the format, so the order of both lists must not
// change: "center" is 2 horizontally and 1 vertically.
constexpr std::u16string_view HorizontalNames[] = {u"general", u"left",    u"center",           u"right",
                                                   u"fill",    u"justify", u"centerContinuous", u"distributed"};
constexpr std::u16string_view VerticalNames[] = {u"top", u"center", u"bottom", u"justify", u"distributed"};

// An absent or unknown name leaves the field as it was, so the format keeps the alignment it was
// created with.
template <std::size_t N> void SetFromName(const std::u16string_view (&names)[N], const std::u16string &name, int &field) {
    auto found = std::find(std::begin(names), std::end(names), name);
    if (found != std::end(names))
        field = static_cast<int>(found - std::begin(names));
}

// The clamp comes before the narrowing: 300 becomes 255, where a bare cast would wrap it to 44,
// and a negative value becomes 0.
std::uint8_t ClampByte(int value, int high) { return static_cast<std::uint8_t>(std::clamp(value, 0, high)); }

void ReadAlignment(TOpenXmlReader &reader, TXFRecord &xf) {
    SetFromName(HorizontalNames, reader.GetAttrText(u"horizontal"), xf.HAlign);
    SetFromName(VerticalNames, reader.GetAttrText(u"vertical"), xf.VAlign);
    // An alignment element sets each of the values from here on, those without an attribute to 0
    // or false; only the two alignments above can stay untouched.
    xf.Rotation = ClampByte(reader.GetAttrInt(u"textRotation", 0), 255);
    xf.WrapText = reader.GetAttrBool(u"wrapText", false);
    xf.Indent = ClampByte(reader.GetAttrInt(u"indent", 0), 255);
    xf.JustifyLast = reader.GetAttrBool(u"justifyLastLine", false);
    xf.ShrinkToFit = reader.GetAttrBool(u"shrinkToFit", false);
    xf.TextDirection = ClampByte(reader.GetAttrInt(u"readingOrder", 0), 2);
    reader.SkipElement();
}

void ReadProtection(TOpenXmlReader &reader, TXFRecord &xf) {
    // A protection element that gives only hidden still locks the cell, since locked defaults to
    // true.
    xf.Locked = reader.GetAttrBool(u"locked", true);
    xf.Hidden = reader.GetAttrBool(u"hidden", false);
    reader.SkipElement();
}

// "FFRRGGBB" as the palette's 0x00BBGGRR.
std::uint32_t PaletteColorOfArgb(std::uint64_t argb) {
    // The alpha byte is dropped and red and blue change places: 0xFF112233 gives r 0x11, g 0x22
    // and b 0x33, which join to 0x00332211.
    const auto r = static_cast<std::uint32_t>((argb >> 16) & 0xFF);
    const auto g = static_cast<std::uint32_t>((argb >> 8) & 0xFF);
    const auto b = static_cast<std::uint32_t>(argb & 0xFF);
    return r | (g << 8) | (b << 16);
}

} // namespace

TXlsxStylesLoader::TXlsxStylesLoader(TOpenXmlReader &reader, TWorkbookGlobals &globals, bool recoveringFormats)
    : FReader(reader), FGlobals(globals), FRecoveringFormats(recoveringFormats) {}

void TXlsxStylesLoader::LoadStylesPart() {
    FReader.SelectStylesPart();
    // Root elements other than styleSheet are passed over whole.
    FReader.ReadTopLevelElements([&] {
        if (FReader.QualifiedName() == u"styleSheet")
            LoadStyleSheet();
        else
            FReader.SkipElement();
    });
}

void TXlsxStylesLoader::LoadStyleSheet() {
    FReader.ReadChildren([&] {
        // The name decides the reader; in the last branch ReadElementXml both keeps the element
        // and moves past it, so an extension list survives the load.
        const std::u16string name = FReader.QualifiedName();
        if (name == u"numFmts")
            LoadNumberFormats();
        else if (name == u"fonts")
            LoadFonts();
        else if (name == u"fills")
            LoadFills();
        else if (name == u"borders")
            LoadBorders();
        else if (name == u"cellStyleXfs")
            LoadXFs(true);
        else if (name == u"cellXfs")
            LoadXFs(false);
        else if (name == u"cellStyles")
            LoadCellStyles();
        else if (name == u"dxfs")
            LoadDifferentialFormats(FGlobals.Xlsx.DifferentialFormats);
        else if (name == u"tableStyles")
            LoadTableStyles(FGlobals.Xlsx.TableStyles, 0);
        else if (name == u"colors")
            LoadColors();
        else
            TFutureStorage::AppendRecord(FGlobals.Xlsx.StylesFutureStorage,
                                         std::make_unique<TFutureStorageRecord>(FReader.ReadElementXml()));
    });
}

void TXlsxStylesLoader::LoadNumberFormats() {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() == u"numFmt") {
            const int id = FReader.GetAttrInt(u"numFmtId", -1);
            // No cell format can name a format without an id: it is not kept.
            if (id >= 0)
                FGlobals.Formats.AddFormat(
                    TFormatRecord::Create(FReader.GetAttrText(u"formatCode"), u"styles", FRecoveringFormats, id));
        }
        // Runs for a numFmt as well: its attributes have been read by now, and the reader still
        // has to leave the element.
        FReader.SkipElement();
    });
}

void TXlsxStylesLoader::LoadFonts() {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() != u"font") {
            FReader.SkipElement();
            return;
        }
        TZvFont font;
        // Set before the properties are read, so a font element that gives no size ends with this
        // value and not with the default of TZvFont.
        font.Size20 = XlsxUnsizedFontSize20;
        TZvApplyFont present;
        ReadXlsxFontProperties(FReader, font, present);
        FGlobals.Fonts.AddFont(TFontRecord::CreateFromFont(font));
    });
}

void TXlsxStylesLoader::LoadFills() {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() != u"fill") {
            FReader.SkipElement();
            return;
        }
        TFillGivenParts given;
        TZvFillPattern fill;
        ReadXlsxFill(FReader, false, given, fill);
        // Appended without a look at the fills already there: the fillId of a format is a position
        // in this list.
        FGlobals.Fills.AppendLoaded(fill);
    });
}

void TXlsxStylesLoader::LoadBorders() {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() != u"border") {
            FReader.SkipElement();
            return;
        }
        TZvBorders borders;
        ReadXlsxBorder(FReader, nullptr, nullptr, borders);
        FGlobals.Borders.AppendLoaded(borders);
    });
}

// Style formats and cell formats share the xf element but go to separate lists; the flag is passed
// down because their apply attributes also differ in default and sense.
void TXlsxStylesLoader::LoadXFs(bool styleFormats) {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() == u"xf")
            LoadXF(styleFormats);
        else
            FReader.SkipElement();
    });
}

void TXlsxStylesLoader::LoadXF(bool styleFormat) {
    // A cell format keeps per group whether it takes the group from its style: the opposite of
    // applying it.
    auto flag = [&](const char16_t *name) {
        // With no applyFont both kinds give true. In a cell format applyFont="1" gives false, the
        // font being its own, and "0" gives true; in a style format the value is taken as it
        // stands.
        return styleFormat ? FReader.GetAttrBool(name, true) : !FReader.GetAttrBool(name, false);
    };
    TLinkedStyle links;
    links.NumberFormat = flag(u"applyNumberFormat");
    links.Font = flag(u"applyFont");
    links.Fill = flag(u"applyFill");
    links.Border = flag(u"applyBorder");
    links.Alignment = flag(u"applyAlignment");
    links.Protection = flag(u"applyProtection");
    // All attributes of the xf are read here, before ReadChildren leaves its start tag. A missing
    // id counts as 0, and a fontId of 4 is stored as 5.
    auto xf = TXFRecord::CreateFromValues(
        ModelFontIndex(FReader.GetAttrInt(u"fontId", 0)), links, FReader.GetAttrBool(u"pivotButton", false), 0, 0, 0,
        FReader.GetAttrBool(u"quotePrefix", false), false, false, false, true, 2, 0,
        FReader.GetAttrInt(u"xfId", 0), styleFormat, FReader.GetAttrInt(u"borderId", 0),
        FReader.GetAttrInt(u"fillId", 0), FReader.GetAttrInt(u"numFmtId", 0));
    // The record exists before its children are read, since alignment and protection write
    // straight into it.
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"alignment")
            ReadAlignment(FReader, *xf);
        else if (name == u"protection")
            ReadProtection(FReader, *xf);
        else
            xf->AddFutureData(std::make_unique<TFutureStorageRecord>(FReader.ReadElementXml()));
    });
    (styleFormat ? FGlobals.StyleXFs : FGlobals.CellXFs).AddRecord(std::move(xf));
}

void TXlsxStylesLoader::LoadCellStyles() {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() != u"cellStyle") {
            FReader.SkipElement();
            return;
        }
        // A style without builtinId or iLevel stores -1 for it, which keeps it apart from a real
        // 0.
        auto style = TStyleRecord::CreateFromXlsx(
            FReader.GetAttrText(u"name"), FReader.GetAttrInt(u"xfId", 0), FReader.GetAttrInt(u"builtinId", -1),
            FReader.GetAttrBool(u"customBuiltin", false), FReader.GetAttrBool(u"hidden", false),
            FReader.GetAttrInt(u"iLevel", -1));
        // No child of a cellStyle is interpreted; each is kept as XML with the style.
        FReader.ReadChildren([&] { style->AddFutureData(std::make_unique<TFutureStorageRecord>(FReader.ReadElementXml())); });
        FGlobals.Styles.AddRecord(std::move(style));
    });
}

void TXlsxStylesLoader::LoadColors() {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"indexedColors")
            LoadIndexedColors();
        else if (name == u"mruColors")
            TFutureStorage::AppendRecord(FGlobals.Xlsx.RecentColors,
                                         std::make_unique<TFutureStorageRecord>(FReader.ReadElementXml()));
        else
            FReader.SkipElement();
    });
}

void TXlsxStylesLoader::LoadIndexedColors() {
    // Entries 0 to 7 are the fixed colours; 8 to 63 are the palette.
    int number = 0;
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() == u"rgbColor") {
            // The ninth rgbColor has number 8 and sets palette entry 0. Entries outside the range
            // are ignored, and a colour without rgb is stored as 0, black.
            if (number >= 8 && number < 8 + PaletteColorCount)
                FGlobals.SetPaletteColor(number - 8, PaletteColorOfArgb(FReader.GetAttrHex(u"rgb", 0)));
            // Ignored entries count too, otherwise the first eight would shift the palette;
            // children with another name do not count.
            ++number;
        }
        FReader.SkipElement();
    });
}

void TXlsxStylesLoader::LoadDifferentialFormats(TDXFRecordList &formats) {
    ReadXlsxDifferentialFormats(FReader, formats);
}

void TXlsxStylesLoader::LoadTableStyles(TXlsxTableStyleRecordList &styles, int dxfOffset) {
    ReadXlsxTableStyles(FReader, styles, dxfOffset);
}

} // namespace sheet
