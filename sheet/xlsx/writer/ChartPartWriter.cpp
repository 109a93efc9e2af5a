/*
 * Turns an in-memory chart record into the XML of one chart part, from the chartSpace root down to
 * single points. Control descends from the chart space to the chart, its plot definitions and
 * their series, and then its axes, while small helpers emit one element each into whatever element
 * is open. The open element of the shared writer is thus the state that ties the methods together,
 * and each open needs its matching close. The sequence of calls is part of the output, because the
 * chart schema fixes the order of sibling elements. Formula references are also evaluated against
 * the workbook, so that the values they name can be cached beside the formula text.
 */
#include "sheet/xlsx/writer/ChartPartWriter.h"

#include <cmath>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/formats/records/ZvFormat.h"

namespace sheet {

namespace {

// Neither namespace is declared on the root element. They are declared where an extension or
// alternate content needs them, under the prefixes c14 and c15.
const std::u16string C14Uri = OfficeUri(u"drawing/2007/8/2/chart");
const std::u16string C15Uri = OfficeUri(u"drawing/2012/chart");

// The cells a reference names, by rows, with the number format of each.
struct TEvaluatedRange {
    // Rows and Formats keep the same shape, row for row and cell for cell. Cache indexes both with
    // the same numbers, so whatever adds a value must add a format too, if only an empty one.
    std::vector<std::vector<TCellValue>> Rows;
    std::vector<std::vector<std::u16string>> Formats;
    // More than one area: its rows are no grid, so they never make levels of categories.
    bool Union = false;
    // Stays false for a range with no rows as well as for one with blank cells only; Cache uses it
    // to leave out the whole cache element.
    bool AnyValue() const {
        for (const auto &row : Rows)
            for (const TCellValue &v : row)
                if (!v.IsEmpty())
                    return true;
        return false;
    }
    // Flattens row by row, and the position in the result becomes the idx of the point. A range of
    // 2 rows by 3 columns puts the first cell of its second row at index 3.
    std::vector<TCellValue> Flat() const {
        std::vector<TCellValue> out;
        for (const auto &row : Rows)
            out.insert(out.end(), row.begin(), row.end());
        return out;
    }
    // Must walk in the same order as Flat, since Cache pairs the two results by index.
    std::vector<std::u16string> FlatFormats() const {
        std::vector<std::u16string> out;
        for (const auto &row : Formats)
            out.insert(out.end(), row.begin(), row.end());
        return out;
    }
};

// File text must not depend on the user's locale, so numbers go out in the invariant form.
std::u16string General(double x) { return FloatToTextInvariant(x); }

// The model holds fractions where the file holds whole percents: 1.5 becomes 150. Rounding matters
// because 0.29 * 100 is slightly below 29 in binary, and a bare cast would give 28.
int Percent(double fraction) { return static_cast<int>(std::nearbyint(fraction * 100)); }

} // namespace

// What one chart part is written with: the writer, the drawing writer and the chart's sheet.
class TXlsxChartPartWriter::TContext {
public:
    // W is the drawing writer's own XML writer, so shape and text properties written through
    // Drawing land inside the element that is open here. The context holds only references besides
    // the sheet index and must not outlive the call that made it.
    TContext(TExcelFile &file, TXlsxDrawingWriter &drawing, int sheet, const TPageSettingsWriter &pageSettings)
        : File(file), Drawing(drawing), W(drawing.Writer()), Sheet(sheet), PageSettings(pageSettings) {}

    // The number n picks the user shapes drawing part and the relationship id that points to it.
    void Space(const TXlsxChartSpaceRecord &space, int n);

private:
    // The common form of a chart setting: an element whose single val attribute holds the value.
    void Val(const std::u16string &name, const std::u16string &value) {
        W.OpenElementEx(name, false);
        W.WriteAttrText(u"val", value);
        W.CloseElement();
    }
    void Bool(const std::u16string &name, bool value) { Val(name, value ? u"1" : u"0"); }
    // An unset value writes no element, which is not the same as writing 0: the reader then
    // applies its own default.
    void Bool(const std::u16string &name, const std::optional<bool> &value) {
        if (value)
            Bool(name, *value);
    }
    void Int(const std::u16string &name, std::int64_t value) { Val(name, IntToString(value)); }
    void Double(const std::u16string &name, double value) { Val(name, General(value)); }
    // As with the optional Bool, unset means no element, so a stored 0 stays distinct from no
    // value.
    void Double(const std::u16string &name, const std::optional<double> &value) {
        if (value)
            Double(name, *value);
    }
    // Values beyond the limits are pulled to the nearest one instead of dropped. With limits 2 and
    // 72, 1 is written as 2 and 100 as 72.
    void Clamped(const std::u16string &name, int value, int low, int high) {
        Int(name, std::min(std::max(value, low), high));
    }
    // Takes a fraction, not a percentage: 0.75 is written as 75.
    void Pct(const std::u16string &name, double fraction) { Int(name, Percent(fraction)); }
    // The XML goes into the element open at the time, so the place of the call among its siblings
    // decides where it lands.
    void Kept(const TKeptXml &kept) { W.WriteFutureStorage(kept.get()); }
    // Empty shape properties say nothing: none is written, as none was read.
    void ShapeProps(const TXlsxChartShapePropsPtr &props) {
        // A null pointer is accepted as well, so callers hand over optional properties without
        // testing them.
        if (props && (props->Fill || props->Line || props->Effects))
            Drawing.WriteChartShapeProperties(props->Fill, props->FillVisible, props->Line, props->LineVisible,
                                              props->Effects.get(), false);
    }
    void TextProps(const std::optional<TTxPr> &text) {
        if (text)
            Drawing.WriteTextBodyElement(u"txPr", *text, true);
    }
    // Unlike ShapeProps, the mere presence of the properties counts here: an empty set still gives
    // the element. That is how gridlines or drop lines without formatting of their own stay
    // switched on.
    void ShapeElement(const std::u16string &name, const TXlsxChartShapePropsPtr &props) {
        if (!props)
            return;
        W.OpenElementEx(name, false);
        ShapeProps(props);
        W.CloseElement();
    }

    TEvaluatedRange Evaluate(const TParsedTokenList &tokens);
    std::u16string FormulaText(const TParsedTokenList &tokens);
    void Reference(const std::u16string &kind, const TXlsxChartFormulaRecord &ref, bool multiLevel);
    void Cache(const std::u16string &kind, const TEvaluatedRange &range, bool multiLevel);
    void Point(const std::u16string &kind, std::int64_t index, const TCellValue &value, const std::u16string &format);
    void CategorySource(const std::u16string &name, const TXlsxChartAxDataSource &source);
    void ValueSource(const std::u16string &name, const TXlsxChartNumDataSource &source);
    void StrLiteral(const TXlsxChartStrData &data);
    void NumLiteral(const TXlsxChartNumData &data);
    void Tx(const TXlsxChartTx &tx);
    void Layout(const TOwned<TXlsxChartLayout> &layout, bool always);
    void Title(const TXlsxChartTitle &title);
    void NumFmt(const std::optional<TXlsxChartNumFmt> &format);
    void LabelSettings(const TXlsxChartLabelSettings &settings, bool flagsAlways);
    void Labels(const TXlsxChartDLbls &labels, bool chartLevel, bool pieFamily);
    void Marker(const TXlsxChartMarker &marker);
    void PictureOptions(const TXlsxChartPictureOptions &options);
    void DataPoint(const TXlsxChartDPt &point, bool invertAlways);
    void Trendline(const TXlsxChartTrendline &trendline);
    void ErrorBars(const TXlsxChartErrBars &bars);
    void Series(const TXlsxChartSer &series, int family);
    void Definition(const TXlsxChartDefinition &definition);
    void Axis(const TXlsxChartAxis &axis);
    void Surface(const std::u16string &name, const TXlsxChartSurface &surface);
    void Legend(const TXlsxChartLegend &legend);
    void Chart(const TXlsxChartChartRecord &chart);

