// The conditional formats a caller of the workbook API builds or reads, turned into the sheet's
// stored formats and back. Formula texts are written as for cell A1: at each cell of the ranges
// their relative references move with the cell. Rule formulas read back with a leading "=",
// threshold values without one; a text rule's text is a literal unless it begins with "=".
#pragma once

#include <memory>

#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/workbook/condfmt/ConditionalFormatList.h"

namespace sheet {

class TExcelFile;

struct TCondFmtPublicContext {
    TExcelFile *Workbook = nullptr; // the names, sheets and functions of the formula texts
    int Sheet = 1;                  // 1-based
    TDXFRecordList *Dxfs = nullptr; // the sheet's differential formats
    TFormatRecordList *Formats = nullptr;
};

// The format's own check first (its message raised as EZoduVerException), then each rule in order;
// adapter error 33 for an unknown kind or a rule object of another kind's class. Differential
// formats added while a conversion fails are taken out again.
std::unique_ptr<TConditionalFormatDXF> ConditionalFormatFromPublic(const TConditionalFormat &format,
                                                                   const TCondFmtPublicContext &context);
TConditionalFormat ConditionalFormatToPublic(const TConditionalFormatDXF &format, const TCondFmtPublicContext &context);

std::unique_ptr<TConditionalFormatRuleDXF> RuleFromPublic(const TConditionalFormatRule &rule,
                                                          const TCondFmtPublicContext &context);
IConditionalFormatRule RuleToPublic(const TConditionalFormatRuleDXF &rule, const TCondFmtPublicContext &context);

// The position of the differential format of a standard rule, added to dxfs when new.
int AddDxfFromDef(const TConditionalFormatDefStandard &def, TDXFRecordList &dxfs, TFormatRecordList *formats);
// What a differential format changes, as a standard rule's definition (none for a null record).
void DxfToDef(const TDXFRecord *dxf, TConditionalFormatDefStandard &def);

} // namespace sheet
