// The tags that change the sheet around their cell: the deferred deletions, MERGE RANGE, FORMULA,
// REF, AUTO PAGE BREAKS and the image placement tags.
#include <cmath>
#include <map>

#include "sheet/formula/names/NamedRange.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/SheetLimits.h"
#include "sheet/report/engine/TagSections.h"
#include "sheet/report/engine/WaitingRanges.h"

namespace sheet {

namespace {

using namespace tagargs;

// Nothing is deleted while the tag is evaluated. The constructor parses the kind and the range
// once into a prototype, and Evaluate queues a clone of it, so a template cell that is output
// several times queues one deletion per output.
class TSectionDeleteRange : public TOneSectionValue {
public:
    explicit TSectionDeleteRange(const TKeywordTag &tag)
        : TOneSectionValue(tag.InnerText.Text, vtDeleteRange, tag.Font) {
        const auto items = SplitBetween(tag, 2, 2);
        const int kind = ParseBandKind(items[1].Text, tag.InnerText.Text);
        FRangeValue = Value(tag, items[0]);
        FRange = std::make_unique<TDeleteRangeWaitingRange>(kind, 0, 0, FRangeValue.get(), tag.Workbook);
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        // Without a waiting list the tag queues nothing and acts as an ordinary one-section value.
        if (context.WaitingRanges) {
            auto copy = FRange->Clone();
            // Evaluate gets zero-based positions while the waiting range takes one-based ones: row
            // 4, column 2 becomes TagRow 5, TagCol 3. The clone is changed, not the prototype,
            // which has to stay reusable for the next output.
            copy->TagRow = row + 1;
            copy->TagCol = col + 1;
            context.WaitingRanges->Add(std::move(copy));
        }
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
    }

private:
    // Keep this declared before FRange. The prototype is built with a raw pointer to this value,
    // and members are destroyed in reverse order, so the value outlives it.
    std::unique_ptr<TOneCellValue> FRangeValue;
    std::unique_ptr<TDeleteRangeWaitingRange> FRange;
};

// DELETE ROW and DELETE COLUMN: FULL spans the whole sheet, RELATIVE the band's columns (rows).
class TSectionDeleteRowCol : public TOneSectionValue {
public:
    TSectionDeleteRowCol(const TKeywordTag &tag, int valueType)
        : TOneSectionValue(tag.InnerText.Text, valueType, tag.Font) {
        const bool full = ParseDeleteRowColumnMode(tag.InnerText, tag.Arguments, tag.HasArguments);
        TBand *band = tag.Context->Band;
        const bool rows = valueType == vtDeleteRow;
        // The span runs across the deleted line, so a row deletion is limited by the last column
        // and a column deletion by the last row.
        const int max = rows ? ReportMaxCol(tag.Workbook) : ReportMaxRow(tag.Workbook);
        // A relative deletion outside a band has nothing to be relative to and falls back to the
        // full span.
        if (full || !band) {
            FFirst = 1, FLast = max;
        } else {
            FFirst = rows ? band->Left() : band->Top();
            FLast = rows ? band->Right() : band->Bottom();
        }
        // A relative span that happens to cover everything counts as whole too. With 256 columns,
        // a band over 1 to 256 is whole, one over 1 to 255 is not.
        FWhole = FFirst <= 1 && FLast >= max;
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        if (context.WaitingRanges) {
            // The line to delete comes first and the tag's other coordinate last, so row and col
            // swap places between the two calls.
            if (ValueType == vtDeleteRow)
                context.WaitingRanges->Add(
                    std::make_unique<TDeleteRowWaitingRange>(row + 1, FFirst, FLast, FWhole, col + 1));
            else
                context.WaitingRanges->Add(
                    std::make_unique<TDeleteColWaitingRange>(col + 1, FFirst, FLast, FWhole, row + 1));
        }
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
    }

private:
    int FFirst = 1, FLast = 1;
    bool FWhole = true;
};

// A name scoped to the active sheet wins over a global one (scope 0). An empty name is reported as
// not found without a lookup.
bool FindName(TExcelFile &workbook, const std::u16string &name, TXls3DRange &range) {
    return !name.empty() &&
           (workbook.GetNamedRange(name, workbook.ActiveSheet(), range) || workbook.GetNamedRange(name, 0, range));
}

// The range is found in one of two ways. An argument that already names a range is resolved once
// in the constructor; anything else, such as a tag or an address like A1:B2, is kept as a value
// and resolved at each evaluation.
class TSectionMergeRange : public TOneSectionValue {
public:
    explicit TSectionMergeRange(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtMergeRange, tag.Font) {
        const auto items = SplitBetween(tag, 1, 1);
        TXls3DRange range;
        if (tag.Workbook && FindName(*tag.Workbook, StrTrim(items[0].Text), range))
            FRange = TXlsCellRange::Create(range.Top, range.Left, range.Bottom, range.Right);
        else
            FValue = Value(tag, items[0]);
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        if (context.Workbook) {
            // Work on a copy, so that FRange keeps the template position and offsets do not add up
            // over repeated evaluations.
            TXlsCellRange range = FRange;
            if (FValue)
                range = Resolve(*context.Workbook, row, col);
            // Both kinds of range are in template coordinates and move with the cell: rows 2 to 3
            // with a rowOffset of 3 are merged as rows 5 to 6.
            context.Workbook->MergeCells(range.Top + rowOffset, range.Left + colOffset, range.Bottom + rowOffset,
                                         range.Right + colOffset);
        }
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
    }

private:
    TXlsCellRange FRange;
    std::unique_ptr<TOneCellValue> FValue;

