// What the report data loader fills: a report data table prepared for one table of a template
// (bucket mode, columns, report span, time column, fixed-row lines) that is offered one row at a
// time and keeps the rows it takes.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sheet {

using TStringList = std::vector<std::string>;

// One value of one column of a loaded row.
struct TLoadedItem {
    enum TKind : uint8_t { Null, Double, String, Blob, RecTime };
    TKind fType = Null;
    double fDouble = 0;
    std::string fString; // UTF-8
    std::vector<uint8_t> fBlob;
};

struct TLoadedRow {
    TDateTime fDt0 = 0;             // the source time stamp as read
    TDateTime fDt1 = 0;             // the row's display time
    TDateTime fDt2 = 0;             // the row's own time stamp
    std::vector<TLoadedItem> fItem; // one per column of the column list
};

class TReportDataTarget {
public:
    virtual ~TReportDataTarget() = default;
    // repMode: "REPORT_HOUR", "REPORT_DAY", "REPORT_MONTH" or anything else for raw rows;
    // fixLines: "FIXROW,<column>,<value>,..." lines.
    virtual void Init(const std::string &repMode, const TStringList &columns, TDateTime dt1, TDateTime dt2,
                      const std::string &keyColumn, const TStringList &fixLines) = 0;
    // Index of the time-stamp column in the column list, -1 when absent.
    virtual int TimeIndex() const = 0;
    // Index of "ROW_DATETIME" in the column list, -1 when absent.
    virtual int RTimeIndex() const = 0;
    // True when the table took the row (it is then moved from).
    virtual bool Insert(TLoadedRow &row) = 0;
    // The source has no such column: the column stays empty, and the text says where it was looked for.
    virtual void ColumnMissing(int column, const std::string &text) {
        (void)column;
        (void)text;
    }
    // The source gave the column as texts though each of them is a number: the items stay texts,
    // and the text says which source, table and column.
    virtual void NumbersAsTexts(int column, const std::string &text) {
        (void)column;
        (void)text;
    }
    // The source had no rows for the period: the text says which source and period.
    virtual void NoRows(const std::string &text) { (void)text; }
};

} // namespace sheet
