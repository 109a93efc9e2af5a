// The choosing and evaluating tags: IF, IFS, SWITCH, EVALUATE, "=", DEFINED and DEFINED FORMAT;
// also the argument helpers of every keyword tag section.
#include <cmath>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/Sections.h"
#include "sheet/report/engine/TagSections.h"
#include "sheet/report/engine/ZoduVerReport.h"

namespace sheet {

namespace tagargs {

std::vector<TRichString> Split(const TKeywordTag &tag) {
    std::vector<TRichString> items;
    SplitArguments(tag.InnerText, tag.Arguments, items);
    return items;
}

// The result has exactly maximum entries, so callers may index each one without a size check;
// arguments left out are blank. With a maximum of 5, a tag with two arguments gives those two and
// three blanks. The count must be tested before the resize, which hides how many were given.
std::vector<TRichString> SplitBetween(const TKeywordTag &tag, int minimum, int maximum) {
    std::vector<TRichString> items;
    if (tag.HasArguments)
        items = Split(tag);
    if (static_cast<int>(items.size()) > maximum)
        RaiseCoreError(32, {tag.InnerText.Text});
    if (static_cast<int>(items.size()) < minimum)
        RaiseCoreError(31, {tag.InnerText.Text});
    items.resize(maximum);
    return items;
}

// Parses the argument into a value that can be evaluated later, under the same stack, band and
// report as the tag itself. It takes the cell format of the tag's owner, or -1 when there is none.
std::unique_ptr<TOneCellValue> Value(const TKeywordTag &tag, const TRichString &argument) {
    TCellValue v;
    ArgumentToCellValue(tag.Workbook, argument, v);
    std::unique_ptr<TOneCellValue> value =
        ParseTagValue(v, tag.Workbook, tag.Stack, tag.Context->Report, tag.Context->Band, tag.Context->CellTag);
    value->CellXF = tag.Owner ? tag.Owner->CellXF : -1;
    return value;
}

// Gives the argument's text, trimmed, without evaluating a nested tag. This suits option words,
// which have to be known at parse time.
std::u16string Text(const TKeywordTag &tag, const TRichString &argument) {
    TCellValue v;
    ArgumentToCellValue(tag.Workbook, argument, v);
    return StrTrim(v.ToString());
}

std::unique_ptr<TRPNExpression> Expression(const TKeywordTag &tag, const TRichString &argument) {
    return std::make_unique<TRPNExpression>(argument.Text, tag.Stack, tag.Context->Report, tag.Context->Band,
                                            tag.Workbook);
}

bool IsBlank(const TRichString &argument) {
    return StrTrim(argument.Text).empty();
}

// Returns false for blank text and for anything that is neither a number, a date nor text that
// reads as a number. Callers use that to raise an error or to keep the argument for evaluation at
// output.
bool Number(const TKeywordTag &tag, const TRichString &argument, double &value) {
    TCellValue v;
    ArgumentToCellValue(tag.Workbook, argument, v);
    if (v.IsString()) {
        // Without a workbook the text was not converted.
        const std::u16string text = StrTrim(v.ToString());
        TFormulaValue f = TFormulaValue::FromString(text);
        return !text.empty() && f.TryGetNumber(value, false);
    }
    if (!v.IsNumber() && !v.IsDateTime())
        return false;
    value = v.Number;
    return true;
}

void Trace(TDebugStack *trace, const std::u16string &text, bool outcome) {
    if (!trace)
        return;
    trace->AddItem(text, TCellValue::FromBoolean(outcome));
}

// Walks from the tag's band outwards, so the innermost band over the table wins. Bands without a
// data source are passed over, and a band found here thus has one. If none matches, a new band
// under the current one is made only with mayCreate and a report; otherwise the result is null.
TBand *TableBand(const TKeywordTag &tag, const std::u16string &table, bool mayCreate) {
    for (TBand *b = tag.Context->Band; b; b = b->SearchParent)
        if (b->DataSource && StrEqualsByMode(b->TableName, table, 1))
            return b;
    TZoduVerReport *report = tag.Context->Report;
    if (!report || !mayCreate)
        return nullptr;
    TDataSourceInfo *info = report->GetDataSource(table, tag.InnerText.Text);
    return report->NewDataBand(tag.Context->Band, *info, table);
}

} // namespace tagargs

// Parses the tag at the start of text and tells the caller through length how many characters it
// took. The end found is an index, so an end of 9 gives a length of 10, cut to the text's size if
// it would run past it.
std::unique_ptr<TOneCellValue> ParseOperandTag(const std::u16string &text, int &length, TStackData *stack,
                                               TZoduVerReport *report, TBand *band, TExcelFile *workbook) {
    int end = 0;
    FindTagTokenEnd(text, end, true);
    length = std::min(end + 1, static_cast<int>(text.size()));
    return ParseTagValue(TCellValue::FromText(text.substr(0, length)), workbook, stack, report, band, 0);
}

namespace {

using namespace tagargs;

TFormulaValue Prepared(const TFormulaValue &value, bool date1904) {
    TFormulaValue result;
    PrepareLookupValue(value, date1904, result);
    return result;
}

// IF needs its condition, while a blank second or third argument is parsed into a value like any
// other. Both branches therefore exist, and the chosen one can be used without a null check.
class TSectionIf : public TOneSectionValue {
public:
    explicit TSectionIf(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtIf, tag.Font) {
        const auto items = SplitBetween(tag, 0, 3);
        if (IsBlank(items[0]))
            RaiseCoreError(31, {tag.InnerText.Text});
        FCondition = Expression(tag, items[0]);
        FThen = Value(tag, items[1]);
        FElse = Value(tag, items[2]);
    }
    // Gives the branch that applies at this position without evaluating it. Evaluate tests the
    // condition itself because it also needs the outcome for the trace.
    TOneCellValue *ChooseValue(int row, int col, int rowOffset, int colOffset, TDebugStack *trace,
                               int expansionColumn) override {
        return FCondition->EvaluateCondition(row, col, rowOffset, colOffset, trace, expansionColumn) ? FThen.get()
                                                                                                     : FElse.get();
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        const bool outcome =
            FCondition->EvaluateCondition(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn);
        Trace(context.Trace, FCondition->Text(), outcome);
        (outcome ? FThen : FElse)->Evaluate(row, col, rowOffset, colOffset, context);
    }

private:
    std::unique_ptr<TRPNExpression> FCondition;
    std::unique_ptr<TOneCellValue> FThen, FElse;
};

// IFS takes pairs of condition and value, so the count must be even: four arguments make two
// pairs, five raise an error. There is no default; when no condition holds, the result is an error
// value.
class TSectionIfs : public TOneSectionValue {
public:
    explicit TSectionIfs(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtIfs, tag.Font) {
        const auto items = tag.HasArguments ? Split(tag) : std::vector<TRichString>();
        if (items.size() < 2)
            RaiseCoreError(31, {tag.InnerText.Text});
        if (items.size() % 2 != 0)
            RaiseCoreError(33, {tag.InnerText.Text});
        for (std::size_t i = 0; i < items.size(); i += 2)
            FPairs.push_back({items[i].Text, Expression(tag, items[i]), Value(tag, items[i + 1])});
    }
    // The first true condition wins and the later ones are not evaluated. The pointer returned
    // still belongs to FPairs, and null means that nothing matched.
    TOneCellValue *ChooseValue(int row, int col, int rowOffset, int colOffset, TDebugStack *trace,
                               int expansionColumn) override {
        for (auto &pair : FPairs)
            if (pair.Condition->EvaluateCondition(row, col, rowOffset, colOffset, trace, expansionColumn)) {
                Trace(trace, pair.Text, true);
                return pair.Value.get();
            }
        return nullptr;
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        if (TOneCellValue *chosen = ChooseValue(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn))
            chosen->Evaluate(row, col, rowOffset, colOffset, context);
        else
            context.Value = TReportValue::FromCellValue(TCellValue::FromError(42));
    }

private:
    struct TPair {
        std::u16string Text;
        std::unique_ptr<TRPNExpression> Condition;
        std::unique_ptr<TOneCellValue> Value;
    };
    std::vector<TPair> FPairs;
};

// After the tested value come pairs of case and value, and one argument left over is the default.
// With six arguments the pairs are 1-2 and 3-4, and 5 is the default; with five there is none.
// Being stored last, the default is reached only after the real cases have failed.
class TSectionSwitch : public TOneSectionValue {
public:
    explicit TSectionSwitch(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtSwitch, tag.Font) {
        const auto items = tag.HasArguments ? Split(tag) : std::vector<TRichString>();
        if (items.size() < 3)
            RaiseCoreError(31, {tag.InnerText.Text});
        FDate1904 = tag.Workbook && tag.Workbook->Dates1904();
        FTested = Value(tag, items[0]);
        std::size_t i = 1;
        for (; i + 1 < items.size(); i += 2)
            FPairs.push_back({items[i].Text, Expression(tag, items[i]), Value(tag, items[i + 1])});
        if (i < items.size())
            FPairs.push_back({u"(default)", nullptr, Value(tag, items[i])});
    }
    // The comparison answers with the number 0 for equal values. An error as its result counts as
    // no match, so the search goes on with the next case.
    bool ValuesEqual(const TFormulaValue &a, const TFormulaValue &b) const {
        TFormulaValue result;
        CompareLookupValues(Prepared(a, FDate1904), Prepared(b, FDate1904), result);
        return !result.IsError() && result.IsNumber() && result.Number == 0;
    }
    TOneCellValue *ChooseValue(int row, int col, int rowOffset, int colOffset, TDebugStack *trace,
                               int expansionColumn) override {
        // The tested value is evaluated once, in a context of its own, and then compared with each
        // case in turn. Cases after the first match are not evaluated.
        TValueAndXF tested(trace);
        tested.ExpansionColumn = expansionColumn;
        FTested->Evaluate(row, col, rowOffset, colOffset, tested);
        const TCellValue testedValue = tested.Value.Value.Resolved();
        const TFormulaValue value = CellValueToFormulaValue(testedValue);
        for (auto &pair : FPairs) {
            const bool match = !pair.Case || ValuesEqual(value, pair.Case->Evaluate(row, col, rowOffset, colOffset,
                                                                                    trace, expansionColumn));
            if (match) {
                Trace(trace, u"(switch)" + testedValue.ToString() + u" = " + pair.Text, true);
                return pair.Value.get();
            }
        }
        return nullptr;
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        if (TOneCellValue *chosen = ChooseValue(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn))
            chosen->Evaluate(row, col, rowOffset, colOffset, context);
        else
            context.Value = TReportValue::FromCellValue(TCellValue::FromError(42));
    }

private:
    struct TPair {
        std::u16string Text;
        std::unique_ptr<TRPNExpression> Case; // none: the default
        std::unique_ptr<TOneCellValue> Value;
    };
    std::unique_ptr<TOneCellValue> FTested;
    std::vector<TPair> FPairs;
    bool FDate1904 = false;
};

// EVALUATE runs its formula and can feed the result back in as a new formula. What that needs
// (workbook, band and report) is kept from parse time as plain pointers, which must stay valid for
// as long as the section is evaluated. FLevel is one deeper than the stack the tag was parsed
// under.
class TSectionEvaluate : public TOneSectionValue {
public:
    explicit TSectionEvaluate(const TKeywordTag &tag)
        : TOneSectionValue(tag.InnerText.Text, vtEvaluate, tag.Font), FWorkbook(tag.Workbook), FBand(tag.Context->Band),
          FReport(tag.Context->Report), FLevel((tag.Stack ? tag.Stack->Level : 0) + 1) {
        const auto items = SplitBetween(tag, 1, 2);
        if (IsBlank(items[0]))
            RaiseCoreError(31, {tag.InnerText.Text});
        FFormula = Expression(tag, items[0]);
        if (!IsBlank(items[1]))
            FLoopCount = Expression(tag, items[1]);
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        int loops = 1;
        if (FLoopCount) {
            const TFormulaValue count =
                FLoopCount->Evaluate(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn);
            if (!count.IsNumber())
                RaiseCoreError(7, {u"loop-count", count.ToString()});
            loops = static_cast<int>(std::trunc(count.Number));
        }
        // The nesting limit is tested at output and not in the constructor, so a tag that is
        // nested too deep can be parsed and raises its error when evaluated.
        if (FReport && FReport->MaxNestedExpressions < FLevel)
            RaiseCoreError(25, {u"<#evaluate>"});
        TStackData stack(FLevel, false, nullptr);
        TFormulaValue result =
            FFormula->Evaluate(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn);
        // The count is the total number of evaluations. With 3, the formula runs once above, and
        // its result is turned into text, parsed and run twice here. A count of 2.9 is cut to 2,
        // and 1 or less leaves the single run.
        for (int i = 1; i < loops; ++i) {
            TRPNExpression again(FormulaValueToCellValue(result).ToString(), &stack, FReport, FBand, FWorkbook);
            result = again.Evaluate(row, col, rowOffset, colOffset, context.Trace, context.ExpansionColumn);
        }
        context.Value = TReportValue::FromCellValue(FormulaValueToCellValue(result));
        context.ValueType = vtEvaluate;
    }
    TOneCellValue *ChooseValue(int, int, int, int, TDebugStack *, int) override {
        return FFormula->FindDataFieldValue();
    }

private:
    std::unique_ptr<TRPNExpression> FFormula, FLoopCount;
    TExcelFile *FWorkbook;
    TBand *FBand;
    TZoduVerReport *FReport;
    int FLevel;
};

// Replaces the tag by the parsed content of the cell it refers to. The cell is read once, while
// the tag is parsed, and needs a workbook. ReadCell works on the active sheet, so a reference with
// a sheet name switches sheets for a while, and each way out after that has to switch back.
std::unique_ptr<TOneSectionValue> CreateEqualSection(const TKeywordTag &tag) {
    TExcelFile *workbook = tag.Workbook;
    TZoduVerReport *report = tag.Context->Report;
    const std::u16string text = StrTrim(tag.Arguments.Text);
    if (!workbook)
        RaiseCoreError(26, {text});
    const int active = workbook->ActiveSheet();
    std::unique_ptr<TStackData> ownStack;
    TStackData *stack = tag.Stack;
    if (!stack) {
        ownStack = std::make_unique<TStackData>(0, false, nullptr);
        stack = ownStack.get();
    }
    std::unique_ptr<TOneCellValue> value;
    try {
        std::u16string reference = text;
        // The last exclamation mark is the separator, because a quoted sheet name may contain one
        // itself. Quotes around the name are removed and doubled ones inside made single:
        // 'It''s'!B2 means cell B2 on the sheet It's.
        const auto bang = text.rfind(u'!');
        if (bang != std::u16string::npos) {
            std::u16string sheet = text.substr(0, bang);
            if (sheet.size() >= 2 && sheet.front() == u'\'' && sheet.back() == u'\'')
                sheet = StrReplaceAll(sheet.substr(1, sheet.size() - 2), u"''", u"'");
            workbook->SetActiveSheetByName(sheet);
            reference = text.substr(bang + 1);
        }
        const TCellAddress address = TCellAddress::CreateFromText(StrTrim(reference));
        // The level rises before the cell is parsed, as the cell may hold such a tag too and is
        // parsed with the same stack. A cell that refers to itself climbs this way until it passes
        // the report's limit and raises an error.
        ++stack->Level;
        if (report && stack->Level > report->MaxNestedExpressions)
            RaiseCoreError(25, {StrToUpperInvariant(workbook->ActiveSheetName()) + u"!" + reference});
        value = ParseTagValue(workbook->ReadCell(address.Row, address.Col), workbook, stack, report, tag.Context->Band,
                              tag.Context->CellTag);
        --stack->Level;
    } catch (...) {
        workbook->SetActiveSheet(active);
        throw;
    }
    workbook->SetActiveSheet(active);
    return std::make_unique<TSectionEqual>(tag.InnerText.Text, tag.Font, value.release(), true);
}

// DEFINED is answered once, while the tag is parsed, and Evaluate only repeats that answer. The
// name is taken as typed, without evaluating it. A dot in it selects the search for a table field,
// and a name without one is looked up among the report's names.
class TSectionDefined : public TOneSectionValue {
public:
    explicit TSectionDefined(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtDefined, tag.Font) {
        const auto items = SplitBetween(tag, 1, 2);
        const std::u16string scope = Text(tag, items[1]);
        bool global = true;
        if (StrEqualsByMode(scope, u"LOCAL", 1))
            global = false;
        else if (!scope.empty() && !StrEqualsByMode(scope, u"GLOBAL", 1))
            RaiseCoreError(135, {scope, u"LOCAL", u"GLOBAL"});
        const std::u16string name = StrTrim(items[0].Text);
        FDefined =
            name.find(u'.') == std::u16string::npos ? IsNameDefined(name, tag) : IsTableFieldDefined(name, global, tag);
    }
    void Evaluate(int, int, int, int, TValueAndXF &context) override {
        context.Value = TReportValue::FromCellValue(TCellValue::FromBoolean(FDefined));
        context.ValueType = ValueType;
    }

private:
    bool FDefined;

