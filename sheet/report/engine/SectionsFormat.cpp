// The formatting and sizing tags: FORMAT CELL, FORMAT RANGE, HTML, ROW HEIGHT, COLUMN WIDTH and
// AUTOFIT SETTINGS.
#include <cmath>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/TagSections.h"
#include "sheet/report/engine/WaitingRanges.h"
#include "sheet/report/engine/ZoduVerReport.h"

namespace sheet {

namespace {

using namespace tagargs;

// FORMAT CELL and FORMAT RANGE: the format request goes to the report run's list of the cell or
// of ranges, which applies it once the place is known.
class TSectionFormatRangeBase : public TOneSectionValue {
public:
    // The index first is where the format name stands: 1 for FORMAT RANGE, whose argument 0 is the
    // range, and 0 for FORMAT CELL. Arguments after the name become parameters in order. A range
    // tag with four arguments thus has the range in items[0], the name in items[1] and parameters
    // in items[2] and items[3].
    TSectionFormatRangeBase(const TKeywordTag &tag, int valueType, bool withRange)
        : TOneSectionValue(tag.InnerText.Text, valueType, tag.Font) {
        auto items = Split(tag);
        const std::size_t first = withRange ? 1 : 0;
        if (items.size() < first + 1)
            RaiseCoreError(31, {tag.InnerText.Text});
        if (withRange)
            FRangeValue = Value(tag, items[0]);
        FName = Value(tag, items[first]);
        // FParameters owns the values, and this vector carries plain pointers to them in the same
        // order. Growing FParameters moves the unique_ptrs but not the values behind them, so
        // pointers taken earlier stay valid.
        std::vector<TOneCellValue *> parameters;
        for (std::size_t i = first + 1; i < items.size(); ++i) {
            FParameters.push_back(Value(tag, items[i]));
            parameters.push_back(FParameters.back().get());
        }
        TZoduVerReport *report = tag.Context->Report;
        // Built once per section with the position 0, 0; Evaluate fills in the real one at each
        // output. FORMAT CELL passes a null range value. The report is dereferenced here, so these
        // two tags can only be parsed with one.
        FRange = std::make_unique<TFormatRange>(0, 0, FRangeValue.get(), tag.Workbook,
                                                TAllFormatList{report->ConfigFormats.get(), &report->UserFormats},
                                                FName.get(), std::move(parameters));
    }
    // A missing list drops the request without an error. The zero-based template position is
    // stored one-based and without the offsets: row 4, col 0 gives TagRow 5 and TagCol 1. FRange
    // is reused for each output, so the position must be set before Add.
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TFormatRangeList *list = ValueType == vtFormatCell ? context.CellFormats : context.RangeFormats;
        if (list) {
            FRange->TagRow = row + 1;
            FRange->TagCol = col + 1;
            list->Add(*FRange);
        }
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
    }

private:
    // These own what FRange points to. FRange is declared last and so destroyed first, before the
    // values it refers to.
    std::unique_ptr<TOneCellValue> FRangeValue, FName;
    std::vector<std::unique_ptr<TOneCellValue>> FParameters;
    std::unique_ptr<TFormatRange> FRange;
};

// HTML reads its one argument at parse time and writes the resulting mode to the context at each
// output. The argument is compared as typed apart from outer blanks, so a nested tag is not
// evaluated there and ends in the error.
class TSectionHtml : public TOneSectionValue {
public:
    explicit TSectionHtml(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtHtml, tag.Font) {
        const auto items = SplitBetween(tag, 1, 1);
        const std::u16string value = StrTrim(items[0].Text);
        if (StrEqualsByMode(value, u"TRUE", 1))
            FMode = 1;
        else if (StrEqualsByMode(value, u"FALSE", 1))
            FMode = 2;
        else
            RaiseCoreError(111, {value, u"FALSE", u"TRUE"});
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        context.HtmlMode = FMode;
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
    }

private:
    int FMode = 0;
};

// The result 3 covers everything that is not a mode word: a number, a blank or text still to be
// evaluated. The caller has to tell these apart.
int ParseSizeMode(const std::u16string &text) {
    if (StrEqualsByMode(text, u"SHOW", 1))
        return 0;
    if (StrEqualsByMode(text, u"HIDE", 1))
        return 1;
    if (StrEqualsByMode(text, u"AUTOFIT", 1))
        return 2;
    return 3;
}

// 1 the minimum "DONT SHRINK", 2 the maximum "DONT GROW", 0 not a limit word.
int ParseSizeLimit(const std::u16string &text) {
    if (StrEqualsByMode(text, u"DONT SHRINK", 1))
        return 1;
    if (StrEqualsByMode(text, u"DONT GROW", 1))
        return 2;
    return 0;
}

// ROW HEIGHT and COLUMN WIDTH.
class TSectionSize : public TOneSectionValue {
public:
    // The first argument decides how much is read now. SHOW and HIDE need nothing more, AUTOFIT
    // reads the four arguments after it, and a plain number is the size. Other text can yield its
    // mode only at output, so the non-blank arguments are kept for Apply. A tag without arguments
    // arrives here as blanks and raises the error.
    TSectionSize(const TKeywordTag &tag, int valueType) : TOneSectionValue(tag.InnerText.Text, valueType, tag.Font) {
        const auto items = SplitBetween(tag, 0, 5);
        const std::u16string modeText = Text(tag, items[0]);
        FMode = ParseSizeMode(modeText);
        if (FMode == 2) {
            ReadStatic(tag, items[1], FPercent, 1, 100.0);
            ReadStatic(tag, items[2], FAbsolute, 2, 0);
            ReadLimit(tag, items[3], 3);
            ReadLimit(tag, items[4], 4);
        } else if (FMode == 3) {
            double size = 0;
            if (Number(tag, items[0], size)) {
                FSize = size;
            } else if (IsBlank(items[0])) {
                RaiseCoreError(112, {u"", u"SHOW", u"HIDE", u"AUTOFIT"});
            } else {
                FDynamicMode = true;
                for (int i = 0; i < 5; ++i)
                    if (!IsBlank(items[i]))
                        FDynamic[i] = Value(tag, items[i]);
            }
        }
    }

    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        if (context.Workbook)
            Apply(*context.Workbook, row, col, rowOffset, colOffset, context);
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
    }

private:
    int FMode = 0;
    double FSize = 0, FPercent = 0, FAbsolute = 0, FMinimum = 0, FMaximum = 0;
    bool FDynamicMode = false;
    // Indexed by argument: 0 the mode or size, 1 the percentage, 2 the fixed adjustment, 3 the
    // minimum, 4 the maximum. Null means nothing to evaluate, and Apply then uses the plain member
    // instead.
    std::unique_ptr<TOneCellValue> FDynamic[5];
    // The merged range of the tag's template cell, read at the first output.
    TXlsCellRange FMerged;
    bool FMergedRead = false;

