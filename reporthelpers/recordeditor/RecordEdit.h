// The record editor's data: for one source table of a report setting and one date, the
// table's records inside the report's time window, one row per record time (a row per time slot
// when the table has a record interval), loaded from the report's database; and the save that
// writes the edited cells back, inserting missing records and updating changed columns, with
// every written value in the edit-history table. A save runs in one transaction: a failure
// leaves the table and its history as they were.
#pragma once

#include "platform/system/DateTime.h"
#include "reporthelpers/recordeditor/HostCallbacks.h"
#include "reporthelpers/recordeditor/RepSetting.h"
#include "shared/remote/sql/AbstractSQL.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace recordeditor {

struct TColInfo {
    std::string strDispName;
    bool bDateTime = false;
};

// One row of the search: its key (the record time as a date-time text) and the values as loaded
// by column position (position 0 the key column's own value), empty for a slot without a record.
struct TEditRow {
    std::string key;
    std::vector<std::string> values;
};

enum TEditType { etInsert, etUpdate };

struct THistInfo {
    TEditType EditType = etInsert;
    TDateTime dtTarget = 0;
    std::string strColumn, strOldValue, strNewValue;
    bool bDateTime = false;
};

// The step between time slots of a record interval code, in minutes; 0 for none.
int SaveTypeStep(int saveType);
// The report's window for a date: [start, end).
void ReportWindow(const TRepSetting &rep, TDateTime date, TDateTime &start, TDateTime &end);
// The date plus calendar months, the day kept or cut to the month's last day.
TDateTime AddMonths(TDateTime value, int months);

// "2.50" with 1 digit gives "2.5"; texts that are no number stay as they are.
std::string RoundNumberText(const std::string &text, int digits);
bool NumericTextEqual(const std::string &a, const std::string &b);

class TRecordEdit {
public:
    TRepSetting fRep;
    // The chosen table number (0 to 19; 0 for the aggregate table), -1 for none.
    int fTable = -1;
    TDateTime fDate = 0;
    std::vector<std::string> fColumns;
    std::vector<TColInfo> fColInfo;
    std::vector<TEditRow> fslData;
    // The grid as the user edits it: per row the key cell, then one cell per further column.
    std::vector<std::vector<std::string>> Grid;
    bool fbCheck = true;
    std::string fstrClient, fstrUser, fstrReason;
    // Remote mode: no database here; the search and the save travel as LOAD and SAVE requests
    // carrying the setting's bytes to the host's edit callback.
    bool fbInWeb = false;
    // The server side of a remote edit: values travel as loaded, unrounded.
    bool fbWebServer = false;
    std::string fsrRepFile;
    PEditFunc fEditNotify = nullptr;
    void *fpClass = nullptr;

    // How messages reach the user: errors, a question (true for yes) and a warning.
    std::function<void(const std::string &)> OnError;
    std::function<bool(const std::string &)> OnConfirm;
    std::function<void(const std::string &)> OnWarning;
    // Opens the report's database; CreateSQLConnection by default.
    std::function<std::unique_ptr<TAbstractSQL>(const std::string &, const std::string &, const std::string &)>
        OpenConnection;
    // The time stamp of a save's history entries.
    std::function<TDateTime()> Clock = Now;
    // Why the last search or save failed, also when no message was shown.
    std::string LastError;

    TRecordEdit();
    // Loads the rows of the chosen table and date and fills the grid with them.
    bool LoadTableData();
    bool SaveData();
    // True when the cell of a column still holds its loaded value, or the value as the grid
    // showed it rounded: the save leaves it alone.
    bool CellUnchanged(size_t column, const std::string &loaded, const std::string &cell) const;
    // The history entries of the last save, in the order they were written.
    const std::vector<THistInfo> &History() const { return FHistory; }

private:
    const TTableInfo *ChosenTable() const;
    std::unique_ptr<TAbstractSQL> OpenDatabase(const TTableInfo &table, std::string &tableName);
    bool ReadColumns(const TTableInfo &table);
    // Hands a request to the host; the reply text is freed with the host's procedure. False when
    // the host had the callback but brought back no reply.
    bool CallHost(const std::string &request, std::string &text);
    bool LoadRemote(const TTableInfo &table, bool slotted, const std::vector<TDateTime> &bounds,
                    std::map<std::string, size_t> &byKey);
    bool SaveRemote();
    void FillGrid();
    void Error(const std::string &message);
    std::vector<THistInfo> FHistory;
};

} // namespace recordeditor
