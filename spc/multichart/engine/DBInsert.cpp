// Loading an item's samples into its binary record file.
#include "spc/multichart/engine/DBInsert.h"

#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/TextFile.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "spc/charts/common/ChartQuery.h"
#include "spc/controlchart/calc/ControlLineHistory.h"
#include "spc/controlchart/calc/SpcCsvRows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace {

// The precision in the format gives at least two digits: \"DAT%.02d\" with 1 makes DAT01, with 12
// DAT12. The text is cut at 15 characters.
std::string SlotName(const char *format, int n) {
    char name[16];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// One record of the item file while the scratch rows are merged.
struct TGroup {
    std::string Lot;
    TDateTime PTime = 0;
    // Counts the slots taken, those with a missing value included.
    int Slots = 0;
    std::array<double, KItemSlots> Dat;
    std::vector<std::string> Acc;
};

// A lot as the item file's field keeps it: cut to its bytes in the code page, never inside a
// character, so lots that differ only past the cut are one key. EAnsiTextError for a character
// the field cannot hold, which as "?" would make two lots one.
std::string ItemLot(const std::string &lot) {
    return AnsiToUtf8(AnsiCutBytes(Utf8ToAnsiStrict(lot), KItemTextSize));
}

// The group's lot is already cut to the field's size, so the row's lot is cut the same way first;
// compared whole, a long lot would never match and each of its rows would open a new record.
bool SameKey(const TGroup &g, const TSpcRow &row, bool lot) {
    return lot ? g.Lot == ItemLot(row.Lot) : g.PTime == row.PTime;
}

// An empty lot or a time of 0 stands for no key; Regroup does not post such a record.
bool HasKey(const TGroup &g, bool lot) {
    return lot ? !g.Lot.empty() : g.PTime != 0;
}

// The window's ends: tto bound, tfrom named to the second, so that the SQLite driver does not
// compare it with a fraction that sorts above a time kept without one.
void RunOdbcQuery(TLocalODBC &db, const std::string &query, TDateTime tfrom, TDateTime tto) {
    ExecOdbcChartStatement(db, query, tfrom, tto);
    if (db.fbError)
        throw ESQLerror(db.fErrorInfo.ErrorMsg.empty() ? "ODBC Exec error" : db.fErrorInfo.ErrorMsg);
}

} // namespace

// Only text in front of a marker becomes a statement; what follows the last marker is dropped, and
// a text without one gives an empty list. In \"a---\\r\\nb---\" the first marker is at 1, so the
// next statement starts at 1 + 3 + 2 = 6, at the b.
std::vector<std::string> SplitItemQueries(const std::string &sql) {
    std::vector<std::string> queries;
    size_t start = 0;
    for (size_t end = sql.find("---", start); end != std::string::npos; end = sql.find("---", start)) {
        queries.push_back(sql.substr(start, end - start));
        // The next statement starts after the marker and the two characters of its line break.
        start = std::min(sql.size(), end + 3 + 2);
    }
    return queries;
}

TDBInsert::TDBInsert() = default;
TDBInsert::~TDBInsert() = default;

// Gives one field more than there are commas, so the list is never empty: \"a,,b\" gives three
// fields with an empty one in the middle, and an empty text gives one empty field. AddLine relies
// on this when it reads fields[0].
int TDBInsert::SplitLine(const std::string &text, std::vector<std::string> &list) {
    list.clear();
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        list.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    list.push_back(text.substr(start));
    return static_cast<int>(list.size());
}