    bool Rows() const { return ValueType == vtRowHeight; }

    // A positive divisor scales the number and 0 asks for rounding: the percentage comes with 100,
    // so 15 gives 0.15, and the fixed adjustment with 0, so 2.6 gives 3. What is neither blank nor
    // a number waits in FDynamic.
    void ReadStatic(const TKeywordTag &tag, const TRichString &item, double &target, int index, double divisor) {
        double value = 0;
        if (IsBlank(item))
            target = 0;
        else if (Number(tag, item, value))
            target = divisor > 0 ? value / divisor : std::round(value);
        else
            FDynamic[index] = Value(tag, item);
    }

    // A limit word sets its own limit whichever of the two arguments it stands in, while a number
    // goes by position, 3 for the minimum and 4 for the maximum. A 0 means no limit and is not
    // stored, so it can't wipe out a -1 that a word in the other argument has set.
    void ReadLimit(const TKeywordTag &tag, const TRichString &item, int index) {
        double &target = index == 3 ? FMinimum : FMaximum;
        const std::u16string text = Text(tag, item);
        const int word = ParseSizeLimit(text);
        double value = 0;
        if (word == 1)
            FMinimum = -1;
        else if (word == 2)
            FMaximum = -1;
        else if (text.empty())
            return;
        else if (Number(tag, item, value)) {
            if (value != 0)
                target = value;
        } else
            FDynamic[index] = Value(tag, item);
    }

    // Evaluates into a context of its own, so that nothing but the returned value reaches the
    // context of the output cell. The caller must have checked that FDynamic[index] is not null.
    TCellValue DynamicValue(int index, int row, int col, int rowOffset, int colOffset, TValueAndXF &context) {
        TValueAndXF value(context.Trace);
        value.Workbook = context.Workbook;
        FDynamic[index]->Evaluate(row, col, rowOffset, colOffset, value);
        return value.Value.Value.Resolved();
    }

