// Chart texts (titles, axis titles, data labels) read from a TEXT record and its block.
#pragma once

#include "sheet/model/charts/ChartFormatOptions.h"
#include "sheet/model/charts/DataLabels.h"
#include "sheet/workbook/charts/ChartReferences.h"

namespace sheet {

IChartTextOptions TextRecordOptions(const TChartTextRecord &text);
// The same, with the font of every FONTX of the text's block in turn.
IChartTextOptions TextRecordOptionsWithFont(const TChartTextRecord &text, const TChartFormulaContext &context);
// The workbook font a FONTX names (font 0 for an index outside the fonts), at scale 1; the
// default font without a workbook.
TZvChartFont FontXChartFont(const TChartFontXRecord &fontX, const TChartFormulaContext &context);

// wantValues asks for the label's text values, wantReference for its reference text.
IDataLabel TextRecordLabel(const TChartTextRecord &text, const TChartFormulaContext &context, bool wantValues,
                           bool wantReference);

// The values of a reference: a literal text from textBlock, or the points of the formula evaluated
// through the context (nothing without an evaluator); byRows and showHidden as ChartPoints takes
// them, byRows set when none is given.
std::vector<TCellValue> ReferenceValues(const TChartAIRecord &reference, const TChartBaseRecord *textBlock,
                                        const TChartFormulaContext &context, bool *byRows = nullptr,
                                        bool categories = false, bool showHidden = true);

} // namespace sheet