// Runs the item's statements over the window, collects their rows in memory and hands them to
// Regroup, which alone rewrites the item file. Each return before that leaves the file's records
// as they were.
void TDBInsert::LoadDB(TBinaryVozoFeeder &item, const TItemLoadWindow &window, PParamRec &p) {
    if (p.DBSQL.empty())
        return;
    const std::vector<std::string> queries = SplitItemQueries(p.DBSQL);
    const bool lot = p.LotType || p.bLot;
    const int acc = std::clamp(p.accCnt, 0, KAccCount);

    std::unique_ptr<TAbstractSQL> own;
    TAbstractSQL *db = nullptr;
    if (window.bInWeb) {
        auto web = std::make_unique<TWebDB>();
        web->fClientSite = window.ClientSite;
        web->fServiceName = "VuRIZIRIZ";
        web->Connect(window.DataHttpServer);
        own = std::move(web);
        db = own.get();
    } else if (!p.DBDataSource.empty() && p.DBDataSource[0] == '*') {
        // The remote object is kept from one load to the next, but its connection is closed and
        // opened anew each time, since items may name different sources.
        if (!FRemote)
            FRemote = std::make_unique<TRemoteSQLite3>();
        static_cast<TRemoteSQLite3 &>(*FRemote).fServerPort = window.RemotePort;
        FRemote->DisConnect();
        FRemote->Connect(p.DBDataSource);
        db = FRemote.get();
    } else {
        try {
            own = OpenSqlConnection(p.DBDataSource, p.DBName, p.DBPW, window.RemotePort);
        } catch (const std::exception &e) {
            ReportProblem("data source \"" + p.DBDataSource + "\": " + e.what());
            return;
        }
        if (!own || !own->Connected())
            return;
        db = own.get();
    }

    // Times count in days, so the width is divided by the 86400 seconds of a day: 3600 seconds are
    // 1/24.
    const TDateTime tto = window.EndTime, tfrom = window.EndTime - window.WidthSeconds / 86400.0;
    // The scratch rows are as wide as the widest result; narrower results leave the rest missing.
    std::vector<TSpcRow> rows;
    int width = 0;
    bool unsorted = false;
    TDateTime latest = 0;
    for (const std::string &query : queries) {
        // The kinds of connection differ in how they fail: an ODBC error ends the whole load with
        // the item file untouched, while a web statement without a result is passed over and the
        // next one runs.
        if (auto *odbc = dynamic_cast<TLocalODBC *>(db)) {
            try {
                RunOdbcQuery(*odbc, query, tfrom, tto);
            } catch (const std::exception &e) {
                ReportProblem("data source \"" + p.DBDataSource + "\": " + e.what());
                db->DisConnect();
                return;
            }
        } else if (window.bInWeb) {
            try {
                static_cast<TWebDB &>(*db).ExecInWindow(query, tfrom, tto);
            } catch (const ESQLerror &) {
                continue; // the service gave no result: nothing to read
            }
        } else {
            db->Exec(ReplaceControlLineTimes(query, tto, tfrom), 0);
        }
        const int columns = db->FieldCount();
        // The first column is the key and the last acc columns are texts; the values lie between.
        // Eight columns with two texts leave 5 values.
        const int values = std::max(columns - acc - 1, 0);
        width = std::max(width, values);
        // Both 0 and 1 count as a row fetched; another result ends the reading.
        for (int fetch = db->FetchNext(); fetch == 0 || fetch == 1; fetch = db->FetchNext()) {
            TSpcRow row;
            const std::string key = db->FieldString(0);
            if (lot) {
                row.Lot = key;
            } else {
                if (!TryQueryKeyTime(key, row.PTime))
                    continue;
                // latest runs on across the statements, so a second one that starts earlier than
                // the first ended also asks for the sort.
                if (row.PTime <= latest)
                    unsorted = true;
                else
                    latest = row.PTime;
            }
            row.Dat.resize(static_cast<size_t>(values));
            for (int b = 1; b <= values; ++b)
                row.Dat[static_cast<size_t>(b - 1)] = CellValue(db->FieldString(b));
            // With fewer than acc + 1 columns the condition fails at once and no text is read, so
            // the key is never taken for one.
            for (int a = 0; a < acc && columns - acc + a >= 1; ++a)
                row.Acc.push_back(db->FieldString(columns - acc + a));
            rows.push_back(std::move(row));
        }
    }
    db->DisConnect();

    TSpcRowTable scratch(lot, width, acc);
    for (TSpcRow &row : rows) {
        // Texts are cut by the item file's fields, to whole characters of the code page.
        TSpcRow &into = scratch.Append(KMissingValue);
        scratch.SetLot(into, row.Lot);
        into.PTime = row.PTime;
        std::copy(row.Dat.begin(), row.Dat.end(), into.Dat.begin());
        for (size_t a = 0; a < row.Acc.size(); ++a)
            scratch.SetAcc(into, static_cast<int>(a), row.Acc[a]);
    }
    // Regroup joins only rows that follow each other, so equal times must be brought together
    // first. Lots stay in the order the statements gave them.
    if (unsorted && !lot)
        scratch.SortByTime();
    Regroup(item, scratch, p);
}

