// TDbLoader: fills the report data table of one template table for one report run, from an
// ODBC data source, the remote SQLite server ("*" data sources, in 6-hour windows) or the local
// record service. Failures of a source end the load with ESQLerror naming the source and the
// reason; nothing reaches the table after a failed statement.
#pragma once

#include "shared/services/db/SqlStatement.h"
#include "sheet/report/data/RecordLink.h"
#include "sheet/report/data/ReportDataTarget.h"
#include "sheet/report/data/ReportKind.h"

#include <string>
#include <vector>

namespace sheet {

// The query dialog's query text with the values bound to its "?" markers.
struct TReportQuery {
    std::string fText;
    std::vector<TSqlValue> fValues;
};

class TDbLoader {
public:
    TDateTime fdtQ1 = 0, fdtQ2 = 0; // the query range [fdtQ1, fdtQ2)
    TDateTime fdtR1 = 0, fdtR2 = 0; // the report range [fdtR1, fdtR2)
    bool fbExternalDSN = false;
    std::string fExternalDSN, fExternalUID, fExternalPWD;
    // The remote SQLite server's port and the record service's address; sites and tests change
    // them before a load.
    int fRemotePort = 3778;
    std::string fRecordPort = RecordServicePort;
    // Seconds a source may stay silent before the load fails; 0 keeps the source's own.
    int fTimeOutSec = 0;

    void DoNotify(const std::string &Tab, TRepType ARep, TDateTime dt1, TDateTime dt2, const std::string &aPara,
                  const TStringList &sl, const TStringList &colList, TReportDataTarget &AData,
                  const TReportQuery &aSQL);
    // tableName: the template's name of the table, for the columns the source does not have.
    void loadSQL(const std::string &tableName, TRepType aRep, TDateTime aDt1, TDateTime adt2, const TStringList &sl,
                 const TStringList &colList, TReportDataTarget &AData, const TReportQuery &aSQL);
    void loadMevraRe(TRepType aRep, TDateTime aDt1, TDateTime adt2, const TStringList &sl, const TStringList &colList,
                     TReportDataTarget &AData);
    void MakeTimeRange(TRepType ARepType, TDateTime aDt1, TDateTime aDt2, const std::string &sRepStart,
                       const std::string &sRepEnd, const std::string &sQueryStart, const std::string &sQueryEnd);
};

// How the remote SQLite server's time column holds its times.
enum class TStampForm {
    DayNumber, // day numbers, which the server's timestamp escapes give
    DashText,  // texts "yyyy-mm-dd hh:nn:ss[.zzz]"
    SlashText, // texts "yyyy/mm/dd hh:nn:ss[.zzz]"
};

// The statement text of one window for the remote server: "{DATE1}" and "{DATE2}" as timestamp
// escapes over day numbers, else as quoted texts of the column's form, each on the side of its
// comparison (a bound that equals a kept time keeps it on the side the comparison asks for).
std::string ReplaceReportDates(const std::string &sql, TDateTime w1, TDateTime w2, TStampForm form);
// The statement for ODBC: "{DATE1}" and "{DATE2}" as the markers ":DATE1" and ":DATE2", bound
// with the window's times.
std::string MarkReportDates(const std::string &sql);

} // namespace sheet
