// Evaluation of the main-road sections and the factory of table-field references.
#include "sheet/report/engine/Sections.h"

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/Band.h"
#include "sheet/report/engine/TagParser.h"
#include "sheet/report/engine/TagSections.h"
#include "sheet/report/engine/ZoduVerReport.h"

namespace sheet {

// Turns table.field references into section objects and evaluates sections against a shared
// context. CreateFieldSection splits the reference, finds or makes the band that supplies the
// table, and fixes a column number; Evaluate later reads that column through the band's data
// source. Each Evaluate leaves its value and kind in the context, and sections that spread over
// columns also read ExpansionColumn and set ExpansionCount there. Carriage returns in property and
// field strings become spaces one for one, so the text keeps its length.
void SpacesForCarriageReturns(TCellValue &value) {
    if (!value.IsString())
        return;
    for (char16_t &c : value.RichText.Text)
        if (c == u'\r')
            c = u' ';
}

namespace {

struct TFieldReference {
    std::u16string Table, Field;
    TRichString Default;
    bool HasDefault = false;
};

// The first dot divides table from field, so a table name that contains a dot needs brackets. In
// [a.b].c;0 the closing bracket is at 4 and the dot at 5, giving table a.b, field c and default 0.
// On false, out may be partly filled.
bool SplitFieldReference(const TRichString &reference, TFieldReference &out) {
    const std::u16string &text = reference.Text;
    std::size_t dot;
    if (!text.empty() && text.substr(0, 1) == ReportTag::StrOpenBracket()) {
        const auto close = text.find(ReportTag::StrCloseBracket());
        if (close == std::u16string::npos)
            return false;
        out.Table = text.substr(1, close - 1);
        dot = text.find(ReportTag::StrFieldSep(), close);
        if (dot == std::u16string::npos)
            return false;
    } else {
        dot = text.find(ReportTag::StrFieldSep());
        if (dot == std::u16string::npos)
            return false;
        out.Table = text.substr(0, dot);
    }
    std::u16string field = text.substr(dot + 1);
    const auto semicolon = field.find(ReportTag::StrParamSep());
    if (semicolon != std::u16string::npos) {
        out.HasDefault = true;
        // field starts at dot + 1, and the last 1 steps over the semicolon: Orders.Price;0 has dot
        // 6 and semicolon 5, so the default starts at 13. Only the first semicolon counts; T.F;a;b
        // has the default a;b.
        out.Default = reference.SubstringFrom(static_cast<int>(dot + 1 + semicolon + 1));
        field = field.substr(0, semicolon);
    }
    // Done after the default is cut off, otherwise [Unit];0 would not end in a bracket.
    if (field.size() >= 2 && field.front() == u'[' && field.back() == u']')
        field = field.substr(1, field.size() - 2);
    out.Table = StrTrim(out.Table);
    out.Field = StrTrim(field);
    return true;
}

// Goes outward from the given band, so the nearest one of that name wins; a null start gives null.
TBand *FindBandByName(TBand *from, const std::u16string &table) {
    for (TBand *b = from; b; b = b->SearchParent)
        if (StrEqualsByMode(b->TableName, table, 1))
            return b;
    return nullptr;
}

} // namespace

void TSectionConst::Evaluate(int, int, int, int, TValueAndXF &context) {
    context.Value = TReportValue::FromCellValue(FValue);
    context.ValueType = 0;
}

void TSectionEqual::Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) {
    if (FValue)
        FValue->Evaluate(row, col, rowOffset, colOffset, context);
    else
        context.Value.Clear();
    // Set last, because the inner value may have written its own kind to the same context.
    context.ValueType = ValueType;
}

TSectionProperty::TSectionProperty(std::u16string name, TZvFont font, const TReportValue &value)
    : TOneSectionValue(std::move(name), 2, std::move(font)), FValue(value) {
    SpacesForCarriageReturns(FValue.Value);
}

void TSectionProperty::Evaluate(int, int, int, int, TValueAndXF &context) {
    context.Value = FValue;
    context.ValueType = 2;
}

void TSectionVozoFeeder::Evaluate(int, int, int, int, TValueAndXF &context) {
    TZoduVerDataSource &source = *FBand->DataSource;
    // For kind 3, FColumn is only the start: with FColumn 0, the third expanded cell has
    // ExpansionColumn 2 and asks for full column 0 + 2. Other kinds pass the number straight on,
    // the row count and row position markers included.
    int column = FColumn;
    if (ValueType == 3)
        column = source.FullColumnIndex(FColumn + context.ExpansionColumn);
    source.GetValue(column, context.Value);
    SpacesForCarriageReturns(context.Value.Value);
    if (ValueType == 3)
        context.ExpansionCount = source.FullColumnCount();
    context.ValueType = ValueType;
}

void TSectionVozoFeederFullCaptions::Evaluate(int, int, int, int, TValueAndXF &context) {
    // With no columns there is no caption to ask for, so the value is emptied; the expansion count
    // is still reported.
    if (FSource->ColumnCount() == 0)
        context.Value.Clear();
    else
        context.Value = TReportValue::FromCellValue(
            TCellValue::FromText(FSource->GetColumnCaption(FSource->FullColumnIndex(context.ExpansionColumn))));
    context.ExpansionCount = FSource->FullColumnCount();
    context.ValueType = ValueType;
}

void TSectionHPageBreak::Evaluate(int row, int, int rowOffset, int, TValueAndXF &context) {
    if (context.Workbook)
        context.Workbook->InsertRowPageBreak(row + rowOffset + 1);
    context.Value.Clear();
    context.ValueType = ValueType;
}