    // A number, or 0 for an empty value; false for anything else.
    static bool NumberOrEmpty(const TCellValue &value, double &number) {
        if (value.IsEmpty()) {
            number = 0;
            return true;
        }
        if (value.IsNumber() || value.IsDateTime()) {
            number = value.Number;
            return true;
        }
        return false;
    }

    void Apply(TExcelFile &workbook, int row, int col, int rowOffset, int colOffset, TValueAndXF &context) {
        int mode = FMode;
        double size = FSize, number = 0;
        // The evaluated value is tried as a mode word first and as a size second. An empty value
        // passes as the number 0, which gives the row or column the size 0.
        if (FDynamicMode && FDynamic[0]) {
            const TCellValue value = DynamicValue(0, row, col, rowOffset, colOffset, context);
            mode = ParseSizeMode(StrTrim(value.ToString()));
            if (mode == 3 && !NumberOrEmpty(value, size))
                RaiseCoreError(112, {value.ToString(), u"SHOW", u"HIDE", u"AUTOFIT"});
        }
        // The adjustments and limits, from the template or evaluated now, go with the autofit mark.
        double percent = FPercent, absolute = FAbsolute, minimum = FMinimum, maximum = FMaximum;
        // An empty result acts differently by argument: it sets the percentage or fixed adjustment
        // to 0 but leaves a minimum or maximum as it was. The loop runs whatever the mode, so a
        // bad limit raises its error even when the mode turns out to be HIDE.
        for (int index = 1; index <= 4; ++index) {
            if (!FDynamic[index])
                continue;
            const TCellValue value = DynamicValue(index, row, col, rowOffset, colOffset, context);
            if (index <= 2) {
                if (!NumberOrEmpty(value, number))
                    RaiseCoreError(index == 1 ? 113 : 114, {value.ToString()});
                if (index == 1)
                    percent = number / 100.0;
                else
                    absolute = std::round(number);
                continue;
            }
            const int word = ParseSizeLimit(StrTrim(value.ToString()));
            if (word == 0 && !NumberOrEmpty(value, number))
                RaiseCoreError(115, {value.ToString(), u"DONT SHRINK", u"DONT GROW"});
            if (word == 1)
                minimum = -1;
            else if (word == 2)
                maximum = -1;
            else if (number != 0)
                (index == 3 ? minimum : maximum) = number;
        }
        // The offsets lead from the template position to the output, and the 1 makes it one-based:
        // row 4 with a rowOffset of 3 gives 8.
        const int target = Rows() ? row + rowOffset + 1 : col + colOffset + 1;
        switch (mode) {
        case 0:
        case 1:
            if (Rows())
                workbook.StoreRowHidden(target, mode == 1);
            else
                workbook.StoreColHidden(target, mode == 1);
            break;
        case 2: {
            if (!FMergedRead) {
                FMerged = workbook.CellMergedBounds(row + 1, col + 1);
                FMergedRead = true;
            }
            // The workbook takes whole numbers, 20 to a unit of row height and 256 to a unit of
            // column width: a height of 12.75 becomes 255 and a width of 10 becomes 2560.
            const double unit = Rows() ? 20 : 256;
            const auto limit = [unit](double value) { return static_cast<int>(std::lround(value * unit)); };
            if (Rows())
                workbook.MarkRowForAutofit(target, true, FMerged.Bottom > FMerged.Top, limit(minimum), limit(maximum),
                                           static_cast<int>(absolute), percent);
            else
                workbook.MarkColForAutofit(target, true, FMerged.Right > FMerged.Left, limit(minimum), limit(maximum),
                                           static_cast<int>(absolute), percent);
            // Only a type still at 0 is changed, so the 1 that AUTOFIT SETTINGS stores for ALL is
            // kept.
            if (context.Autofit && context.Autofit->AutofitType == 0)
                context.Autofit->AutofitType = 2;
            break;
        }
        default:
            if (Rows())
                workbook.StoreRowHeight(target, static_cast<int>(std::lround(size * 20)));
            else
                workbook.StoreColWidth(target, static_cast<int>(std::lround(size * 256)));
            break;
        }
    }
};