    // Turns the evaluated argument into a range. A defined name is tried before an address, so a
    // name wins when the text could be read as both.
    TXlsCellRange Resolve(TExcelFile &workbook, int row, int col) {
        TValueAndXF value;
        value.Workbook = &workbook;
        // The offsets are zero here because Evaluate adds them to the range this method returns.
        FValue->Evaluate(row, col, 0, 0, value, false);
        const std::u16string text = StrTrim(value.Value.Value.ToString());
        TXls3DRange name;
        if (FindName(workbook, text, name))
            return TXlsCellRange::Create(name.Top, name.Left, name.Bottom, name.Right);
        const auto parts = StrSplit(text, u":");
        // One part is a single cell and serves as both corners; A1:B2:C3 has three parts and is an
        // error.
        if (parts.size() < 1 || parts.size() > 2)
            RaiseCoreError(26, {text});
        const TCellAddress first = TCellAddress::CreateFromText(StrTrim(parts[0]));
        const TCellAddress last = parts.size() == 2 ? TCellAddress::CreateFromText(StrTrim(parts[1])) : first;
        return TXlsCellRange::Create(first.Row, first.Col, last.Row, last.Col);
    }
};

// Marks the result as formula text and leaves the evaluation to the base class. The text is not
// parsed as a formula here.
class TSectionFormula : public TOneSectionValue {
public:
    explicit TSectionFormula(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtFormula, tag.Font) {}
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        context.IsFormula = true;
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
    }
};

// Returns false and leaves value untouched for any text other than the two words, so the caller
// can report the text.
bool IsBooleanWord(const std::u16string &text, bool &value) {
    if (StrEqualsByMode(text, u"TRUE", 1))
        value = true;
    else if (StrEqualsByMode(text, u"FALSE", 1))
        value = false;
    else
        return false;
    return true;
}

// Takes one-based coordinates. Row 5, column 3 with only the row absolute gives C$5.
std::u16string CellText(int row, int col, bool rowAbsolute, bool colAbsolute) {
    return (colAbsolute ? u"$" : u"") + ColumnLetters(col) + (rowAbsolute ? u"$" : u"") + IntToString(row);
}

// The number of arguments decides the meaning: two are a row and a column offset from the tag's
// cell, one or three are a range name with optional absolute flags. The result is the address as
// text, not the content of the cell.
class TSectionRef : public TOneSectionValue {
public:
    explicit TSectionRef(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtRef, tag.Font) {
        const auto items = SplitBetween(tag, 1, 3);
        // The items can be indexed up to the maximum even when fewer arguments were given, so
        // their real number is taken from a separate split.
        const int count = tag.HasArguments ? static_cast<int>(Split(tag).size()) : 0;
        if (count == 2) {
            double rows = 0, cols = 0;
            if (!Number(tag, items[0], rows))
                RaiseCoreError(117, {items[0].Text});
            if (!Number(tag, items[1], cols))
                RaiseCoreError(117, {items[1].Text});
            // Fractions round down, also below zero: -1.5 becomes -2, not -1.
            FRowOffset = static_cast<int>(std::floor(rows));
            FColOffset = static_cast<int>(std::floor(cols));
            return;
        }
        FByName = true;
        FName = Text(tag, items[0]);
        if (tag.Workbook)
            for (int i = 1; i <= tag.Workbook->NamedRangeCount(); ++i) {
                const TXlsNamedRange name = tag.Workbook->NamedRangeAt(i);
                if (StrEqualsByMode(name.Name, FName, 1))
                    FCells[name.NameSheetIndex] = {name.RangeSheet, name.Top, name.Left};
            }
        // An unknown name fails when the tag is built, before any output. This includes the case
        // without a workbook, where no names could be gathered.
        if (FCells.empty())
            RaiseCoreError(116, {FName});
        if (count == 3) {
            const std::u16string rowText = StrTrim(items[1].Text), colText = StrTrim(items[2].Text);
            if (!IsBooleanWord(rowText, FRowAbsolute))
                RaiseCoreError(118, {rowText, u"TRUE", u"FALSE"});
            if (!IsBooleanWord(colText, FColAbsolute))
                RaiseCoreError(118, {colText, u"TRUE", u"FALSE"});
        }
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        std::u16string text;
        if (!FByName) {
            // The final 1 converts to one-based. With row 4, rowOffset 0 and a row offset of -1
            // the result is row 4, the line above the tag's own row 5.
            text = CellText(row + rowOffset + FRowOffset + 1, col + colOffset + FColOffset + 1, false, false);
        } else {
            const int active = context.Workbook ? context.Workbook->ActiveSheet() : 0;
            auto it = FCells.find(active);
            // The active sheet's own name comes first, then the global one. A name that exists
            // only in the scope of other sheets is an error here.
            if (it == FCells.end())
                it = FCells.find(0);
            if (it == FCells.end())
                RaiseCoreError(116, {FName});
            const TCell &cell = it->second;
            // An absolute part stays at the template position and a relative one follows the
            // output. For a name at B3 and a rowOffset of 2, an absolute row gives B$3 and a
            // relative one B5.
            text = CellText(FRowAbsolute ? cell.Row : cell.Row + rowOffset,
                            FColAbsolute ? cell.Col : cell.Col + colOffset, FRowAbsolute, FColAbsolute);
            if (context.Workbook && cell.Sheet != active && cell.Sheet > 0) {
                const std::u16string sheet = context.Workbook->SheetNameAt(cell.Sheet);
                // Inside the quotes an apostrophe has to be doubled: a sheet called Year's end
                // gives 'Year''s end'!B3.
                text = (NeedsQuotes(sheet) ? u"'" + StrReplaceAll(sheet, u"'", u"''") + u"'" : sheet) + u"!" + text;
            }
        }
        // The result is filled in directly, without the base Evaluate that the other tags here go
        // through.
        context.Value = TReportValue::FromCellValue(TCellValue::FromText(text));
        context.ValueType = ValueType;
    }

private:
    struct TCell {
        int Sheet, Row, Col;
    };
    bool FByName = false;
    std::u16string FName;
    std::map<int, TCell> FCells; // by the name's sheet scope, 0 for a global name
    bool FRowAbsolute = false, FColAbsolute = false;
    int FRowOffset = 0, FColOffset = 0;
};

class TSectionAutoPageBreaks : public TOneSectionValue {
public:
    explicit TSectionAutoPageBreaks(const TKeywordTag &tag)
        : TOneSectionValue(tag.InnerText.Text, vtAutoPageBreaks, tag.Font) {
        const auto items = SplitBetween(tag, 0, 2);
        // The defaults are 20 and 95. The first percentage may run from 0 to 100, the second from
        // 50 to 100.
        FMinimum = Read(tag, items[0], 20, 0, 143);
        FRealSize = Read(tag, items[1], 95, 50, 144);
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        context.AutoPageBreakMinPercent = FMinimum;
        context.AutoPageBreakRealSizePercent = FRealSize;
    }

private:
    int FMinimum, FRealSize;

