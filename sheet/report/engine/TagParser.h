// The tag parser: a template cell's text split into constant pieces and "<#...>" tags, each tag
// read for its name and arguments and turned into the section that stands for it. Keyword tags
// are made by the section factory of their kind; the others are looked up as expression
// parameters, configuration-sheet expressions, report variables, user functions, variables with
// a default, and table fields. Arguments and expression bodies re-enter the parser.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "sheet/report/engine/DataSourceRegistry.h"
#include "sheet/report/engine/OneCellValue.h"
#include "sheet/report/engine/ReportTag.h"

namespace sheet {

class TZoduVerReport;

struct TParseContext {
    TZoduVerReport *Report = nullptr;
    TBand *Band = nullptr;
    bool MayCreateBands = false; // a field of a table that no band covers may make a band for it
    int CellTag = 0;
};

// What the factory of a keyword tag is given.
struct TKeywordTag {
    TValueType Kind;
    TRichString InnerText; // the tag's text between "<#" and ">"
    TRichString Arguments; // between the parentheses
    bool HasArguments;
    TZvFont Font;
    TExcelFile *Workbook;
    TStackData *Stack;
    TParseContext *Context;
    TOneCellValue *Owner;
};

// Makes the section of one keyword tag kind, or none when the tag yields no section.
using TSectionFactory = std::function<std::unique_ptr<TOneSectionValue>(const TKeywordTag &)>;
// The tag sections register here; a kind without a factory is reported as a tag not available.
void RegisterSectionFactory(TValueType kind, TSectionFactory factory);

std::unique_ptr<TOneCellValue> CreateTagSection(const TCellValue &value, TExcelFile *workbook, TStackData *stack,
                                                TParseContext &context);
std::unique_ptr<TOneCellValue> ParseTagValue(const TCellValue &value, TExcelFile *workbook, TStackData *stack,
                                             TZoduVerReport *report, TBand *band, int cellTag);

// Moves position to the next ";" of the current argument level or, with stopAtTagEnd, to the ">"
// closing the tag that starts at position. Core errors 12, 14, 17 and 30.
void FindTagTokenEnd(std::u16string_view text, int &position, bool stopAtTagEnd);
void SplitTagNameAndArguments(const TRichString &tagText, std::u16string &name, TRichString &arguments,
                              bool &hasArguments);
bool TryGetTagKind(const TRichString &tagText, std::u16string &name, TRichString &arguments, bool &hasArguments,
                   TValueType &kind);
void SplitArguments(const TRichString &tagText, const TRichString &arguments, std::vector<TRichString> &list);
// Exactly count items: fewer raise 31 (unless allowMissing), more raise 32.
void SplitFixedArguments(const TRichString &tagText, const TRichString &arguments, std::vector<TRichString> &items,
                         int count, bool allowMissing);
void ArgumentToCellValue(TExcelFile *workbook, const TRichString &argument, TCellValue &value);
void UnquoteRichText(const TRichString &text, TRichString &result);
// "II_" 3, "__" 2, "I_" 5, "_" 4; core error 53 for anything else.
int ParseBandKind(const std::u16string &text, const std::u16string &tagText);
// True for FULL (also no argument), false for RELATIVE; core errors 136 and 32.
bool ParseDeleteRowColumnMode(const TRichString &tagText, const TRichString &arguments, bool hasArguments);
std::unique_ptr<TOneCellValueList> BuildExpressionParameters(const TExpression &expression, const TRichString &tagText,
                                                             const TRichString &arguments, TZoduVerReport *report,
                                                             TBand *band, TStackData *stack, TExcelFile *workbook);

} // namespace sheet