    TExcelFile &File;
    TXlsxDrawingWriter &Drawing;
    TOpenXmlWriter &W;
    // Formulas are both evaluated and turned into text relative to this sheet.
    int Sheet;
    // Refers to the callback held by the part writer. It may hold no function, so Space tests it
    // before the call.
    const TPageSettingsWriter &PageSettings;
};

TXlsxChartPartWriter::TXlsxChartPartWriter(TExcelFile &file, TPageSettingsWriter pageSettings)
    : FFile(file), FPageSettings(std::move(pageSettings)) {}

// A chart that is not a TXlsxChartSpaceRecord is still written, as a part made from a default
// record with sheet 1. The shared empty record is const and built once; the context lives for this
// one call.
void TXlsxChartPartWriter::WriteChartSpace(TXlsxDrawingWriter &drawing, const TXlsxChartSpace &chart, int n) {
    static const TXlsxChartSpaceRecord empty;
    const auto *space = dynamic_cast<const TXlsxChartSpaceRecord *>(&chart);
    TContext context(FFile, drawing, space ? space->SheetIndex : 1, FPageSettings);
    context.Space(space ? *space : empty, n);
}

// Gives the text for the f element, which takes a formula without its equals sign. The option asks
// for that form, and a leading sign that is still there is cut: =Sheet1!$A$1:$A$3 becomes
// Sheet1!$A$1:$A$3.
std::u16string TXlsxChartPartWriter::TContext::FormulaText(const TParsedTokenList &tokens) {
    TFormulaTextOptions options;
    options.Sheet = Sheet;
    options.FileText = true;
    options.NoEqualsPrefix = true;
    options.Workbook = &File;
    std::u16string text = FormulaToText(tokens, options);
    return !text.empty() && text[0] == u'=' ? text.substr(1) : text;
}

// Resolves a formula to cells and then reads each cell's value and number format. The result has
// one of five sources: an array, one cell, one or more areas, a block across sheets, or a plain
// value that becomes a grid of one by one.
TEvaluatedRange TXlsxChartPartWriter::TContext::Evaluate(const TParsedTokenList &tokens) {
    TEvaluatedRange out;
    TFormulaValue value;
    try {
        // Series formulas name cells: evaluated as references, not as their values.
        TWorkbookInfo info(&File, Sheet, 0, 0, 1, 1, 0, 0, false);
        TCalcState state;
        // The evaluator is called on a non-const list, while the chart record is const throughout
        // the writing, hence the cast.
        const_cast<TParsedTokenList &>(tokens).EvalFormulaRef(&info, &state, value, 0);
    } catch (const std::exception &) {
        // A formula that throws becomes #N/A and ends in the last branch below as a single point,
        // so one bad reference does not stop the writing of the chart.
        value = TFormulaValue::FromError(ErrNA);
    }
    // Bounds are inclusive and the loops only count upwards, so callers must pass top and left as
    // the smaller ones. Rows are appended to those already there, which lets several areas or
    // sheets build up one result.
    auto add = [&](int sheet, int top, int left, int bottom, int right) {
        for (int row = top; row <= bottom; ++row) {
            auto &values = out.Rows.emplace_back();
            auto &formats = out.Formats.emplace_back();
            for (int col = left; col <= right; ++col) {
                int xf = 0;
                // The read also sets xf, the index used for the format on the next step, so it has
                // to come first.
                values.push_back(File.ReadCellOnSheet(sheet, row, col, xf));
                formats.push_back(File.FormatAt(xf).Format);
            }
        }
    };
    // An array has no cells behind it and so no number formats. Each row still gets as many empty
    // formats as it has values, to keep both grids the same shape.
    if (value.IsArray()) {
        for (const TSingleFormulaValueArray &row : *value.AsArray()) {
            auto &values = out.Rows.emplace_back();
            out.Formats.emplace_back(row.size());
            for (const TSingleFormulaValue &v : row)
                values.push_back(SingleFormulaValueToCellValue(v));
        }
        return out;
    }
    const TSingleFormulaValue single = value.ToSingle();
    // A single cell is its own top left and bottom right corner, giving a grid of one by one.
    if (single.IsCellAddress()) {
        const TAddress &cell = single.Addresses.front();
        add(cell.Sheet, cell.Row, cell.Col, cell.Row, cell.Col);
    } else if (single.IsCellRange()) {
        // A union holds its areas as corner pairs: their points follow one another, area by area.
        const std::vector<TAddress> &corners = single.Addresses;
        // One area takes two corners, so four corners mean two areas. The flag keeps
        // CategorySource from reading their joined rows as one grid.
        out.Union = corners.size() > 2;
        // Steps by whole pairs; the test on i + 1 leaves out a last corner without a partner.
        for (std::size_t i = 0; i + 1 < corners.size(); i += 2) {
            // The two corners may come in either order, so rows and columns are sorted separately.
            // Corners C5 and A2 give rows 2 to 5 and columns A to C. The sheet is that of the
            // first corner.
            const TAddress &first = corners[i], &last = corners[i + 1];
            add(first.Sheet, std::min(first.Row, last.Row), std::min(first.Col, last.Col),
                std::max(first.Row, last.Row), std::max(first.Col, last.Col));
        }
    } else if (single.IsRange3D()) {
        // The same block is read from sheet after sheet and its rows are stacked: a block of one
        // row and two columns on three sheets gives three rows of two. Union stays false here.
        const TXls3DRange range = single.AsRange3D();
        for (int sheet = range.Sheet1; sheet <= range.Sheet2; ++sheet)
            add(sheet, range.Top, range.Left, range.Bottom, range.Right);
    } else {
        // What is left is a constant or an error; it is kept as one value with an empty format.
        out.Rows.push_back({SingleFormulaValueToCellValue(single)});
        out.Formats.push_back({u""});
    }
    return out;
}

// Writes one cached point, or nothing for a blank cell. The index is passed in and not counted
// here, so blanks leave gaps: for 5, blank, 7 the points written have idx 0 and 2.
void TXlsxChartPartWriter::TContext::Point(const std::u16string &kind, std::int64_t index, const TCellValue &value,
                                           const std::u16string &format) {
    if (value.IsEmpty())
        return;
    // The text depends on the cache. A numCache takes the raw number, a text cache the number as
    // its cell format shows it: 0.5 in a cell formatted 0% is written as 0.5 in the one and as 50%
    // in the other. Values that are neither fall to ToString.
    std::u16string text;
    // Errors come first because their code sits in the Number field; they are written as error
    // text in either kind of cache.
    if (value.IsError())
        text = FormulaErrorToText(static_cast<int>(value.Number));
    else if (kind == u"numCache" && (value.IsNumber() || value.IsDateTime() || value.IsBoolean()))
        text = General(value.AsNumber());
    else if (value.IsNumber() || value.IsDateTime())
        text = FormatValueToText(value, format, &File);
    else
        text = value.ToString();
    W.OpenElementEx(u"pt", false);
    W.WriteAttrInt64(u"idx", index);
    W.WriteElementTextEx(u"v", text, true);
    W.CloseElement();
}

// Writes the values of a range as a cache element named by kind. With multiLevel the grid becomes
// several lvl lists, otherwise one flat list of points.
void TXlsxChartPartWriter::TContext::Cache(const std::u16string &kind, const TEvaluatedRange &range, bool multiLevel) {
    // No cache at all is written for a range of blanks. The test also guarantees at least one row,
    // on which the call to front below relies.
    if (!range.AnyValue())
        return;
    W.OpenElementEx(kind, false);
    if (multiLevel) {
        // The points run along the longer side (down the rows when square); the levels across it,
        // the innermost (last) written first.
        const std::size_t rows = range.Rows.size(), cols = range.Rows.front().size();
        // Three rows by two columns run down: three points, with the second column as the first
        // lvl and the first column after it. Two rows by five columns run across: five points,
        // with the second row written first.
        const bool down = rows >= cols;
        const std::size_t count = down ? rows : cols, levels = down ? cols : rows;
        Int(u"ptCount", static_cast<std::int64_t>(count));
        for (std::size_t level = levels; level-- > 0;) {
            W.OpenElementEx(u"lvl", true);
            for (std::size_t j = 0; j < count; ++j) {
                const std::size_t row = down ? j : level, col = down ? level : j;
                // The width was taken from the first row, and a shorter row has no cell at this
                // place.
                if (col < range.Rows[row].size())
                    Point(kind, static_cast<std::int64_t>(j), range.Rows[row][col], range.Formats[row][col]);
            }
            W.CloseElement();
        }
    } else {
        const std::vector<TCellValue> values = range.Flat();
        const std::vector<std::u16string> formats = range.FlatFormats();
        // The first cell speaks for the whole cache, and points carry no format of their own here.
        // An empty format is written as General. The element has to stand before ptCount.
        if (kind == u"numCache" && !formats.empty())
            W.WriteElementTextEx(u"formatCode", formats.front().empty() ? u"General" : formats.front(), true);
        // Counts blank cells too, though Point skips them; the difference tells a reader that
        // there are gaps.
        Int(u"ptCount", static_cast<std::int64_t>(values.size()));
        for (std::size_t j = 0; j < values.size(); ++j)
            Point(kind, static_cast<std::int64_t>(j), values[j], formats[j]);
    }
    W.CloseElement();
}

// Writes the formula and, after it, the values it yields now. For an empty formula the element
// still appears, with an f element that has no text and without a cache.
void TXlsxChartPartWriter::TContext::Reference(const std::u16string &kind, const TXlsxChartFormulaRecord &ref,
                                               bool multiLevel) {
    W.OpenElementEx(kind, false);
    W.OpenElementEx(u"f", false);
    if (!ref.IsEmpty())
        W.WriteTextEx(FormulaText(*ref.Tokens), false);
    W.CloseElement();
    if (!ref.IsEmpty()) {
        // The cache name follows the reference name: numRef gives numCache, strRef gives strCache,
        // and the remaining kind gives the multi-level cache. Point later compares against this
        // name to choose the text form.
        const std::u16string cache =
            kind == u"numRef" ? u"numCache" : kind == u"strRef" ? u"strCache" : u"multiLvlStrCache";
        Cache(cache, Evaluate(*ref.Tokens), multiLevel);
    }
    Kept(ref.Kept);
    W.CloseElement();
}

// The count and the indexes come from the record and are not derived from the list, so a literal
// with gaps is written with the same gaps.
void TXlsxChartPartWriter::TContext::StrLiteral(const TXlsxChartStrData &data) {
    W.OpenElementEx(u"strLit", false);
    Int(u"ptCount", data.PointCount);
    for (const TXlsxChartStrVal &point : data.Points) {
        W.OpenElementEx(u"pt", false);
        W.WriteAttrInt64(u"idx", point.Index);
        W.WriteElementTextEx(u"v", point.Value, true);
        W.CloseElement();
    }
    Kept(data.Kept);
    W.CloseElement();
}

// Like StrLiteral, but with a format code for the list and one for each point.
void TXlsxChartPartWriter::TContext::NumLiteral(const TXlsxChartNumData &data) {
    W.OpenElementEx(u"numLit", false);
    W.WriteElementTextEx(u"formatCode", data.FormatCode, true);
    Int(u"ptCount", data.PointCount);
    for (const TXlsxChartNumVal &point : data.Points) {
        W.OpenElementEx(u"pt", false);
        W.WriteAttrInt64(u"idx", point.Index);
        W.WriteAttrText(u"formatCode", point.FormatCode);
        // The value is written as stored, without a pass through General, so its digits stay as
        // they are.
        W.WriteElementTextEx(u"v", point.Value, false);
        W.CloseElement();
    }
    Kept(data.Kept);
    W.CloseElement();
}

// Literals are written as they stand. A reference is evaluated first, because the element name
// depends on what the cells contain. If there is neither, the element is written with no content.
void TXlsxChartPartWriter::TContext::CategorySource(const std::u16string &name, const TXlsxChartAxDataSource &source) {
    W.OpenElementEx(name, false);
    if (source.Kind == cskStrLit) {
        StrLiteral(source.StrLit);
    } else if (source.Kind == cskNumLit) {
        NumLiteral(source.NumLit);
    } else if (!source.Ref.IsEmpty()) {
        const TEvaluatedRange range = Evaluate(*source.Ref.Tokens);
        // Levels need more than one row and more than one column within one area. A1:B5 qualifies;
        // A1:A5 does not, nor does a union of two blocks.
        const bool multi = !range.Union && range.Rows.size() > 1 && !range.Rows.front().empty() && range.Rows.front().size() > 1;
        // One text, boolean or error cell is enough to turn the reference into strRef. Blanks do
        // not count against numbers, so a wholly blank range is written as numRef, and Cache then
        // leaves its cache out.
        bool numbers = true;
        for (const TCellValue &v : range.Flat())
            numbers = numbers && (v.IsEmpty() || v.IsNumber() || v.IsDateTime());
        Reference(multi ? u"multiLvlStrRef" : numbers ? u"numRef" : u"strRef", source.Ref, multi);
    }
    W.CloseElement();
}

// Unlike categories, values are not looked at to choose a kind: a reference is written as numRef,
// and anything else as a numeric literal.
void TXlsxChartPartWriter::TContext::ValueSource(const std::u16string &name, const TXlsxChartNumDataSource &source) {
    W.OpenElementEx(name, false);
    if (source.IsReference())
        Reference(u"numRef", source.Ref, false);
    else
        NumLiteral(source.NumLit);
    W.CloseElement();
}

// The text is either a reference to a cell, cached as a string, or rich text.
void TXlsxChartPartWriter::TContext::Tx(const TXlsxChartTx &tx) {
    W.OpenElementEx(u"tx", false);
    if (tx.Ref)
        Reference(u"strRef", *tx.Ref, false);
    if (tx.Rich)
        Drawing.WriteTextBodyElement(u"rich", *tx.Rich, true);
    W.CloseElement();
}

// The always flag is passed on inverted as the second argument of the open call. The plot area
// sets it; titles, labels and the legend do not.
void TXlsxChartPartWriter::TContext::Layout(const TOwned<TXlsxChartLayout> &layout, bool always) {
    W.OpenElementEx(u"layout", !always);
    if (layout) {
        if (const TXlsxChartManualLayout *m = layout->Manual.get()) {
            W.OpenElementEx(u"manualLayout", false);
            // Only inner is written; without the element a reader takes the outer target, so false
            // and unset come out alike.
            if (m->InnerTarget && *m->InnerTarget)
                Val(u"layoutTarget", u"inner");
            // Holds pointers to the optionals so that one loop can serve four settings; the order
            // of the table is the order of the elements. Only true is written, as edge, since
            // without the element the factor mode applies.
            const std::pair<const char16_t *, const std::optional<bool> *> modes[] = {
                {u"xMode", &m->XEdge}, {u"yMode", &m->YEdge}, {u"wMode", &m->WEdge}, {u"hMode", &m->HEdge}};
            for (const auto &[modeName, mode] : modes)
                if (*mode && **mode)
                    Val(modeName, u"edge");
            Double(u"x", m->X);
            Double(u"y", m->Y);
            Double(u"w", m->W);
            Double(u"h", m->H);
            Kept(m->Kept);
            W.CloseElement();
        }
        Kept(layout->Kept);
    }
    W.CloseElement();
}

// The schema wants text, layout, overlay, shape and text properties in this order.
void TXlsxChartPartWriter::TContext::Title(const TXlsxChartTitle &title) {
    W.OpenElementEx(u"title", false);
    if (title.Tx)
        Tx(*title.Tx);
    Layout(title.Layout, false);
    Bool(u"overlay", title.Overlay);
    ShapeProps(title.ShapeProps);
    TextProps(title.TextProps);
    Kept(title.Kept);
    W.CloseElement();
}

void TXlsxChartPartWriter::TContext::NumFmt(const std::optional<TXlsxChartNumFmt> &format) {
    // An empty format code is worth writing only when it is linked to the source, because then the
    // link itself is the information.
    if (!format || (format->FormatCode.empty() && !format->SourceLinked))
        return;
    W.OpenElementEx(u"numFmt", false);
    W.WriteAttrTextOrEmpty(u"formatCode", format->FormatCode, false);
    W.WriteAttrBool(u"sourceLinked", format->SourceLinked);
    W.CloseElement();
}

// Shared by the labels of a series, of a whole chart, of a single point and of a pivot format.
// With flagsAlways unset flags are written as 0, otherwise they are left out.
void TXlsxChartPartWriter::TContext::LabelSettings(const TXlsxChartLabelSettings &s, bool flagsAlways) {
    // Indexed by Position. The first entry is a filler for 0, which means no position and is not
    // written.
    static constexpr std::u16string_view Positions[] = {u"",      u"b", u"bestFit", u"ctr", u"inBase",
                                                        u"inEnd", u"l", u"outEnd",  u"r",   u"t"};
    NumFmt(s.NumFmt);
    ShapeProps(s.ShapeProps);
    TextProps(s.TextProps);
    // Position 7 is written as outEnd, while a value outside the table such as 12 or -1 falls back
    // to bestFit.
    if (s.Position != 0)
        Val(u"dLblPos", s.Position > 0 && s.Position < 10 ? std::u16string(Positions[s.Position]) : u"bestFit");
    // The six flags go out in table order, which is the order the schema asks for.
    const std::pair<const char16_t *, const std::optional<bool> *> flags[] = {
        {u"showLegendKey", &s.ShowLegendKey}, {u"showVal", &s.ShowVal},         {u"showCatName", &s.ShowCatName},
        {u"showSerName", &s.ShowSerName},     {u"showPercent", &s.ShowPercent}, {u"showBubbleSize", &s.ShowBubbleSize}};
    for (const auto &[name, flag] : flags)
        if (flagsAlways)
            Bool(name, flag->value_or(false));
        else
            Bool(name, *flag);
    if (!s.Separator.empty())
        W.WriteElementTextEx(u"separator", s.Separator, true);
}

// Writes the labels of single points first and then the settings for the rest. chartLevel tells
// the labels of a whole plot definition from those of a series, and pieFamily decides how leader
// lines are written.
void TXlsxChartPartWriter::TContext::Labels(const TXlsxChartDLbls &labels, bool chartLevel, bool pieFamily) {
    W.OpenElementEx(u"dLbls", false);
    for (const TXlsxChartDLbl &label : labels.Labels) {
        W.OpenElementEx(u"dLbl", false);
        Int(u"idx", label.Index);
        // A deleted label carries nothing but its index, the delete mark and preserved XML.
        if (label.Deleted) {
            Bool(u"delete", true);
        } else {
            Layout(label.Layout, false);
            if (label.Tx)
                Tx(*label.Tx);
            LabelSettings(label.Settings, false);
        }
        Kept(label.Kept);
        W.CloseElement();
    }
    if (labels.Deleted) {
        Bool(u"delete", true);
    } else {
        // Only labels of a whole definition outside the pie family get all six flags spelled out.
        LabelSettings(labels.Settings, chartLevel && !pieFamily);
        // Leader lines are written for pies at both levels and for other families only on a
        // series.
        if (pieFamily || !chartLevel) {
            // For families other than pie, leader lines belong to the c15 extension. The plain
            // element therefore says 0 and the extension says 1, so readers that do not know the
            // extension draw none.
            if (!pieFamily && labels.ShowLeaderLines && *labels.ShowLeaderLines) {
                Bool(u"showLeaderLines", false);
                W.OpenElementEx(u"extLst", false);
                W.OpenElementEx(u"ext", false);
                // A reader recognises the extension by this identifier, so it has to stay exactly
                // as it is.
                W.WriteAttrText(u"uri", u"{CE6537A1-D6FC-4f65-9D91-7224C49458BB}");
                W.WriteAttrPrefixed(u"xmlns", u"c15", C15Uri, u"");
                W.OpenElementPrefixed(u"showLeaderLines", u"c15", false);
                W.WriteAttrText(u"val", u"1");
                W.CloseElement();
                if (labels.LeaderLines) {
                    W.OpenElementPrefixed(u"leaderLines", u"c15", false);
                    ShapeProps(labels.LeaderLines);
                    W.CloseElement();
                }
                W.CloseElement();
                // The ext element is closed by now, so preserved extensions become its siblings
                // inside the same extLst, and no second list is needed.
                Kept(labels.KeptExtensions);
                W.CloseElement();
            } else {
                Bool(u"showLeaderLines", labels.ShowLeaderLines);
                ShapeElement(u"leaderLines", labels.LeaderLines);
            }
        }
    }
    Kept(labels.Kept);
    W.CloseElement();
}

void TXlsxChartPartWriter::TContext::Marker(const TXlsxChartMarker &marker) {
    // Indexed by marker.Symbol with cmsPicture as the upper bound, so the table and the
    // enumeration must stay in step.
    static constexpr std::u16string_view Symbols[] = {u"none",  u"square", u"diamond", u"triangle", u"x",      u"star",
                                                      u"dot",   u"dash",   u"circle",  u"plus",     u"picture"};
    W.OpenElementEx(u"marker", false);
    // Automatic wins over any stored symbol. Symbol 0 and values outside the table are written as
    // none.
    Val(u"symbol", marker.Automatic ? std::u16string(u"auto")
                   : marker.Symbol > 0 && marker.Symbol <= cmsPicture ? std::u16string(Symbols[marker.Symbol])
                                                                      : std::u16string(u"none"));
    // An automatic marker leaves its size to the reader as well; otherwise the size is held within
    // the range from 2 to 72 that the schema allows.
    if (!marker.Automatic)
        Clamped(u"size", marker.Size, 2, 72);
    ShapeProps(marker.ShapeProps);
    Kept(marker.Kept);
    W.CloseElement();
}

void TXlsxChartPartWriter::TContext::PictureOptions(const TXlsxChartPictureOptions &options) {
    W.OpenElementEx(u"pictureOptions", false);
    Bool(u"applyToFront", options.ApplyToFront);
    Bool(u"applyToSides", options.ApplyToSides);
    Bool(u"applyToEnd", options.ApplyToEnd);
    // Format 1 is stack, 2 is stackScale, and any other value becomes stretch.
    Val(u"pictureFormat", options.Format == 1 ? u"stack" : options.Format == 2 ? u"stackScale" : u"stretch");
    // The unit has a meaning only for stackScale; a negative one is raised to 0.
    if (options.Format == 2)
        Double(u"pictureStackUnit", std::max(options.StackUnit, 0.0));
    W.CloseElement();
}

void TXlsxChartPartWriter::TContext::DataPoint(const TXlsxChartDPt &point, bool invertAlways) {
    W.OpenElementEx(u"dPt", false);
    Int(u"idx", point.Index);
    // Bars and bubbles state the flag for each point, as 1 or 0. The other families write it only
    // when true, as an element without val, which the schema reads as true.
    if (invertAlways)
        Bool(u"invertIfNegative", point.InvertIfNegative.value_or(false));
    else if (point.InvertIfNegative.value_or(false)) {
        W.OpenElementEx(u"invertIfNegative", false);
        W.CloseElement();
    }
    if (point.Marker)
        Marker(*point.Marker);
    Bool(u"bubble3D", point.Bubble3D);
    // Tests for presence, not for zero: a point may say 0 to stay in place while the rest of its
    // series is pulled out.
    if (point.Explosion)
        Int(u"explosion", *point.Explosion);
    ShapeProps(point.ShapeProps);
    if (point.PictureOptions)
        PictureOptions(*point.PictureOptions);
    Kept(point.Kept);
    W.CloseElement();
}

void TXlsxChartPartWriter::TContext::Trendline(const TXlsxChartTrendline &t) {
    // Indexed by Type, so 3 is movingAvg and 4 is poly; the tests on those numbers below depend on
    // this order. A type outside 0 to 5 is written as linear.
    static constexpr std::u16string_view Types[] = {u"exp", u"linear", u"log", u"movingAvg", u"poly", u"power"};
    W.OpenElementEx(u"trendline", false);
    if (!t.Name.empty())
        W.WriteElementTextEx(u"name", t.Name, true);
    ShapeProps(t.ShapeProps);
    Val(u"trendlineType", t.Type >= 0 && t.Type <= 5 ? std::u16string(Types[t.Type]) : std::u16string(u"linear"));
    // Only a polynomial has an order, which the schema limits to 2 to 6: a stored 9 is written as
    // 6.
    if (t.Type == 4)
        Clamped(u"order", t.Order, 2, 6);
    // Only a moving average has a period, and one below 2 is raised to 2.
    if (t.Type == 3)
        Int(u"period", std::max(t.Period, 2));
    // A distance of 0 means that the line is not extended, so the element is left out.
    if (t.Forward != 0)
        Double(u"forward", t.Forward);
    if (t.Backward != 0)
        Double(u"backward", t.Backward);
    Double(u"intercept", t.Intercept);
    Bool(u"dispRSqr", t.DisplayRSquared);
    Bool(u"dispEq", t.DisplayEquation);
    if (const TXlsxChartTrendlineLabel *label = t.Label.get()) {
        W.OpenElementEx(u"trendlineLbl", false);
        Layout(label->Layout, false);
        if (label->Tx)
            Tx(*label->Tx);
        NumFmt(label->NumFmt);
        ShapeProps(label->ShapeProps);
        TextProps(label->TextProps);
        Kept(label->Kept);
        W.CloseElement();
    }
    Kept(t.Kept);
    W.CloseElement();
}

// Direction 1 is y and any other value is x. Types outside their tables fall back as well: the bar
// type to both, the value type to fixedVal.
void TXlsxChartPartWriter::TContext::ErrorBars(const TXlsxChartErrBars &b) {
    static constexpr std::u16string_view ValueTypes[] = {u"cust", u"fixedVal", u"percentage", u"stdDev", u"stdErr"};
    W.OpenElementEx(u"errBars", false);
    Val(u"errDir", b.Direction == 1 ? u"y" : u"x");
    Val(u"errBarType", b.BarType == 1 ? u"minus" : b.BarType == 2 ? u"plus" : u"both");
    Val(u"errValType", b.ValueType >= 0 && b.ValueType <= 4 ? std::u16string(ValueTypes[b.ValueType])
                                                           : std::u16string(u"fixedVal"));
    Bool(u"noEndCap", b.NoEndCap);
    // Plus and minus are written whenever they are present, whatever the value type, and each may
    // be a reference or a literal.
    if (b.Plus)
        ValueSource(u"plus", *b.Plus);
    if (b.Minus)
        ValueSource(u"minus", *b.Minus);
    Double(u"val", b.Value);
    ShapeProps(b.ShapeProps);
    Kept(b.Kept);
    W.CloseElement();
}

// Writes what all families share (index, order, name and shape) and then the rest in the order of
// the family's own schema type. The lambdas hold the pieces that recur, and the switch only
// arranges them.
void TXlsxChartPartWriter::TContext::Series(const TXlsxChartSer &s, int family) {
    W.OpenElementEx(u"ser", false);
    Int(u"idx", s.Index);
    Int(u"order", s.Order);
    // A name taken from a cell wins over a literal name. With neither, no tx element is written
    // and the reader names the series itself.
    if (s.Tx && s.Tx->Ref) {
        W.OpenElementEx(u"tx", false);
        Reference(u"strRef", *s.Tx->Ref, false);
        W.CloseElement();
    } else if (!s.TxValue.empty()) {
        W.OpenElementEx(u"tx", false);
        W.WriteElementTextEx(u"v", s.TxValue, true);
        W.CloseElement();
    }
    ShapeProps(s.ShapeProps);
    const bool pie = family == cfPie;
    // The flag is handed to DataPoint and is true for bars and bubbles only.
    auto points = [&](bool invertAlways) {
        for (const TXlsxChartDPt &point : s.Points)
            DataPoint(point, invertAlways);
    };
    auto labels = [&] {
        if (s.Labels)
            Labels(*s.Labels, false, pie);
    };
    // Called only for area, bar, line, stock, scatter and bubble series; pie, radar and surface
    // series have no place for these elements.
    auto errorsAndTrend = [&] {
        if (s.Trendline)
            Trendline(*s.Trendline);
        for (const TXlsxChartErrBars &bars : s.ErrorBars)
            ErrorBars(bars);
    };
    // The data is the same for all families, but scatter and bubble call it xVal and yVal instead
    // of cat and val.
    auto categoriesAndValues = [&](const char16_t *cat, const char16_t *val) {
        if (s.HasCategories)
            CategorySource(cat, s.Categories);
        if (s.HasValues)
            ValueSource(val, s.Values);
    };
    switch (family) {
    case cfArea:
        if (s.PictureOptions)
            PictureOptions(*s.PictureOptions);
        points(false);
        labels();
        errorsAndTrend();
        categoriesAndValues(u"cat", u"val");
        break;
    case cfBar:
        Bool(u"invertIfNegative", s.InvertIfNegative);
        if (s.PictureOptions)
            PictureOptions(*s.PictureOptions);
        points(true);
        labels();
        errorsAndTrend();
        categoriesAndValues(u"cat", u"val");
        // Shape 0 means that the series has no shape of its own; 1 to 5 are named here and
        // anything else is written as box.
        if (s.Shape != 0)
            Val(u"shape", s.Shape == 1   ? u"cone"
                          : s.Shape == 2 ? u"coneToMax"
                          : s.Shape == 3 ? u"cylinder"
                          : s.Shape == 4 ? u"pyramid"
                          : s.Shape == 5 ? u"pyramidToMax"
                                         : u"box");
        break;
    // A stock chart is made of line series, so both share one layout.
    case cfLine:
    case cfStock:
        if (s.Marker)
            Marker(*s.Marker);
        points(false);
        labels();
        errorsAndTrend();
        categoriesAndValues(u"cat", u"val");
        Bool(u"smooth", s.Smooth);
        break;
    case cfPie:
        // Here 0 is the same as no explosion and is left out.
        if (s.Explosion != 0)
            Int(u"explosion", s.Explosion);
        points(false);
        labels();
        categoriesAndValues(u"cat", u"val");
        break;
    case cfRadar:
        if (s.Marker)
            Marker(*s.Marker);
        points(false);
        labels();
        categoriesAndValues(u"cat", u"val");
        break;
    case cfScatter:
        if (s.Marker)
            Marker(*s.Marker);
        points(false);
        labels();
        errorsAndTrend();
        categoriesAndValues(u"xVal", u"yVal");
        Bool(u"smooth", s.Smooth);
        break;
    // Surface series carry only their data: no points, labels, error bars or trendline.
    case cfSurface:
        categoriesAndValues(u"cat", u"val");
        break;
    case cfBubble:
        Bool(u"invertIfNegative", s.InvertIfNegative);
        points(true);
        labels();
        errorsAndTrend();
        categoriesAndValues(u"xVal", u"yVal");
        // Bubble sizes are a third value list beside x and y, and must follow yVal.
        if (s.BubbleSize)
            ValueSource(u"bubbleSize", *s.BubbleSize);
        Bool(u"bubble3D", s.Bubble3D);
        break;
    default:
        break;
    }
    // Both contents share a single extLst, which is opened only if there is something to put in
    // it.
    if (s.InvertedSolidFill || s.KeptExtensions.get()) {
        W.OpenElementEx(u"extLst", false);
        if (s.InvertedSolidFill) {
            W.OpenElementEx(u"ext", false);
            W.WriteAttrText(u"uri", u"{6F2FDCE9-48DA-4B69-8628-5D25D57E5C99}");
            // The c14 prefix is declared on the ext element itself, because the root does not
            // declare it.
            W.WriteAttrPrefixed(u"xmlns", u"c14", C14Uri, u"");
            W.OpenElementPrefixed(u"invertSolidFillFmt", u"c14", false);
            W.OpenElementPrefixed(u"spPr", u"c14", false);
            {
                // Fill elements belong to the main drawing namespace, so the prefix changes to a
                // for this one call. The inner braces end the change as soon as the fill is
                // written.
                TPrefixScope prefix(W, u"a");
                Drawing.WriteFill(s.InvertedSolidFill->Fill.get(), s.InvertedSolidFill->FillVisible);
            }
            W.CloseElement();
            W.CloseElement();
            W.CloseElement();
        }
        Kept(s.KeptExtensions);
        W.CloseElement();
    }
    Kept(s.Kept);
    W.CloseElement();
}

// Writes one chart group of the plot area. A first switch picks the element name; a second one
// writes the content in the order that the schema sets for that element.
void TXlsxChartPartWriter::TContext::Definition(const TXlsxChartDefinition &d) {
    std::u16string name;
    switch (d.Type) {
    case cfArea:
        name = d.Class3D ? u"area3DChart" : u"areaChart";
        break;
    case cfBar:
        name = d.Class3D ? u"bar3DChart" : u"barChart";
        break;
    case cfLine:
        name = d.Class3D ? u"line3DChart" : u"lineChart";
        break;
    case cfPie:
        // PieClass 1 is a 3-D pie, 2 a doughnut, 3 a pie with a second plot, and any other value a
        // plain pie.
        name = d.PieClass == 1 ? u"pie3DChart" : d.PieClass == 2 ? u"doughnutChart" : d.PieClass == 3 ? u"ofPieChart"
                                                                                                      : u"pieChart";
        break;
    case cfRadar:
        name = u"radarChart";
        break;
    case cfScatter:
        name = u"scatterChart";
        break;
    case cfSurface:
        name = d.Class3D ? u"surface3DChart" : u"surfaceChart";
        break;
    case cfStock:
        name = u"stockChart";
        break;
    case cfBubble:
        name = u"bubbleChart";
        break;
    default:
        // An unknown type is refused here, before any element has been opened for it.
        RaiseCoreError(0);
    }
    const bool bar2D = d.Type == cfBar && !d.Class3D;
    // The name standard is not used for flat bars, so it turns into clustered there, while 3-D
    // bars keep it. Without a known grouping bars fall to clustered and the other types to
    // standard.
    auto grouping = [&] {
        std::u16string g = d.Grouping == cgStacked          ? u"stacked"
                           : d.Grouping == cgPercentStacked ? u"percentStacked"
                           : d.Grouping == cgStandard       ? (bar2D ? u"clustered" : u"standard")
                           : d.Type == cfBar                ? u"clustered"
                                                            : u"standard";
        Val(u"grouping", g);
    };
    auto series = [&] {
        for (const TXlsxChartSer &s : d.Series)
            Series(s, d.Type);
    };
    auto labels = [&] {
        if (d.Labels)
            Labels(*d.Labels, true, d.Type == cfPie);
    };
    // These ids must match the axId values that Axis writes, since they tie a group to its axes.
    // Pies have no axes and do not call this.
    auto axes = [&] {
        for (std::int64_t id : d.AxisIds)
            Int(u"axId", id);
    };
    // 150 percent is what a reader assumes without the element, so it is left out. The tolerance
    // lets a value that is off only by floating point noise still count as 1.5.
    auto gapDepth = [&] {
        if (std::fabs(d.GapDepth - 1.5) > 1e-12)
            Pct(u"gapDepth", d.GapDepth);
    };
    // Used by flat line charts and stock charts. Missing up or down bars are left out one by one
    // by ShapeElement.
    auto upDown = [&] {
        if (!d.UpDownBars)
            return;
        W.OpenElementEx(u"upDownBars", false);
        Pct(u"gapWidth", d.UpDownBars->GapWidth);
        ShapeElement(u"upBars", d.UpDownBars->UpBars);
        ShapeElement(u"downBars", d.UpDownBars->DownBars);
        Kept(d.UpDownBars->Kept);
        W.CloseElement();
    };
    W.OpenElementEx(name, false);
    switch (d.Type) {
    case cfArea:
        grouping();
        Bool(u"varyColors", d.VaryColors);
        series();
        labels();
        ShapeElement(u"dropLines", d.DropLines);
        if (d.Class3D)
            gapDepth();
        axes();
        break;
    case cfBar:
        Val(u"barDir", d.ColumnDirection ? u"col" : u"bar");
        grouping();
        Bool(u"varyColors", d.VaryColors);
        series();
        labels();
        Pct(u"gapWidth", d.GapWidth);
        // Only 3-D bars have a depth and a shape for the whole group; only flat bars have an
        // overlap and series lines.
        if (d.Class3D) {
            gapDepth();
            Val(u"shape", d.BarShape == 1   ? u"cone"
                          : d.BarShape == 2 ? u"coneToMax"
                          : d.BarShape == 3 ? u"cylinder"
                          : d.BarShape == 4 ? u"pyramid"
                          : d.BarShape == 5 ? u"pyramidToMax"
                                            : u"box");
        } else {
            // The overlap may be negative to set bars apart: -0.25 is written as -25.
            if (d.Overlap != 0)
                Pct(u"overlap", d.Overlap);
            for (const TXlsxChartShapePropsPtr &lines : d.SeriesLines)
                ShapeElement(u"serLines", lines);
        }
        axes();
        break;
    case cfLine:
        grouping();
        Bool(u"varyColors", d.VaryColors);
        series();
        labels();
        ShapeElement(u"dropLines", d.DropLines);
        if (d.Class3D) {
            gapDepth();
        } else {
            // High-low lines, up/down bars and the marker switch exist for flat line charts only.
            ShapeElement(u"hiLowLines", d.HiLowLines);
            upDown();
            if (d.Marker)
                Bool(u"marker", true);
            Bool(u"smooth", d.Smooth);
        }
        axes();
        break;
    case cfPie:
        if (d.PieClass == 3)
            Val(u"ofPieType", d.OfPieBar ? u"bar" : u"pie");
        Bool(u"varyColors", d.VaryColors);
        series();
        labels();
        // Only the plain pie and the doughnut can be turned by a first slice angle; it is clamped
        // to 0 to 360 and not wrapped, so 400 becomes 360.
        if (d.PieClass == 0 || d.PieClass == 2)
            Clamped(u"firstSliceAng", d.FirstSliceAngle, 0, 360);
        if (d.PieClass == 2)
            Pct(u"holeSize", d.HoleSize);
        if (d.PieClass == 3) {
            Pct(u"gapWidth", d.GapWidth);
            // Split type 0 is unset and writes nothing. In the list below 1 is cust, 2 percent, 3
            // pos, and the rest val.
            if (d.SplitType != 0)
                Val(u"splitType", d.SplitType == 1 ? u"cust" : d.SplitType == 2 ? u"percent"
                                                           : d.SplitType == 3 ? u"pos"
                                                                              : u"val");
            // A custom split lists the points of the second plot one by one, while the types 2 to
            // 4 are described by a single position. With type 0 neither is written.
            if (d.SplitType == 1 && !d.SecondPiePoints.empty()) {
                W.OpenElementEx(u"custSplit", false);
                for (std::int64_t point : d.SecondPiePoints)
                    Int(u"secondPiePt", point);
                W.CloseElement();
            } else if (d.SplitType >= 2 && d.SplitType <= 4) {
                Double(u"splitPos", d.SplitPos);
            }
            Pct(u"secondPieSize", d.SecondPieSize);
            for (const TXlsxChartShapePropsPtr &lines : d.SeriesLines)
                ShapeElement(u"serLines", lines);
        }
        break;
    case cfRadar:
        Val(u"radarStyle", d.RadarStyle);
        Bool(u"varyColors", d.VaryColors);
        series();
        labels();
        axes();
        break;
    case cfScatter:
        Val(u"scatterStyle", d.ScatterStyle);
        Bool(u"varyColors", d.VaryColors);
        series();
        labels();
        axes();
        break;
    case cfSurface:
        Bool(u"wireframe", d.Wireframe);
        series();
        // The wrapper element appears only if there are bands to put in it.
        if (!d.BandFormats.empty()) {
            W.OpenElementEx(u"bandFmts", false);
            for (const TXlsxChartBandFmt &band : d.BandFormats) {
                W.OpenElementEx(u"bandFmt", false);
                Int(u"idx", band.Index);
                ShapeProps(band.ShapeProps);
                W.CloseElement();
            }
            W.CloseElement();
        }
        axes();
        break;
    case cfStock:
        series();
        labels();
        ShapeElement(u"dropLines", d.DropLines);
        ShapeElement(u"hiLowLines", d.HiLowLines);
        upDown();
        axes();
        break;
    case cfBubble:
        Bool(u"varyColors", d.VaryColors);
        series();
        labels();
        Bool(u"bubble3D", d.Bubble3D);
        Pct(u"bubbleScale", d.BubbleScale);
        Bool(u"showNegBubbles", d.ShowNegativeBubbles);
        // 0 leaves the choice to the reader; 1 stands for the width of the bubble and other values
        // for its area.
        if (d.SizeRepresents != 0)
            Val(u"sizeRepresents", d.SizeRepresents == 1 ? u"w" : u"area");
        axes();
        break;
    default:
        break;
    }
    Kept(d.Kept);
    W.CloseElement();
}

// Writes the part that all axes share first and the settings of the axis kind last, as the schema
// orders them.
void TXlsxChartPartWriter::TContext::Axis(const TXlsxChartAxis &a) {
    static constexpr std::u16string_view Kinds[] = {u"valAx", u"catAx", u"dateAx", u"serAx"};
    static constexpr std::u16string_view Ticks[] = {u"none", u"in", u"out"};
    static constexpr std::u16string_view TickLabels[] = {u"none", u"low", u"high"};
    static constexpr std::u16string_view Units[] = {u"",         u"hundreds",         u"thousands",
                                                    u"tenThousands", u"hundredThousands", u"millions",
                                                    u"tenMillions",  u"hundredMillions",  u"billions",
                                                    u"trillions"};
    // Kind indexes the table of element names without another check, so it is tested before the
    // first element is opened.
    if (a.Kind < 0 || a.Kind > 3)
        RaiseCoreError(0);
    // BuiltIn indexes the ten entries of Units, of which 9 is the last, and the highest
    // CrossesKind with a meaning is 4.
    if (a.CrossesKind > 4 || (a.DisplayUnits && a.DisplayUnits->BuiltIn > 9))
        RaiseCoreError(0);
    // Maps 0, 1 and 2 to none, in and out; any other mark is written as cross.
    auto tick = [&](int mark) {
        return mark >= 0 && mark <= 2 ? std::u16string(Ticks[mark]) : std::u16string(u"cross");
    };
    // An unset unit is left out, while 0 and unknown numbers are written as days.
    auto timeUnit = [&](const std::u16string &name, const std::optional<int> &unit) {
        if (unit)
            Val(name, *unit == 1 ? u"months" : *unit == 2 ? u"years" : u"days");
    };
    W.OpenElementEx(std::u16string(Kinds[a.Kind]), false);
    Int(u"axId", a.Id);
    W.OpenElementEx(u"scaling", false);
    // The schema allows logarithm bases from 2 to 1000. A base outside that range is dropped,
    // which leaves the axis linear.
    if (a.LogBase && *a.LogBase >= 2 && *a.LogBase <= 1000)
        Double(u"logBase", *a.LogBase);
    Val(u"orientation", a.MaxMin ? u"maxMin" : u"minMax");
    // The maximum goes before the minimum because the schema has them in that order.
    Double(u"max", a.Max);
    Double(u"min", a.Min);
    Kept(a.ScalingKept);
    W.CloseElement();
    Bool(u"delete", a.Deleted);
    Val(u"axPos", a.Position == 1 ? u"t" : a.Position == 2 ? u"r" : a.Position == 3 ? u"b" : u"l");
    ShapeElement(u"majorGridlines", a.MajorGridlines);
    ShapeElement(u"minorGridlines", a.MinorGridlines);
    if (a.Title)
        Title(*a.Title);
    NumFmt(a.NumFmt);
    Val(u"majorTickMark", tick(a.MajorTickMark));
    Val(u"minorTickMark", tick(a.MinorTickMark));
    Val(u"tickLblPos", a.TickLabelPosition >= 0 && a.TickLabelPosition <= 2
                           ? std::u16string(TickLabels[a.TickLabelPosition])
                           : std::u16string(u"nextTo"));
    ShapeProps(a.ShapeProps);
    TextProps(a.TextProps);
    Int(u"crossAx", a.CrossAxisId);
    // An axis crosses either at a number or at a named place, and the file can hold only one of
    // the two. Kind 1 gives the number, 2 to 4 a name, and 0 writes neither.
    if (a.CrossesKind == 1)
        Double(u"crossesAt", a.CrossesAt);
    else if (a.CrossesKind != 0)
        Val(u"crosses", a.CrossesKind == 2 ? u"autoZero" : a.CrossesKind == 3 ? u"max" : u"min");
    switch (a.Kind) {
    case cakValue:
        Val(u"crossBetween", a.CrossBetweenMidCat ? u"midCat" : u"between");
        // A step of zero or less cannot divide an axis; it is left out, and the reader picks one
        // itself.
        if (a.MajorUnit && *a.MajorUnit > 0)
            Double(u"majorUnit", *a.MajorUnit);
        if (a.MinorUnit && *a.MinorUnit > 0)
            Double(u"minorUnit", *a.MinorUnit);
        if (const auto *units = a.DisplayUnits.get()) {
            W.OpenElementEx(u"dispUnits", false);
            // 0 means a divisor of the user's own; 1 to 9 pick a name from Units, so 3 is written
            // as tenThousands.
            if (units->BuiltIn == 0)
                Double(u"custUnit", units->Custom);
            else
                Val(u"builtInUnit", std::u16string(Units[units->BuiltIn]));
            if (const TXlsxChartTitle *label = units->Label.get()) {
                // The label is stored as a title but written by hand and not through Title, as
                // this element has another name and no overlay setting.
                W.OpenElementEx(u"dispUnitsLbl", false);
                Layout(label->Layout, false);
                if (label->Tx)
                    Tx(*label->Tx);
                ShapeProps(label->ShapeProps);
                TextProps(label->TextProps);
                W.CloseElement();
            }
            Kept(units->Kept);
            W.CloseElement();
        }
        break;
    case cakCategory:
        Bool(u"auto", a.Auto);
        Val(u"lblAlgn", a.LabelAlign == 1 ? u"l" : a.LabelAlign == 2 ? u"r" : u"ctr");
        // The offset is held as a fraction: 1.0 is written as 100.
        Pct(u"lblOffset", a.LabelOffset);
        // Skips of 0 or less mean that the reader decides, so nothing is written.
        if (a.TickLabelSkip > 0)
            Int(u"tickLblSkip", a.TickLabelSkip);
        if (a.TickMarkSkip > 0)
            Int(u"tickMarkSkip", a.TickMarkSkip);
        Bool(u"noMultiLvlLbl", a.NoMultiLevelLabels);
        break;
    case cakDate:
        Bool(u"auto", a.Auto);
        Pct(u"lblOffset", a.LabelOffset);
        // Each step is followed by its own time unit, and the base unit comes before both; the
        // schema fixes this sequence.
        timeUnit(u"baseTimeUnit", a.BaseTimeUnit);
        if (a.MajorUnit && *a.MajorUnit > 0)
            Double(u"majorUnit", *a.MajorUnit);
        timeUnit(u"majorTimeUnit", a.MajorTimeUnit);
        if (a.MinorUnit && *a.MinorUnit > 0)
            Double(u"minorUnit", *a.MinorUnit);
        timeUnit(u"minorTimeUnit", a.MinorTimeUnit);
        break;
    case cakSeries:
        if (a.TickLabelSkip > 0)
            Int(u"tickLblSkip", a.TickLabelSkip);
        if (a.TickMarkSkip > 0)
            Int(u"tickMarkSkip", a.TickMarkSkip);
        break;
    default:
        break;
    }
    Kept(a.Kept);
    W.CloseElement();
}

// Serves the floor and the two walls of a 3-D chart, which differ only in the element name.
void TXlsxChartPartWriter::TContext::Surface(const std::u16string &name, const TXlsxChartSurface &surface) {
    W.OpenElementEx(name, false);
    Double(u"thickness", surface.Thickness);
    ShapeProps(surface.ShapeProps);
    if (surface.PictureOptions)
        PictureOptions(*surface.PictureOptions);
    Kept(surface.Kept);
    W.CloseElement();
}

void TXlsxChartPartWriter::TContext::Legend(const TXlsxChartLegend &legend) {
    W.OpenElementEx(u"legend", false);
    // Position 3 and unknown values are written as r.
    Val(u"legendPos", legend.Position == 0   ? u"b"
                      : legend.Position == 1 ? u"tr"
                      : legend.Position == 2 ? u"t"
                      : legend.Position == 4 ? u"l"
                                             : u"r");
    for (const TXlsxChartLegendEntry &entry : legend.Entries) {
        W.OpenElementEx(u"legendEntry", false);
        Int(u"idx", entry.Index);
        // An entry is either hidden or given text properties of its own, not both.
        if (entry.Deleted)
            Bool(u"delete", true);
        else
            TextProps(entry.TextProps);
        Kept(entry.Kept);
        W.CloseElement();
    }
    Layout(legend.Layout, false);
    Bool(u"overlay", legend.Overlay);
    ShapeProps(legend.ShapeProps);
    TextProps(legend.TextProps);
    Kept(legend.Kept);
    W.CloseElement();
}

// Writes title, pivot formats, 3-D view, floor and walls, plot area and legend in schema order,
// followed by the settings for hidden cells and blanks.
void TXlsxChartPartWriter::TContext::Chart(const TXlsxChartChartRecord &c) {
    W.OpenElementEx(u"chart", false);
    if (c.Title)
        Title(*c.Title);
    Bool(u"autoTitleDeleted", c.AutoTitleDeleted);
    if (!c.PivotFormats.empty()) {
        W.OpenElementEx(u"pivotFmts", false);
        for (const TXlsxChartPivotFmt &format : c.PivotFormats) {
            W.OpenElementEx(u"pivotFmt", false);
            Int(u"idx", format.Index);
            ShapeProps(format.ShapeProps);
            TextProps(format.TextProps);
            if (format.Marker)
                Marker(*format.Marker);
            // The label of a pivot format takes only its index and settings; the layout and text
            // that Labels would write are left out.
            if (format.Label) {
                TXlsxChartDLbls one;
                W.OpenElementEx(u"dLbl", false);
                Int(u"idx", format.Label->Index);
                LabelSettings(format.Label->Settings, false);
                Kept(format.Label->Kept);
                W.CloseElement();
            }
            Kept(format.Kept);
            W.CloseElement();
        }
        W.CloseElement();
    }
    if (const TXlsxChartView3D *v = c.View3D.get()) {
        W.OpenElementEx(u"view3D", false);
        // The rotation and perspective values are clamped to the limits of the schema: a rotX of
        // 120 is written as 90.
        if (v->RotX)
            Clamped(u"rotX", *v->RotX, -90, 90);
        // A height of 0 means that none is set; 0.5 is written as 50. The depth below works in the
        // same way.
        if (v->HeightPercent != 0)
            Pct(u"hPercent", v->HeightPercent);
        if (v->RotY)
            Clamped(u"rotY", *v->RotY, 0, 360);
        if (v->DepthPercent != 0)
            Pct(u"depthPercent", v->DepthPercent);
        Bool(u"rAngAx", v->RightAngleAxes);
        // 30 is what a reader assumes without the element, so it is left out like an unset value.
        if (v->Perspective && *v->Perspective != 30)
            Clamped(u"perspective", *v->Perspective, 0, 240);
        Kept(v->Kept);
        W.CloseElement();
    }
    if (c.Floor)
        Surface(u"floor", *c.Floor);
    if (c.SideWall)
        Surface(u"sideWall", *c.SideWall);
    if (c.BackWall)
        Surface(u"backWall", *c.BackWall);
    if (const TXlsxChartPlotArea *plot = c.PlotArea.get()) {
        W.OpenElementEx(u"plotArea", false);
        // The plot area is the one caller that asks for its layout element in any case, even when
        // the layout pointer is null.
        Layout(plot->Layout, true);
        // The chart groups must come before the axes, although they refer to them: the link goes
        // by axis id and not by position.
        for (const TXlsxChartDefinition &definition : plot->Definitions)
            Definition(definition);
        for (const TXlsxChartAxis &axis : plot->Axes)
            Axis(axis);
        if (const TXlsxChartDTable *table = plot->DataTable.get()) {
            W.OpenElementEx(u"dTable", false);
            Bool(u"showHorzBorder", table->ShowHorzBorder);
            Bool(u"showVertBorder", table->ShowVertBorder);
            Bool(u"showOutline", table->ShowOutline);
            Bool(u"showKeys", table->ShowKeys);
            ShapeProps(table->ShapeProps);
            TextProps(table->TextProps);
            Kept(table->Kept);
            W.CloseElement();
        }
        ShapeProps(plot->ShapeProps);
        Kept(plot->Kept);
        W.CloseElement();
    }
    if (c.Legend)
        Legend(*c.Legend);
    Bool(u"plotVisOnly", c.PlotVisibleOnly);
    // 0 is gap and 2 is span; 1 and any other value are written as zero.
    Val(u"dispBlanksAs", c.DisplayBlanksAs == 0 ? u"gap" : c.DisplayBlanksAs == 2 ? u"span" : u"zero");
    Bool(u"showDLblsOverMax", c.ShowLabelsOverMax);
    Kept(c.Kept);
    W.CloseElement();
}

// Writes the root element with everything in it. The number n is needed only if the chart has user
// shapes.
void TXlsxChartPartWriter::TContext::Space(const TXlsxChartSpaceRecord &space, int n) {
    const TOpenXmlNamespaces &ns = W.Namespaces();
    W.WriteStartRootNs(u"chartSpace", u"c", ns.Uri(TOfficeNamespace::Chart));
    // The prefixes a and r are declared once on the root, so that elements deeper in the part can
    // use them without declaring them again.
    W.WriteAttrPrefixed(u"xmlns", u"a", ns.DrawingMainNamespace(), u"");
    W.WriteAttrPrefixed(u"xmlns", u"r", ns.RelationshipsNamespace(), u"");
    {
        // Elements opened without a prefix of their own get c for as long as this object lives;
        // the block ends that before the root is closed.
        TPrefixScope prefix(W, u"c");
        Bool(u"date1904", space.Date1904);
        if (!space.Language.empty())
            Val(u"lang", space.Language);
        Bool(u"roundedCorners", space.RoundedCorners);
        // Styles from 100 on exist only in the c14 extension and are written twice. Style 102 goes
        // as c14:style 102 into the Choice and as style 2 into the Fallback, which is read by
        // programs that do not know c14.
        if (space.Style < 100) {
            Int(u"style", space.Style);
        } else {
            W.OpenAlternateContent();
            W.OpenChoice(u"c14", C14Uri);
            W.OpenElementPrefixed(u"style", u"c14", false);
            W.WriteAttrInt(u"val", space.Style);
            W.CloseElement();
            W.CloseElement();
            W.OpenElementNs(u"Fallback", MarkupCompatibilityPrefix, TransitionalUri(u"markup-compatibility/2006"), false);
            Int(u"style", space.Style - 100);
            W.CloseElement();
            W.CloseElement();
        }
        if (space.ColorMapOverride) {
            // The attribute names in the order of the stored override, which are paired by index.
            static constexpr std::u16string_view Slots[] = {u"bg1",     u"tx1",     u"bg2",     u"tx2",
                                                            u"accent1", u"accent2", u"accent3", u"accent4",
                                                            u"accent5", u"accent6", u"hlink",   u"folHlink"};
            W.OpenElementEx(u"clrMapOvr", false);
            // Stops at the shorter of the two lists, so an override with too few entries writes
            // only the slots it has.
            for (std::size_t i = 0; i < std::size(Slots) && i < space.ColorMapOverride->size(); ++i)
                W.WriteAttrText(std::u16string(Slots[i]), (*space.ColorMapOverride)[i]);
            Kept(space.ColorMapKept);
            W.CloseElement();
        }
        if (const auto *pivot = space.PivotSource.get()) {
            W.OpenElementEx(u"pivotSource", false);
            W.WriteElementTextEx(u"name", pivot->Name, true);
            Int(u"fmtId", pivot->FormatId);
            Kept(pivot->Kept);
            W.CloseElement();
        }
        if (space.Protection) {
            W.OpenElementEx(u"protection", false);
            Bool(u"chartObject", space.Protection->ChartObject);
            Bool(u"data", space.Protection->Data);
            Bool(u"formatting", space.Protection->Formatting);
            Bool(u"selection", space.Protection->Selection);
            Bool(u"userInterface", space.Protection->UserInterface);
            W.CloseElement();
        }
        if (space.Chart)
            Chart(*space.Chart);
        ShapeProps(space.ShapeProps);
        TextProps(space.TextProps);
        // Print settings need both the page setup from the chart and the callback that knows how
        // to write it; if either is missing, the element is left out.
        if (space.PageSetup && PageSettings) {
            W.OpenElementEx(u"printSettings", true);
            PageSettings(W, *space.PageSetup);
            W.CloseElement();
        }
        if (!space.UserShapes.empty()) {
            // The relationship and the r:id of the element below are both built from n and must
            // agree, or the chart would lose its user shapes. The target path is relative to the
            // chart part being written.
            W.AddRelationshipFromCurrent(MakeRelativePath(W.CurrentPartName(), ChartDrawingPartName(n)), 0,
                                         W.RelationshipId(n), ns.Uri(TOfficeNamespace::ChartUserShapesRel));
            W.OpenElementEx(u"userShapes", false);
            W.WriteAttrRelId(u"id", n);
            W.CloseElement();
        }
        Kept(space.Kept);
    }
    W.WriteEndRoot();
}

} // namespace sheet
