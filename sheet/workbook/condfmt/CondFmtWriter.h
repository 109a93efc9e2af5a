// Writes a sheet's conditional formats as BIFF8 records: CONDFMT with up to three CF rules that
// older readers understand (the other kinds as formulas that compute them), CFEX records with
// what CF cannot hold, and CONDFMT12 with CF12 rules for formats that need them. Sizes come from
// the same bytes that are written.
#pragma once

#include <vector>

#include "sheet/workbook/condfmt/CondFmtRecords.h"
#include "sheet/workbook/condfmt/ConditionalFormatList.h"
#include "sheet/biff/DataStream.h"

namespace sheet {

struct TCondFmtRecordData {
    int Id;
    TBytes Data; // after the record header
};

// The DXF of the rule in the workbook's list, or null.
const TDXFRecord *RuleDxf(const TDXFRecordList &workbookDxfs, const TConditionalFormatRuleDXF &rule);
// A number format, a values rule, or a kind other than cellIs and expression over more or less
// than one range: only CF12 can hold the rule.
bool NeedsCf12(const TConditionalFormatRuleDXF &rule, const TDXFRecordList &workbookDxfs, int rangeCount);

TBytes BuildCfRecordData(const TCondFmtContext &file, const TDXFRecordList &workbookDxfs,
                         const TConditionalFormatRuleDXF &rule, const TRangeValuesList &ranges);
TBytes BuildCf12RecordData(const TCondFmtContext &file, const TDXFRecordList &workbookDxfs,
                           const TConditionalFormatRuleDXF &rule, const TRangeValuesList &ranges);
TBytes BuildCfExRecordData(const TCondFmtContext &file, const TDXFRecordList &workbookDxfs,
                           const TConditionalFormatRuleDXF &rule, int icf, int nID, bool isCF12Marker,
                           const TExcelRange &boundingRange);

// Every record of the sheet's formats in writing order; nIDs count from 1.
std::vector<TCondFmtRecordData> BuildConditionalFormatRecords(const TConditionalFormatDXFList &formats,
                                                              const TDXFRecordList &workbookDxfs,
                                                              const TCondFmtContext &file);
std::int64_t ConditionalFormatsSize(const std::vector<TCondFmtRecordData> &records);
void WriteConditionalFormats(IDataStream &stream, const std::vector<TCondFmtRecordData> &records);

} // namespace sheet