// The lot list is emptied before the file is tried, so after a failed read it is empty, while the
// item file still has its earlier records.
void TDBInsert::LoadCSV(TBinaryVozoFeeder &item, PParamRec &p, const std::string &path) {
    p.CSVLotList.clear();
    std::string text;
    if (!std::filesystem::exists(path) || !TryReadTextFile(path, text)) {
        KvMessageBox("Load CSV Error\r\n" + path, "ERROR", MB_OK | MB_ICONERROR);
        return;
    }
    TSpcCsvLayout layout;
    layout.LotKey = p.LotType;
    layout.Header = p.DrowTitol;
    layout.DateAndTime = p.DateCheck;
    layout.KeyCheck = p.KeyCheck;
    layout.KeyCol = p.CSVKeyCol;
    layout.Key = p.CSVKeyName;
    layout.DataStCol = p.CSVDataStrCol;
    layout.DataFiCol = p.CSVDataFinCol;
    layout.AccCount = std::clamp(p.accCnt, 0, KAccCount);
    TSpcCsvRows read = ReadSpcCsvRows(text, layout);
    p.CSVLotList = std::move(read.Lots);
    p.CSVLatestTime = read.Latest;
    Regroup(item, read.Table, p);
}

// Adds one line by rebuilding the file: the records still inside the window or lot count are
// copied to scratch rows, the new line goes last, and Regroup writes it all back. A line with the
// key of the last record is thereby joined to it.
void TDBInsert::AddLine(TBinaryVozoFeeder &item, PParamRec &p, int widthSeconds, const std::string &line,
                        TDateTime lineTime) {
    std::vector<std::string> fields;
    const int k = SplitLine(line, fields);
    LastTime = lineTime;
    const bool lot = p.LotType;
    const int acc = std::clamp(p.accCnt, 0, KAccCount);
    const int m = std::max(p.MaxRow, lot ? k - 1 : k);
    TSpcRowTable scratch(lot, std::max(m - acc, 0), acc);

    if (item.Active() && item.RecordCount() > 0) {
        const int total = item.RecordCount();
        int position = 0;
        for (item.First(); !item.Eof(); item.Next(), ++position) {
            try {
                // By lot, the last LotCnt - 1 records stay, leaving room for the new one: of 25
                // records with LotCnt 20, positions 0 to 5 are skipped and 19 stay. By time,
                // records older than the new line's time less the width go.
                if (lot ? position < total - (p.LotCnt - 1) : item.Fields(0).AsDateTime() < LastTime - widthSeconds / 86400.0)
                    continue;
                TSpcRow &row = scratch.Append(KMissingValue);
                if (lot)
                    scratch.SetLot(row, item.Fields(0).AsString());
                else
                    row.PTime = item.Fields(0).AsDateTime();
                for (int b = 1; b <= std::min(p.MaxRow, scratch.ValueColumns()); ++b)
                    row.Dat[static_cast<size_t>(b - 1)] = item.Fields(b).AsFloat();
                for (int j = 1; j <= acc && KItemSlots + j < item.FieldCount(); ++j)
                    scratch.SetAcc(row, j - 1, item.Fields(KItemSlots + j).AsString());
            } catch (const std::exception &) {
                // A record that does not copy is left out.
            }
        }
    }

    TSpcRow &row = scratch.Append(KMissingValue);
    const int first = lot ? 1 : 0; // the first value field of the line
    if (lot)
        scratch.SetLot(row, fields[0]);
    else
        row.PTime = lineTime;
    // A lot line starts with its key, a time line directly with values. A lot line of 6 fields
    // with one text has 6 - 1 - 1 = 4 values, taken from fields 1 to 4.
    for (int b = 1; b <= k - acc - first && b <= scratch.ValueColumns(); ++b)
        row.Dat[static_cast<size_t>(b - 1)] = CellValue(fields[static_cast<size_t>(b - 1 + first)]);
    for (int j = 0; j < acc && k - acc + j >= first; ++j)
        scratch.SetAcc(row, j, fields[static_cast<size_t>(k - acc + j)]);
    Regroup(item, scratch, p);
}

