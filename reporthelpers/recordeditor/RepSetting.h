// The report setting of the record editor: one XML document (root KorvaneReportAssistant) per
// report, naming the report's database, its source tables and columns, how the report's time
// window follows from a date, the dialog texts, the user check, the edit-history table and the
// display format. Fields that only the report assistant program uses are read and kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace recordeditor {

enum TRepKind : std::uint8_t { rpDay = 0, rpMonth = 1, rpYear = 2 };
enum TCollectKind : std::uint8_t { ckCopy = 0, ckAggregate = 1 };

struct TTableInfo {
    std::string strTableName;
    std::string strTableDispName;
    std::string strTableCol;
    std::string strColDispName;
    std::string strColDateType;
    std::string strDestSheet;
    std::string strDestCell;
    std::int32_t SaveType = 0;
    std::string strFilter;
    bool bShowTime = true;
    std::int32_t MaxRecord = 65000;
    bool bMaxEnabled = true;
};

struct TRepSetting {
    TRepKind ReportType = rpDay;
    TCollectKind CollectType = ckCopy;
    std::string strODBCName, strODBCUid, strODBCPwd;
    std::int32_t ReportDayOffs = 1, ReportHourOffs = 0, ReportMiniOffs = 0, DefaultOffs = 0;
    std::int32_t YearReportMonth = 1, YearReportMonthOffs = 0, YearReportDayOffs = 0;
    std::int32_t QueryLength = 1, DailyAddHour = 0, MonthAddLength = 0, YearAddLength = 0;
    std::int32_t YearDayOff = 0, YearMonthOff = 0, YearMonth = 0;
    std::string strYearLoadXLS, strYearLoadSheet, strReadBook, strPrintSheet, strSavePath;
    std::int32_t SaveExt = 0;
    std::string strRunMacro;
    bool bShowExcel = true, bSaveExcel = false, bSavePDF = false, bDoExit = true, bDoPrint = false, bShowPDF = false;
    bool bUseCSV = false;
    std::string strSaveCSVPath;
    bool bCSVNoParam = false, bCSVNoTitle = false, bUseSerial = true, bQueryDate = false;
    std::int32_t QueryDateOffs = 0;
    std::array<TTableInfo, 20> TableInfoArray;
    TTableInfo TableInfoAggr;
    std::string strDialogCaption, strPrintButton, strSelCondition;
    bool bSecEnable = false;
    std::int32_t SecAuth1 = 0, SecAuth2 = 0, SecDlgType = 0, SecReasonID = 0;
    std::string strHistTable;
    std::int32_t HistTablePeriod = 0;
    std::string strDateTimeFormat = "yyyy/mm/dd hh:nn:ss";
    std::int32_t DecimalDigits = -1;
};

// Reads a setting document (its declared encoding); false when it cannot be read, the record
// then partly filled and not to be used.
bool ParseRepSetting(const std::string &bytes, TRepSetting &setting);
// The same, with why the document cannot be read in cause.
bool ParseRepSetting(const std::string &bytes, TRepSetting &setting, std::string &cause);

// The items of a list text: "\n" (either case of n) separates like a comma; column names also
// split at blanks, quoted items lose their quotes.
std::vector<std::string> SplitListText(const std::string &text, bool columnNames);

// The extension of the report file type: "xlsx", "xlsm", "xlsb" or "xls".
std::string SaveExtText(std::int32_t saveExt);

} // namespace recordeditor
