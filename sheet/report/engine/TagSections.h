// The sections of the keyword tags, registered with the tag parser's section factory, and the
// argument helpers they share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/report/engine/TagConditions.h"
#include "sheet/report/engine/TagParser.h"

namespace sheet {

class TDebugStack;

// Every keyword tag section of the engine; called once, before the first keyword tag is made.
void RegisterTagSections();
void RegisterLogicSections();
void RegisterFormatSections();
void RegisterSheetSections();
void RegisterDataSections();
void RegisterIncludeSection();
// The text a cell with <#FORMULA> produced, entered as a formula; one that reaches another file or
// program is refused, since the text may come from data.
void WriteTagFormula(TExcelFile &workbook, int row, int col, int formatIndex, const std::u16string &text);
// Carriage returns in texts read from tables and variables become spaces.
void SpacesForCarriageReturns(TCellValue &value);

namespace tagargs {

std::vector<TRichString> Split(const TKeywordTag &tag);
// Fewer than minimum items raise 31, more than maximum 32; missing ones are empty.
std::vector<TRichString> SplitBetween(const TKeywordTag &tag, int minimum, int maximum);
std::unique_ptr<TOneCellValue> Value(const TKeywordTag &tag, const TRichString &argument);
// The argument converted as typed into a cell, as trimmed text.
std::u16string Text(const TKeywordTag &tag, const TRichString &argument);
std::unique_ptr<TRPNExpression> Expression(const TKeywordTag &tag, const TRichString &argument);
bool IsBlank(const TRichString &argument);
// A whole-number or number argument read at parse time; false when it is not a number.
bool Number(const TKeywordTag &tag, const TRichString &argument, double &value);
void Trace(TDebugStack *trace, const std::u16string &text, bool outcome);
// The band of that table name along the search parents (with a data source), else one made
// for it by the report.
TBand *TableBand(const TKeywordTag &tag, const std::u16string &table, bool mayCreate);

} // namespace tagargs

} // namespace sheet