// The five arguments are read once at parse time, and each output copies them to the context's
// autofit block, if there is one. The first two must be one of their words; the others may be
// blank and then leave the factor 1, the fixed adjustment 0 and the merged mode 1.
class TSectionAutofitSettings : public TOneSectionValue {
public:
    explicit TSectionAutofitSettings(const TKeywordTag &tag)
        : TOneSectionValue(tag.InnerText.Text, vtAutofitSettings, tag.Font) {
        const auto items = SplitBetween(tag, 0, 5);
        const std::u16string scope = Text(tag, items[0]);
        if (StrEqualsByMode(scope, u"ALL", 1))
            FScope = 1;
        else if (!StrEqualsByMode(scope, u"SELECTED", 1))
            RaiseCoreError(121, {scope, u"ALL", u"SELECTED"});
        const std::u16string keep = Text(tag, items[1]);
        if (StrEqualsByMode(keep, u"KEEP", 1))
            FKeep = true;
        else if (StrEqualsByMode(keep, u"FIXED", 1))
            FKeep = false;
        else
            RaiseCoreError(121, {keep, u"KEEP", u"FIXED"});
        double number = 0;
        if (!IsBlank(items[2])) {
            if (!Number(tag, items[2], number))
                RaiseCoreError(119, {Text(tag, items[2])});
            // The tag gives a percentage and the context takes a factor, so 110 becomes 1.1.
            FAdjustment = number / 100.0;
        }
        if (!IsBlank(items[3])) {
            if (!Number(tag, items[3], number))
                RaiseCoreError(120, {Text(tag, items[3])});
            FAdjustmentFixed = static_cast<int>(std::lround(number));
        }
        FMerged = ParseMerged(Text(tag, items[4]));
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        if (!context.Autofit)
            return;
        context.Autofit->AutofitType = FScope;
        context.Autofit->Adjustment = FAdjustment;
        context.Autofit->AdjustmentFixed = FAdjustmentFixed;
        context.Autofit->KeepAutofit = FKeep;
        context.Autofit->MergedCellsMode = FMerged;
    }

private:
    int FScope = 0;
    bool FKeep = true;
    double FAdjustment = 1;
    int FAdjustmentFixed = 0;
    int FMerged = 1;

    static int ParseMerged(const std::u16string &text) {
        if (text.empty())
            return 1;
        if (StrEqualsByMode(text, u"NONE", 1))
            return 0;
        if (StrEqualsByMode(text, u"BALANCED", 1))
            return 11;
        // Takes the word alone or with its sign and one digit from 0 to 4, which is added to base:
        // FIRST+3 gives 6 + 3 = 9 and LAST-2 gives 1 + 2 = 3. The results therefore stay apart, 1
        // to 5 for LAST and 6 to 10 for FIRST. A blank may stand before the sign but not after it.
        auto withStep = [&text](const std::u16string &word, char16_t sign, int base, int &mode) {
            if (text.size() < word.size() || !StrEqualsByMode(text.substr(0, word.size()), word, 1))
                return false;
            const std::u16string rest = StrTrim(text.substr(word.size()));
            if (rest.empty()) {
                mode = base;
                return true;
            }
            if (rest.front() != sign || rest.size() != 2 || rest[1] < u'0' || rest[1] > u'4')
                return false;
            mode = base + (rest[1] - u'0');
            return true;
        };
        int mode = 0;
        if (withStep(u"FIRST", u'+', 6, mode) || withStep(u"LAST", u'-', 1, mode))
            return mode;
        RaiseCoreError(122, {text, u"FIRST", u"LAST", u"NONE", u"BALANCED"});
    }
};

} // namespace

// Two classes serve two tags each. The value type given to the constructor is what later tells
// FORMAT CELL from FORMAT RANGE and rows from columns, so it must match the type the factory is
// registered under.
void RegisterFormatSections() {
    RegisterSectionFactory(vtFormatCell, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionFormatRangeBase>(tag, vtFormatCell, false);
    });
    RegisterSectionFactory(vtFormatRange, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionFormatRangeBase>(tag, vtFormatRange, true);
    });
    RegisterSectionFactory(vtHtml, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionHtml>(tag);
    });
    RegisterSectionFactory(vtRowHeight, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionSize>(tag, vtRowHeight);
    });
    RegisterSectionFactory(vtColumnWidth, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionSize>(tag, vtColumnWidth);
    });
    RegisterSectionFactory(vtAutofitSettings, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionAutofitSettings>(tag);
    });
}

} // namespace sheet