    // An empty argument gives the fallback. Other values are cut to whole numbers before the range
    // check, so 100.9 passes as 100 while 49.9 fails against a lower limit of 50.
    static int Read(const TKeywordTag &tag, const TRichString &item, int fallback, int low, int message) {
        const std::u16string text = Text(tag, item);
        if (text.empty())
            return fallback;
        double number = 0;
        if (!Number(tag, item, number))
            RaiseCoreError(message, {text});
        const int value = static_cast<int>(std::trunc(number));
        if (value < low || value > 100)
            RaiseCoreError(message, {text});
        return value;
    }
};

// The context receives a pointer to parameters this object owns. With a computed zoom they are
// replaced at the next Evaluate, so the pointer must be used before then.
class TSectionImgSize : public TOneSectionValue {
public:
    explicit TSectionImgSize(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtImgSize, tag.Font) {
        if (!tag.HasArguments || IsBlank(tag.Arguments)) {
            FStatic = std::make_unique<TImageSizeParams>(0, 0, true);
            return;
        }
        const auto items = SplitBetween(tag, 2, 2);
        double aspect = 0;
        if (!Number(tag, items[1], aspect))
            throw EConvertError(u"\"" + StrTrim(items[1].Text) + u"\" is not a valid floating point value");
        double zoom = 0;
        // Only a whole number is fixed at construction. A tag, an expression or a fraction such as
        // 50.5 is kept as a value and computed at each evaluation.
        if (Number(tag, items[0], zoom) && zoom == std::trunc(zoom))
            FStatic = std::make_unique<TImageSizeParams>(zoom, aspect, false);
        else {
            FZoom = Value(tag, items[0]);
            // Still needed with a computed zoom, since Evaluate reads the aspect mode from it.
            FStatic = std::make_unique<TImageSizeParams>(0, aspect, false);
        }
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        if (!FZoom) {
            context.ImageSize = FStatic.get();
            return;
        }
        // The zoom is evaluated into its own result, so that it does not overwrite the value of
        // the cell.
        TValueAndXF zoom(context.Trace);
        zoom.Workbook = context.Workbook;
        FZoom->Evaluate(row, col, rowOffset, colOffset, zoom);
        FDynamic =
            std::make_unique<TImageSizeParams>(zoom.Value.Value.Resolved().ToNumber(), FStatic->AspectMode, false);
        context.ImageSize = FDynamic.get();
    }

private:
    std::unique_ptr<TImageSizeParams> FStatic, FDynamic;
    std::unique_ptr<TOneCellValue> FZoom;
};

// The word's place among the three (1-based), 0 for an empty text; message with the words otherwise.
int Word(const std::u16string &text, const std::vector<std::u16string> &words, int message) {
    if (text.empty())
        return 0;
    // Counting from 1 keeps 0 free for an argument that was left out: BOTTOM as a row alignment is
    // 3.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (StrEqualsByMode(text, words[i], 1))
            return static_cast<int>(i) + 1;
    // The message reads three words, so callers must pass at least three.
    RaiseCoreError(message, {text, words[0], words[1], words[2]});
}

// Alignments are fixed at construction, while the offsets are stored as values and stay unset when
// blank. The context points into this object, which has to outlive the use of ImagePos.
class TSectionImgPos : public TOneSectionValue {
public:
    explicit TSectionImgPos(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtImgPos, tag.Font) {
        const auto items = SplitBetween(tag, 0, 4);
        FParams.RowAlign = Word(Text(tag, items[0]), {u"TOP", u"CENTER", u"BOTTOM"}, 145);
        FParams.ColAlign = Word(Text(tag, items[1]), {u"LEFT", u"CENTER", u"RIGHT"}, 145);
        if (!IsBlank(items[2]))
            FParams.RowOffset = Value(tag, items[2]);
        if (!IsBlank(items[3]))
            FParams.ColOffset = Value(tag, items[3]);
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        context.ImagePos = &FParams;
    }

private:
    TImagePosParams FParams;
};

// Built like the position tag: the fit modes are fixed at construction, the margins are kept as
// values or left unset, and the context points to parameters owned here.
class TSectionImgFit : public TOneSectionValue {
public:
    explicit TSectionImgFit(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtImgFit, tag.Font) {
        const auto items = SplitBetween(tag, 0, 4);
        FParams.RowFit = Fit(Text(tag, items[0]), u"INROW");
        FParams.ColFit = Fit(Text(tag, items[1]), u"INCOLUMN");
        if (!IsBlank(items[2]))
            FParams.HeightMargin = Value(tag, items[2]);
        if (!IsBlank(items[3]))
            FParams.WidthMargin = Value(tag, items[3]);
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        context.ImageFit = &FParams;
    }

private:
    TImageFitParams FParams;