    // Text from a semicolon on is not part of the name, so "Total;x" asks for Total. The
    // parameters on the stack are tried first and work without a report; expressions, values and
    // functions need one.
    static bool IsNameDefined(std::u16string name, const TKeywordTag &tag) {
        const auto semicolon = name.find(u';');
        if (semicolon != std::u16string::npos)
            name = StrTrim(name.substr(0, semicolon));
        if (tag.Stack && tag.Stack->Parameters && tag.Stack->Parameters->Contains(name))
            return true;
        TZoduVerReport *report = tag.Context->Report;
        if (!report)
            return false;
        if ((report->Expressions && report->Expressions->Find(name)) || report->UserExpressions.Find(name))
            return true;
        return report->Values.count(name) != 0 || report->UserFunctions.count(name) != 0;
    }

    // The last dot separates table and field, so a table name may have dots itself: "a.b.c" is
    // field c of table a.b. GLOBAL asks for the report's data sources, LOCAL only for the bands
    // around the tag. It passes false to TableBand, because asking must not create a band.
    static bool IsTableFieldDefined(const std::u16string &name, bool global, const TKeywordTag &tag) {
        const auto dot = name.rfind(u'.');
        const std::u16string table = StrTrim(name.substr(0, dot));
        std::u16string field = name.substr(dot + 1);
        const auto semicolon = field.find(u';');
        if (semicolon != std::u16string::npos)
            field = field.substr(0, semicolon);
        field = StrTrim(field);
        TVirtualDataTable *data = nullptr;
        if (global) {
            TDataSourceInfo *info = tag.Context->Report ? tag.Context->Report->FindDataSource(table) : nullptr;
            data = info ? info->Table : nullptr;
        } else if (TBand *band = TableBand(tag, table, false)) {
            data = band->DataSource->Table;
        }
        if (!data)
            return false;
        // These special fields are not columns of the table, so GetColumn is not asked about them.
        // They count as defined once the table has been found.
        if (field == ReportTag::StrAllCaptions() || field == ReportTag::StrAllColumns() ||
            StrEqualsByMode(field, ReportTag::StrRowCountField(), 1) ||
            StrEqualsByMode(field, ReportTag::StrRowPosField(), 1))
            return true;
        return data->GetColumn(field) >= 0;
    }
};

// The name is a value evaluated at each output, so it can come from data, unlike the one in
// DEFINED. The lookup goes through pointers to the report's two format lists, so the tag needs a
// report and the report must outlive the section.
class TSectionDefinedFormat : public TOneSectionValue {
public:
    explicit TSectionDefinedFormat(const TKeywordTag &tag)
        : TOneSectionValue(tag.InnerText.Text, vtDefinedFormat, tag.Font), FFormats{
                                                                               tag.Context->Report->ConfigFormats.get(),
                                                                               &tag.Context->Report->UserFormats} {
        const auto items = SplitBetween(tag, 1, 1);
        FName = Value(tag, items[0]);
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TValueAndXF name(context.Trace);
        name.Workbook = context.Workbook;
        FName->Evaluate(row, col, rowOffset, colOffset, name, false);
        context.Value =
            TReportValue::FromCellValue(TCellValue::FromBoolean(FFormats.HasFormat(name.Value.Value.ToString())));
        context.ValueType = ValueType;
    }

private:
    std::unique_ptr<TOneCellValue> FName;
    TAllFormatList FFormats;
};

// Serves the classes whose constructor takes nothing but the tag.
template <class T> TSectionFactory Make() {
    return [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> { return std::make_unique<T>(tag); };
}

} // namespace

void RegisterLogicSections() {
    RegisterSectionFactory(vtIf, Make<TSectionIf>());
    RegisterSectionFactory(vtIfs, Make<TSectionIfs>());
    RegisterSectionFactory(vtSwitch, Make<TSectionSwitch>());
    RegisterSectionFactory(vtEvaluate, Make<TSectionEvaluate>());
    // This tag has a function of its own in place of Make, because the referenced cell must be
    // read and parsed before the section can be built.
    RegisterSectionFactory(vtEqual, CreateEqualSection);
    RegisterSectionFactory(vtDefined, Make<TSectionDefined>());
    RegisterSectionFactory(vtDefinedFormat, Make<TSectionDefinedFormat>());
}

// The one call that registers the factories of all five groups; a new group of tags has to be
// added here to take part.
void RegisterTagSections() {
    RegisterLogicSections();
    RegisterFormatSections();
    RegisterSheetSections();
    RegisterDataSections();
    RegisterIncludeSection();
}

} // namespace sheet
