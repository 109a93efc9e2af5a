// Evaluation of a parsed cell: every section in turn, their display texts joined with the fonts of
// the tags and constants kept as rich-text runs; a lone non-text value keeps its type.
#include "sheet/report/engine/OneCellValue.h"

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/SheetLimits.h"

namespace sheet {

// Deletes just the formats marked Temporary; others are only dropped, since this context does not
// own them. Clearing both pointers lets Reset and the destructor run one after the other without a
// second delete.
void TValueAndXF::FreeTemporaryFormats() {
    if (RowFormat && RowFormat->Temporary)
        delete RowFormat;
    if (ColumnFormat && ColumnFormat->Temporary)
        delete ColumnFormat;
    RowFormat = ColumnFormat = nullptr;
}

// The constructor also runs this, after the member initializers, so the format pointers are
// already null when they are looked at. Workbook, Trace, Autofit and the range lists are left as
// they are: they belong to the run, not to one cell.
void TValueAndXF::Reset() {
    XF = -1;
    AutoPageBreakMinPercent = -1;
    AutoPageBreakRealSizePercent = -1;
    FreeTemporaryFormats();
    Value.Clear();
    ValueType = 21;
    ExpansionColumn = ExpansionCount = HtmlMode = 0;
    ImageSize = nullptr;
    ImagePos = nullptr;
    ImageFit = nullptr;
    DeleteImage = false;
    IsFormula = false;
}

// A temporary format that is being replaced is deleted here. The comparison with the new pointer
// keeps a repeated set of the same format from leaving a dangling one.
void TValueAndXF::SetRowFormat(TConfigFormat *format) {
    if (RowFormat && RowFormat->Temporary && RowFormat != format)
        delete RowFormat;
    RowFormat = format;
}

void TValueAndXF::SetColumnFormat(TConfigFormat *format) {
    if (ColumnFormat && ColumnFormat->Temporary && ColumnFormat != format)
        delete ColumnFormat;
    ColumnFormat = format;
}

// The base section yields an empty value with its type, so TOneCellValue::Evaluate skips it when
// joining texts.
void TOneSectionValue::Evaluate(int, int, int, int, TValueAndXF &context) {
    context.Value.Clear();
    context.ValueType = ValueType;
}

// A missing expression counts as 0. The expression gets a context of its own, so its side requests
// end here.
double TImagePosParams::EvaluateNumber(TExcelFile *workbook, TOneCellValue *value) {
    if (!value)
        return 0;
    TValueAndXF context;
    context.Workbook = workbook;
    value->Evaluate(0, 0, 0, 0, context);
    return context.Value.Value.Resolved().ToNumber();
}

TOneSectionValue *TOneCellValue::Section(int index) const {
    if (index < 0 || index >= SectionCount())
        throw ERangeError();
    return Sections[index].get();
}

// The name is evaluated as text (keepSingleValue false), while the arguments keep their types, so
// a numeric argument reaches the format as a number. Workbook must be set once there is a name.
TConfigFormat *TOneCellValue::ResolveFormat(TOneCellValue *name,
                                            const std::vector<std::unique_ptr<TOneCellValue>> &arguments,
                                            const TAllFormatList &lists, const TXlsCellRange &range, int row, int col,
                                            int rowOffset, int colOffset) {
    if (!name)
        return nullptr;
    TValueAndXF nameContext;
    nameContext.Workbook = Workbook;
    name->Evaluate(row, col, rowOffset, colOffset, nameContext, false);
    std::vector<TFormulaValue> values;
    for (const auto &argument : arguments) {
        TValueAndXF argumentContext;
        argumentContext.Workbook = Workbook;
        argument->Evaluate(row, col, rowOffset, colOffset, argumentContext);
        values.push_back(CellValueToFormulaValue(argumentContext.Value.Value));
    }
    return lists.GetFormat(nameContext.Value.Value.ToString(), *Workbook, range, values);
}

void TOneCellValue::Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context,
                             bool keepSingleValue) {
    // A negative CellXF leaves the caller's XF standing.
    if (CellXF >= 0)
        context.XF = CellXF;
    // Only a cell with a FORMAT ROW or FORMAT COLUMN hook touches the requests, so that a nested value
    // does not drop what its outer cell asked for.
    if (RowFormatName || ColumnFormatName) {
        // Output cells are 1-based: row 4 with rowOffset 2 gives output row 7, and the row
        // format's range is then the whole of row 7.
        const int outRow = row + rowOffset + 1, outCol = col + colOffset + 1;
        const TXlsCellRange rowRange = TXlsCellRange::Create(outRow, 1, outRow, ReportMaxCol(Workbook));
        const TXlsCellRange colRange = TXlsCellRange::Create(1, outCol, ReportMaxRow(Workbook), outCol);
        context.SetRowFormat(ResolveFormat(RowFormatName.get(), RowFormatArguments, RowFormatLists, rowRange, row, col,
                                           rowOffset, colOffset));
        context.SetColumnFormat(ResolveFormat(ColumnFormatName.get(), ColumnFormatArguments, ColumnFormatLists,
                                              colRange, row, col, rowOffset, colOffset));
    }
    context.Value.Clear();
    if (Sections.empty())
        return;

    int count = 0;
    TReportValue last;
    std::u16string text;
    std::vector<TRTFRun> runs;
    // A section's first run replaces a run that the previous section left at its very end. After
    // "ab" with a closing run at 2, the next section's font at 2 takes that place, so no two runs
    // start there.
    auto addRun = [&runs](const TRTFRun &run, bool first, int currentLength) {
        if (first && !runs.empty() && runs.back().FirstChar >= currentLength)
            runs.back() = run;
        else
            runs.push_back(run);
    };
    for (const auto &section : Sections) {
        // Cleared for each section, so that one which sets nothing counts as empty instead of
        // repeating its predecessor.
        context.Value.Clear();
        if (context.Trace) {
            // The section's own item comes first, the items of what it evaluates nest below it.
            TDebugItem *item = context.Trace->AddItem(section->Name, TCellValue());
            context.Trace->Indent();
            section->Evaluate(row, col, rowOffset, colOffset, context);
            context.Trace->Unindent();
            item->Value = context.Value.Value;
        } else {
            section->Evaluate(row, col, rowOffset, colOffset, context);
        }
        if (context.Value.IsEmpty())
            continue;
        ++count;
        last = context.Value;
        const int length = static_cast<int>(text.size());
        const std::u16string display = context.Value.Value.ToString();
        const TCellValue &v = context.Value.Value;
        if (v.IsString() && !v.RichText.Runs.empty()) {
            bool first = true;
            for (const auto &run : v.RichText.Runs) {
                // Runs count from their own section's start: run 3 of a section that follows 5
                // characters moves to 8. One exactly at the end of the text is kept, one beyond it
                // is dropped.
                const int start = run.FirstChar + length;
                if (start >= 0 && start <= length + static_cast<int>(display.size())) {
                    addRun(TRTFRun::Create(start, run.Font), first, length);
                    first = false;
                }
            }
        } else if (!section->Font.Name.empty()) {
            addRun(TRTFRun::Create(length, section->Font), true, length);
        }
        text += display;
    }
    // A lone number, date or boolean keeps its type, and no non-empty section at all gives an
    // empty value. With two sections, such as 5 and "%", the result is the text "5%".
    if (keepSingleValue && count < 2 && !last.Value.IsString()) {
        context.Value = last;
        return;
    }
    if (runs.empty())
        context.Value = TReportValue::FromCellValue(TCellValue::FromText(text));
    else
        context.Value =
            TReportValue::FromCellValue(TCellValue::FromRichString(TRichString::CreateWithRuns(text, runs)));
}

// The parameter owns the cell, so it is freed also when the evaluation throws.
void TOneCellValue::EvaluateAndFree(std::unique_ptr<TOneCellValue> value, TValueAndXF &context) {
    value->Evaluate(0, 0, 0, 0, context);
}

} // namespace sheet