    // The codes do not follow the order of the checks: an empty text is 3, the axis word 0, DONT
    // SHRINK 1 and DONT GROW 2. Since inWord differs per axis, INCOLUMN is rejected as a row fit.
    static int Fit(const std::u16string &text, const std::u16string &inWord) {
        if (text.empty())
            return 3;
        if (StrEqualsByMode(text, inWord, 1))
            return 0;
        if (StrEqualsByMode(text, u"DONT SHRINK", 1))
            return 1;
        if (StrEqualsByMode(text, u"DONT GROW", 1))
            return 2;
        RaiseCoreError(146, {text, inWord});
    }
};

// Only raises a flag in the context; no image is touched here.
class TSectionImgDelete : public TOneSectionValue {
public:
    explicit TSectionImgDelete(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtImgDelete, tag.Font) {}
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        context.DeleteImage = true;
    }
};

// Serves the classes whose constructor takes just the tag.
template <class T> TSectionFactory Make() {
    return [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> { return std::make_unique<T>(tag); };
}

} // namespace

// Refuses a bracket or a bar outside a string literal before anything is written. ="a[1]" passes,
// while =[Book]Sheet!A1 throws. A doubled quote inside a string flips the state twice and so
// leaves it unchanged. Apostrophes do not count as string marks, so a quoted sheet reference with
// a bracket is refused as well.
void WriteTagFormula(TExcelFile &workbook, int row, int col, int formatIndex, const std::u16string &text) {
    bool inString = false;
    for (char16_t c : text) {
        if (c == u'"')
            inString = !inString;
        else if (!inString && (c == u'[' || c == u'|'))
            throw EZoduVerException(u"The formula \"" + text + u"\" refers to another file or program.");
    }
    // The equals sign is optional in the tag's text: SUM(A1:A3) and =SUM(A1:A3) write the same
    // formula.
    const std::u16string formula = !text.empty() && text.front() == u'=' ? text : u"=" + text;
    workbook.WriteCellValue(row, col, formatIndex, TCellValue::FromFormula(TFormula::Create(formula)));
}

void RegisterSheetSections() {
    RegisterSectionFactory(vtDeleteRange, Make<TSectionDeleteRange>());
    // Row and column deletion share one class that needs the value type as a second argument, so
    // they cannot use Make.
    RegisterSectionFactory(vtDeleteRow, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionDeleteRowCol>(tag, vtDeleteRow);
    });
    RegisterSectionFactory(vtDeleteColumn, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionDeleteRowCol>(tag, vtDeleteColumn);
    });
    RegisterSectionFactory(vtMergeRange, Make<TSectionMergeRange>());
    RegisterSectionFactory(vtFormula, Make<TSectionFormula>());
    RegisterSectionFactory(vtRef, Make<TSectionRef>());
    RegisterSectionFactory(vtAutoPageBreaks, Make<TSectionAutoPageBreaks>());
    RegisterSectionFactory(vtImgSize, Make<TSectionImgSize>());
    RegisterSectionFactory(vtImgPos, Make<TSectionImgPos>());
    RegisterSectionFactory(vtImgFit, Make<TSectionImgFit>());
    RegisterSectionFactory(vtImgDelete, Make<TSectionImgDelete>());
}

} // namespace sheet