// Joins neighbouring rows of one key into a record of up to KItemSlots values, then creates the
// item file anew from the records. All records are built in memory first, since AddLine's rows
// come from the same file.
void TDBInsert::Regroup(TBinaryVozoFeeder &item, const TSpcRowTable &scratch, PParamRec &p) {
    const bool lot = scratch.LotKey();
    const int acc = scratch.AccColumns();

    std::vector<TGroup> groups;
    groups.reserve(static_cast<size_t>(scratch.Count()));
    // Starts without a key, so the first keyed row finds a difference and post() has nothing to
    // add.
    TGroup current;
    int top = 0; // the highest slot of the current record holding a valid value
    auto start = [&] {
        current.Dat.fill(KMissingValue);
        current.Acc.assign(static_cast<size_t>(acc), std::string());
        top = 0;
    };
    start();
    int maxRow = 0; // over the records the file keeps
    // Moving the record away leaves current unusable, so start() and the new key must follow
    // before it is filled again.
    auto post = [&] {
        if (!HasKey(current, lot) || current.Slots == 0)
            return;
        // top ignores missing values at the end: for 1, missing, 3, missing, four slots are taken
        // but top is 3.
        maxRow = std::max(maxRow, top);
        groups.push_back(std::move(current));
    };
    // The file keeps what it had when a text cannot go into its fields whole.
    try {
        for (int i = 0; i < scratch.Count(); ++i) {
            // Called only for the exception it may throw; the cut text is not used here.
            if (lot)
                ItemLot(scratch.Row(i).Lot);
            for (const std::string &text : scratch.Row(i).Acc)
                Utf8ToAnsiStrict(text);
        }
    } catch (const EAnsiTextError &e) {
        ReportProblem("an item of the multi chart: " + std::string(e.what()));
        return;
    }
    for (int i = 0; i < scratch.Count(); ++i) {
        const TSpcRow &row = scratch.Row(i);
        if (!SameKey(current, row, lot)) {
            // A record left unposted (no key, no slot) passes none of its values to the next key.
            post();
            start();
            current.Lot = ItemLot(row.Lot);
            current.PTime = row.PTime;
            current.Slots = 0;
        }
        for (double v : row.Dat) {
            if (current.Slots >= KItemSlots)
                break;
            // An invalid sample still takes its slot, so the values after it keep their places.
            // Once the slots are full, further values of the key are dropped.
            current.Dat[static_cast<size_t>(current.Slots++)] = IsValidSample(v) ? v : KMissingValue;
            if (IsValidSample(v))
                top = current.Slots;
        }
        // Each row overwrites the texts, so a record ends up with those of its last row.
        for (int a = 0; a < acc; ++a)
            current.Acc[static_cast<size_t>(a)] = row.Acc[static_cast<size_t>(a)];
    }
    // The last record has no following key to post it.
    post();

    item.Close();
    item.SetReadOnly(false);
    item.ClearFieldDefs();
    if (lot)
        item.AddFieldDef("Lot", TFieldType::ftString, KItemTextSize);
    else
        item.AddFieldDef("PTIME", TFieldType::ftDateTime);
    // The order of the definitions fixes the field numbers: 0 is the key, 1 to KItemSlots the
    // values, and the texts come after. AddLine reads the file by the same numbers.
    for (int n = 1; n <= KItemSlots; ++n)
        item.AddFieldDef(SlotName("DAT%.02d", n), TFieldType::ftFloat);
    for (int n = 1; n <= acc; ++n)
        item.AddFieldDef(SlotName("ACC%.02d", n), TFieldType::ftString, KItemTextSize);
    item.CreateTable();
    item.Open();
    item.AppendRecords(static_cast<int>(groups.size()), [&](int i) {
        const TGroup &g = groups[static_cast<size_t>(i)];
        if (lot)
            item.Fields(0).SetAsString(g.Lot);
        else
            item.Fields(0).SetAsDateTime(g.PTime);
        for (int n = 1; n <= KItemSlots; ++n)
            item.Fields(n).SetAsFloat(g.Dat[static_cast<size_t>(n - 1)]);
        for (int a = 0; a < acc; ++a)
            item.Fields(KItemSlots + 1 + a).SetAsString(g.Acc[static_cast<size_t>(a)]);
    });
    item.First();

    // Counts up to the last valid value of the fullest record posted; it is 0 when no record was
    // posted or none holds a valid value.
    p.MaxRow = maxRow;
    if (maxRow > 0 && p.ChartType != KTypeHistogram) {
        if (maxRow > 10)
            p.ChartType = KTypeXbarR;
        else if (maxRow == 1)
            p.ChartType = KTypeXbarS;
    }
}