void TSectionVPageBreak::Evaluate(int, int col, int, int colOffset, TValueAndXF &context) {
    if (context.Workbook)
        context.Workbook->InsertColPageBreak(col + colOffset + 1);
    context.Value.Clear();
    context.ValueType = ValueType;
}

TSectionUserFunction::TSectionUserFunction(std::u16string text, TZvFont font,
                                           std::vector<std::unique_ptr<TOneCellValue>> arguments,
                                           TZoduVerUserFunction *function)
    : TOneSectionValue(text, 28, std::move(font)), FFunction(function), FArguments(std::move(arguments)) {
    if (!FFunction)
        RaiseCoreError(55, {text});
}

// scratch is reset for each argument, so one argument's value cannot leak into the next. A
// positive expansion count goes back to the context and from there into the following argument, so
// the last one reported stands when the function is called.
void TSectionUserFunction::Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) {
    std::vector<TFormulaValue> values;
    TValueAndXF scratch;
    for (const auto &argument : FArguments) {
        scratch.Reset();
        scratch.ExpansionCount = context.ExpansionCount;
        scratch.ExpansionColumn = context.ExpansionColumn;
        scratch.Trace = context.Trace;
        scratch.Workbook = context.Workbook;
        argument->Evaluate(row, col, rowOffset, colOffset, scratch);
        if (scratch.ExpansionCount > 0) {
            context.ExpansionCount = scratch.ExpansionCount;
            context.ExpansionColumn = scratch.ExpansionColumn;
        }
        values.push_back(CellValueToFormulaValue(scratch.Value.Value));
    }
    context.Value = FFunction->Evaluate(values);
    context.ValueType = ValueType;
}

std::unique_ptr<TOneSectionValue> CreateFieldSection(const TRichString &referenceText, const TZvFont &font,
                                                     TExcelFile *workbook, TStackData *stack, TParseContext &context) {
    TRichString reference = referenceText;
    if (!reference.Text.empty() && reference.Text.front() == StrQuote) {
        TRichString unquoted;
        UnquoteRichText(reference, unquoted);
        reference = unquoted.Replace(std::u16string(2, StrQuote), std::u16string(1, StrQuote));
    }
    TFieldReference ref;
    if (!SplitFieldReference(reference, ref))
        RaiseCoreError(45, {reference.Text});
    TZoduVerReport *report = context.Report;
    const std::u16string &name = reference.Text;

    // Captions need columns but no current record, so the section gets a data source of its own
    // and no band is looked for. A null report ends in the same error as an unknown table.
    if (ref.Field == ReportTag::StrAllCaptions()) {
        TDataSourceInfo *info = report ? report->FindDataSource(ref.Table) : nullptr;
        if (!info)
            RaiseCoreError(58, {ref.Table, u""});
        return std::make_unique<TSectionVozoFeederFullCaptions>(
            name, font, info->CreateDataSource(nullptr, &report->ConfigRelationships, &report->Relationships));
    }

    TBand *band = FindBandByName(context.Band, ref.Table);
    const bool rowCount = StrEqualsByMode(ref.Field, ReportTag::StrRowCountField(), 1);
    // A row count may stand in a band that encloses the counted one, which the outward search
    // cannot find, so the direct children, not deeper ones, are tried as well.
    if (rowCount && (!band || !band->DataSource) && context.Band) {
        for (TBand *child : context.Band->Children)
            if (child->DataSource && StrEqualsByMode(child->TableName, ref.Table, 1)) {
                band = child;
                break;
            }
    }
    if ((!band || !band->DataSource) && report && (rowCount || context.MayCreateBands)) {
        TDataSourceInfo *info = report->GetDataSource(ref.Table, name);
        band = report->NewDataBand(context.Band, *info, ref.Table);
    }

    // Stands for not resolved and must differ from RowCountColumn and RowPosColumn, or those
    // fields would fall through to the default.
    int column = -3;
    int valueType = 1;
    if (band && band->DataSource) {
        if (rowCount)
            column = RowCountColumn;
        else if (StrEqualsByMode(ref.Field, ReportTag::StrRowPosField(), 1))
            column = RowPosColumn;
        else if (ref.Field == ReportTag::StrAllColumns()) {
            column = 0;
            valueType = 3;
        } else {
            const int c = band->DataSource->GetColumn(ref.Field);
            if (c >= 0)
                column = c;
            if (c >= 0 && report && band->DataSource->Table)
                band->DataSource->Table->UnderlyingTable()->NoteColumnCell(ref.Field, report->ParsedRow,
                                                                           report->ParsedCol);
        }
    }
    if (column != -3)
        return std::make_unique<TSectionVozoFeeder>(name, font, band, column, valueType);
    // Without a default, the error tells how far resolution got: 46 for a band without data, 43
    // for a missing column, 58 for no band at all.
    if (!ref.HasDefault) {
        if (band && !band->DataSource)
            RaiseCoreError(46, {name});
        if (band)
            RaiseCoreError(43, {ref.Field, band->DataSource->Name});
        RaiseCoreError(58, {ref.Table, name});
    }
    TCellValue fallback;
    ArgumentToCellValue(workbook, ref.Default, fallback);
    // The default is parsed in the scope of the found band, or of the current one if none was
    // found.
    std::unique_ptr<TOneCellValue> value =
        ParseTagValue(fallback, workbook, stack, report, band ? band : context.Band, context.CellTag);
    return std::make_unique<TSectionEqual>(name, font, value.release(), true);
}

} // namespace sheet
