#include "reporthelpers/recordeditor/RecordEdit.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTimeLabel.h"
#include "reporthelpers/recordeditor/EditRequest.h"

#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlConnection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace recordeditor {

namespace {

bool SameNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// An identifier of the setting in the catalog's spelling, double-quoted, so that a name from the
// document can only name a table or column that exists.
std::string Quoted(const std::string &name) {
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

bool ParseNumber(const std::string &text, double &v) {
    if (text.empty())
        return false;
    char *end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return end && *end == 0 && text.find_first_of("xXnNiI") == std::string::npos;
}

// A statement of the save: failures of the ODBC connection, which it only records, raise here.
void Run(TAbstractSQL &db, const std::string &sql, const TSqlArgs &args) {
    db.ExecWP(sql, args);
    if (auto *odbc = dynamic_cast<TLocalODBC *>(&db); odbc && odbc->fbError)
        throw ESQLerror(odbc->fErrorInfo.ErrorMsg);
}

bool IsRow(int rc) {
    return rc == 0 || rc == 1;
}

// Marker and value of the k-th bound parameter.
std::string Param(TSqlArgs &args, TSqlArg value) {
    const std::string name = "p" + std::to_string(args.size() / 2 + 1);
    args.emplace_back(name);
    args.push_back(std::move(value));
    return ":" + name + " ";
}

struct TTransaction {
    TAbstractSQL &db;
    bool done = false;
    explicit TTransaction(TAbstractSQL &d) : db(d) {
        if (auto *odbc = dynamic_cast<TLocalODBC *>(&db))
            odbc->StartTransaction();
        else
            db.Exec("BEGIN", 1);
    }
    void Commit() {
        if (auto *odbc = dynamic_cast<TLocalODBC *>(&db))
            odbc->Commit();
        else
            db.Exec("COMMIT", 1);
        done = true;
    }
    ~TTransaction() {
        if (done)
            return;
        try {
            if (auto *odbc = dynamic_cast<TLocalODBC *>(&db))
                odbc->Rollback();
            else
                db.Exec("ROLLBACK", 1);
        } catch (...) {
        }
    }
};

} // namespace

int SaveTypeStep(int saveType) {
    static const int Steps[] = {1, 5, 10, 30, 60, 180, 360, 720, 1440, 2, 3, 4, 6, 15, 20, 120, 240};
    return saveType >= 1 && saveType <= 17 ? Steps[saveType - 1] : 0;
}

TDateTime AddMonths(TDateTime value, int months) {
    TCalendarTime t = DecodeDateTime(value);
    int total = t.Year * 12 + (t.Month - 1) + months;
    t.Year = total / 12;
    t.Month = total % 12 + 1;
    t.Day = std::min(t.Day, DaysInMonth(t.Year, t.Month));
    return EncodeDateTime(t);
}

void ReportWindow(const TRepSetting &rep, TDateTime date, TDateTime &start, TDateTime &end) {
    const double base = std::floor(date);
    const bool copy = rep.CollectType == ckCopy;
    const double hour = 1.0 / 24, minute = 1.0 / 1440;
    if (rep.ReportType == rpDay) {
        start = base + rep.ReportHourOffs * hour + (copy ? rep.ReportMiniOffs * minute : 0);
        end = start + rep.DailyAddHour * hour + rep.QueryLength;
    } else if (rep.ReportType == rpMonth) {
        TCalendarTime t = DecodeDateTime(base);
        const TDateTime first = EncodeDate(t.Year, t.Month, 1);
        const int days = DaysInMonth(t.Year, t.Month);
        start = first + (rep.ReportDayOffs > days ? days - 1 : rep.ReportDayOffs - 1);
        if (copy)
            start += rep.ReportMiniOffs * minute + rep.ReportHourOffs * hour;
        end = AddMonths(start + rep.MonthAddLength, 1);
    } else {
        TCalendarTime t = DecodeDateTime(base);
        start = EncodeDate(t.Year, rep.YearReportMonth >= 1 && rep.YearReportMonth <= 12 ? rep.YearReportMonth : 1, 1);
        end = AddMonths(AddMonths(start, rep.YearAddLength), 12);
    }
}

std::string RoundNumberText(const std::string &text, int digits) {
    double v;
    if (!ParseNumber(text, v))
        return text;
    const double scale = std::pow(10.0, digits);
    const double rounded = std::nearbyint(v * scale) / scale;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", rounded);
    return buffer;
}

bool NumericTextEqual(const std::string &a, const std::string &b) {
    double x, y;
    if (ParseNumber(a, x) && ParseNumber(b, y))
        return x == y;
    return a == b;
}

TRecordEdit::TRecordEdit() {
    OpenConnection = [](const std::string &dsn, const std::string &uid, const std::string &pwd) {
        return CreateSQLConnection(dsn, uid, pwd);
    };
}

void TRecordEdit::Error(const std::string &message) const {
    if (fbCheck && OnError)
        OnError(message);
}

const TTableInfo *TRecordEdit::ChosenTable() const {
    if (fTable < 0 || fTable >= 20)
        return nullptr;
    const TTableInfo &t = fRep.CollectType == ckAggregate ? fRep.TableInfoAggr : fRep.TableInfoArray[size_t(fTable)];
    return t.strTableName.empty() ? nullptr : &t;
}

std::unique_ptr<TAbstractSQL> TRecordEdit::OpenDatabase(const TTableInfo &table, std::string &tableName) {
    if (fRep.strODBCName.empty()) {
        Error("DB設定が行われていません");
        return nullptr;
    }
    std::unique_ptr<TAbstractSQL> db;
    try {
        db = OpenConnection(fRep.strODBCName, fRep.strODBCUid, fRep.strODBCPwd);
    } catch (const std::exception &) {
        Error("DB設定が正しくありません");
        return nullptr;
    }
    if (!db || !db->Connected()) {
        Error("DB接続に失敗しました\r\n" + fRep.strODBCName);
        return nullptr;
    }
    TStringList tables;
    db->GetTableNames(tables);
    auto it = std::find_if(tables.begin(), tables.end(), [&](const std::string &t) { return SameNoCase(t, table.strTableName); });
    if (it == tables.end()) {
        char text[512];
        std::snprintf(text, sizeof text, "テーブル %s が存在しません", table.strTableName.c_str());
        Error(text);
        return nullptr;
    }
    tableName = *it;
    // Columns in the catalog's spelling; a column the table lacks is refused.
    TStringList columns;
    try {
        db->GetColumnNames(tableName, columns);
    } catch (const EAbstractError &) {
        return db;
    }
    for (std::string &c : fColumns) {
        auto found = std::find_if(columns.begin(), columns.end(), [&](const std::string &n) { return SameNoCase(n, c); });
        if (found == columns.end()) {
            Error("列 " + c + " がテーブル " + tableName + " にありません");
            return nullptr;
        }
        c = *found;
    }
    return db;
}

bool TRecordEdit::ReadColumns(const TTableInfo &table) {
    fColumns = SplitListText(table.strTableCol, true);
    fColInfo.clear();
    if (fColumns.size() < 2) {
        Error("列選択されていません");
        return false;
    }
    const std::vector<std::string> captions = SplitListText(table.strColDispName, false);
    const std::vector<std::string> types = SplitListText(table.strColDateType, false);
    const std::string dateType = fRep.CollectType == ckAggregate ? "3" : "1";
    for (size_t i = 0; i < fColumns.size(); ++i) {
        TColInfo info;
        info.strDispName = i < captions.size() && !captions[i].empty() ? captions[i] : fColumns[i];
        info.bDateTime = i == 0 || (i < types.size() && types[i] == dateType);
        fColInfo.push_back(info);
    }
    return true;
}

bool TRecordEdit::LoadTableData() {
    fslData.clear();
    fColumns.clear();
    fColInfo.clear();
    Grid.clear();
    const TTableInfo *table = ChosenTable();
    if (!table)
        return false;
    if (!ReadColumns(*table))
        return false;
    std::string tableName;
    std::unique_ptr<TAbstractSQL> db;
    if (!fbInWeb) {
        db = OpenDatabase(*table, tableName);
        if (!db)
            return false;
    }
    TDateTime start, end;
    ReportWindow(fRep, fDate, start, end);
    const bool yearly = fRep.ReportType == rpYear;
    const int step = yearly ? 0 : SaveTypeStep(table->SaveType);
    const bool slotted = yearly || step > 0;
    std::vector<TDateTime> bounds;
    std::map<std::string, size_t> byKey;
    if (slotted) {
        for (TDateTime t = start; t < end;) {
            byKey.emplace(DateTimeToText(t), fslData.size());
            fslData.push_back({DateTimeToText(t), {}});
            bounds.push_back(t);
            const TDateTime next = yearly ? AddMonths(t, 1) : t + step / 1440.0;
            t = std::round(next * 86400.0) / 86400.0;
            if (t >= end)
                bounds.push_back(t);
        }
    }
    // One record into its row; false once MaxRecord rows are there.
    auto place = [&](TDateTime time, std::vector<std::string> values) {
        const std::string timeText = DateTimeToText(time);
        if (!slotted) {
            if (table->bMaxEnabled && fslData.size() >= size_t(std::max(0, table->MaxRecord)))
                return false;
            fslData.push_back({timeText, std::move(values)});
            return true;
        }
        size_t row;
        if (auto it = byKey.find(timeText); it != byKey.end())
            row = it->second;
        else {
            auto b = std::upper_bound(bounds.begin(), bounds.end(), time);
            if (b == bounds.begin() || b == bounds.end())
                return true;
            row = size_t(b - bounds.begin()) - 1;
            if (row >= fslData.size() || !fslData[row].values.empty())
                return true;
            fslData[row].key = timeText;
        }
        if (fslData[row].values.empty())
            fslData[row].values = std::move(values);
        return true;
    };
    try {
        if (fbInWeb) {
            TEditRequest request{"LOAD", fsrRepFile, fTable, fDate, {}, {}, {}, {}};
            for (const std::vector<std::string> &line : SplitRowsText(CallHost(WriteEditRequest(request)))) {
                if (line.empty())
                    continue;
                TDateTime time;
                if (!TryTextToDateTime(line[0], time))
                    time = 0;
                std::vector<std::string> values(fColumns.size());
                for (size_t i = 0; i < values.size() && i < line.size(); ++i) {
                    values[i] = line[i];
                    TDateTime d;
                    if (fColInfo[i].bDateTime && !values[i].empty())
                        values[i] = DateTimeToText(TryTextToDateTime(values[i], d) ? d : 0);
                }
                values[0] = DateTimeToText(time);
                if (!place(time, std::move(values)))
                    break;
            }
        } else {
            std::string sql = "SELECT ";
            for (size_t i = 0; i < fColumns.size(); ++i)
                sql += (i ? ", " : "") + Quoted(fColumns[i]);
            const std::string key = Quoted(fColumns[0]);
            // The day's ends as escapes without a fraction: SQLite compares its text stamps as
            // texts, where a bound time stamp ("... 00:00:00.000") sorts above "... 00:00:00".
            auto stamp = [](TDateTime t) { return "{ts '" + FormatDateTimeLabel("yyyy-mm-dd hh:nn:ss", t) + "'}"; };
            sql += " FROM " + Quoted(tableName) + " WHERE " + key + " >= " + stamp(start) + " AND " + key + " < " +
                   stamp(end);
            if (!table->strFilter.empty())
                sql += " AND " + table->strFilter;
            sql += " ORDER BY " + key;
            db->Exec(sql, 0);
            if (auto *odbc = dynamic_cast<TLocalODBC *>(db.get()); odbc && odbc->fbError)
                throw ESQLerror(odbc->fErrorInfo.ErrorMsg);
            while (IsRow(db->FetchNext())) {
                std::vector<std::string> values(fColumns.size());
                for (size_t i = 0; i < fColumns.size() && int(i) < db->FieldCount(); ++i) {
                    values[i] = db->FieldString(int(i));
                    if (fColInfo[i].bDateTime && !values[i].empty())
                        values[i] = DateTimeToText(db->FieldDateTime(int(i)));
                }
                if (!place(db->FieldDateTime(0), std::move(values)))
                    break;
            }
            db->Final();
        }
    } catch (const std::exception &e) {
        Error(e.what());
        return false;
    }
    FillGrid();
    return true;
}

void TRecordEdit::FillGrid() {
    Grid.clear();
    for (const TEditRow &row : fslData) {
        std::vector<std::string> cells(fColumns.size());
        cells[0] = row.key;
        for (size_t c = 1; c < fColumns.size() && c < row.values.size(); ++c)
            cells[c] = !fbWebServer && fRep.DecimalDigits >= 0 && !fColInfo[c].bDateTime ? RoundNumberText(row.values[c], fRep.DecimalDigits)
                                                                           : row.values[c];
        Grid.push_back(cells);
    }
}

std::string TRecordEdit::CallHost(const std::string &request) {
    if (!fEditNotify || !fpClass)
        return {};
    char16_t *reply = nullptr;
    std::int32_t length = 0;
    PFreeProc release = nullptr;
    fEditNotify(fpClass, request.data(), std::int32_t(request.size()), &reply, &length, &release);
    std::string text;
    if (reply && length > 0) {
        std::u16string units(reply, size_t(length) / 2);
        // The reply ends at its terminator, whatever the count says beyond it.
        units.resize(std::char_traits<char16_t>::length(units.c_str()));
        text = Utf16ToUtf8(units);
    }
    if (release && reply)
        release(reply);
    return text;
}

bool TRecordEdit::SaveRemote() {
    std::vector<std::vector<std::string>> rows;
    for (size_t r = 0; r < Grid.size() && r < fslData.size(); ++r) {
        TDateTime t;
        if (Grid[r].empty() || Grid[r][0].empty() || !TryTextToDateTime(Grid[r][0], t))
            continue;
        rows.push_back(Grid[r]);
    }
    TEditRequest request{"SAVE", fsrRepFile, fTable, fDate, RowsText(rows), fstrClient, fstrUser, fstrReason};
    CallHost(WriteEditRequest(request));
    return true;
}

bool TRecordEdit::SaveData() {
    FHistory.clear();
    const TDateTime saveTime = Now();
    const TTableInfo *table = ChosenTable();
    if (!table)
        return false;
    if (fColumns.size() < 2) {
        Error("列選択されていません");
        return false;
    }
    if (fbInWeb)
        return SaveRemote();
    std::string tableName;
    std::unique_ptr<TAbstractSQL> db = OpenDatabase(*table, tableName);
    if (!db)
        return false;
    bool history = !fRep.strHistTable.empty();
    std::string histName = fRep.strHistTable;
    if (history) {
        TStringList tables;
        db->GetTableNames(tables);
        auto it = std::find_if(tables.begin(), tables.end(), [&](const std::string &t) { return SameNoCase(t, histName); });
        if (it == tables.end()) {
            char text[512];
            std::snprintf(text, sizeof text, "修正履歴テーブル %s が存在しませんが宜しいですか？", histName.c_str());
            if (fbCheck && !(OnConfirm && OnConfirm(text)))
                return false;
            history = false;
        } else
            histName = *it;
    }
    const std::string key = Quoted(fColumns[0]);
    const std::string filter = table->strFilter.empty() ? std::string() : " AND " + table->strFilter;
    auto cellValue = [&](const std::string &v) {
        return fRep.DecimalDigits >= 0 ? RoundNumberText(v, fRep.DecimalDigits) : v;
    };
    std::vector<std::string> skipped;
    try {
        TTransaction transaction(*db);
        if (history && fRep.HistTablePeriod > 0) {
            TSqlArgs args;
            const std::string sql = "DELETE FROM " + Quoted(histName) + " WHERE KvDBEDIT_DATE < " +
                                    Param(args, std::floor(saveTime) - fRep.HistTablePeriod);
            Run(*db, sql, args);
        }
        for (size_t r = 0; r < Grid.size(); ++r) {
            const std::vector<std::string> &cells = Grid[r];
            TDateTime t;
            if (cells.empty() || cells[0].empty() || !TryTextToDateTime(cells[0], t))
                continue;
            if (r >= fslData.size())
                break;
            const std::vector<std::string> &loaded = fslData[r].values;
            TSqlArgs args;
            const std::string exists = "SELECT * FROM " + Quoted(tableName) + " WHERE " + key + " = " +
                                       Param(args, t) + filter;
            Run(*db, exists, args);
            const bool found = IsRow(db->FetchNext());
            db->Final();
            const size_t count = std::min(cells.size(), fColumns.size());
            if (!found) {
                TSqlArgs values;
                std::string names, list;
                int written = 0;
                for (size_t c = 0; c < count; ++c) {
                    const std::string &v = cells[c];
                    if (v.empty())
                        continue;
                    std::string text;
                    TSqlArg value;
                    if (fColInfo[c].bDateTime) {
                        TDateTime d;
                        if (!TryTextToDateTime(v, d))
                            continue;
                        value = d;
                        text = DateTimeToText(d);
                    } else {
                        text = cellValue(v);
                        value = text;
                    }
                    names += (written ? ", " : "") + Quoted(fColumns[c]);
                    list += (written ? ", " : "") + Param(values, value);
                    ++written;
                    if (c > 0)
                        FHistory.push_back({etInsert, t, fColumns[c], {}, text, fColInfo[c].bDateTime});
                }
                if (written >= 2)
                    Run(*db, "INSERT INTO " + Quoted(tableName) + " (" + names + ") VALUES(" + list + ")", values);
                continue;
            }
            if (loaded.empty()) {
                skipped.push_back(DateTimeToText(t));
                continue;
            }
            TSqlArgs values;
            std::string sets;
            for (size_t c = 1; c < count; ++c) {
                const std::string old = c < loaded.size() ? loaded[c] : std::string();
                const std::string &v = cells[c];
                if (NumericTextEqual(old, v))
                    continue;
                std::string text;
                std::string assignment = Quoted(fColumns[c]) + " = ";
                if (v.empty())
                    assignment += "NULL";
                else if (fColInfo[c].bDateTime) {
                    TDateTime d;
                    if (TryTextToDateTime(v, d)) {
                        text = DateTimeToText(d);
                        assignment += Param(values, d);
                    } else
                        assignment += "NULL";
                } else {
                    text = cellValue(v);
                    assignment += Param(values, text);
                }
                sets += (sets.empty() ? "" : ", ") + assignment;
                FHistory.push_back({etUpdate, t, fColumns[c], old, text, fColInfo[c].bDateTime});
            }
            if (!sets.empty())
                Run(*db, "UPDATE " + Quoted(tableName) + " SET " + sets + " WHERE " + key + " = " + Param(values, t) +
                             filter,
                    values);
        }
        if (history)
            for (const THistInfo &h : FHistory) {
                TSqlArgs args;
                auto text = [&](const std::string &v) { return v.empty() ? std::string("NULL") : Param(args, v); };
                std::string sql = "INSERT INTO " + Quoted(histName) +
                                  " (KvDBEDIT_DATE, KvDBEDIT_CLIENT, KvDBEDIT_USERNAME, KvDBEDIT_TABLE, KvDBEDIT_KIND, "
                                  "KvDBEDIT_TDATE, KvDBEDIT_COLUMN, KvDBEDIT_OLDVALUE, KvDBEDIT_NEWVALUE, "
                                  "KvDBEDIT_REASON) VALUES(";
                sql += Param(args, saveTime);
                sql += ", " + text(fstrClient);
                sql += ", " + text(fstrUser);
                sql += ", " + Param(args, tableName);
                sql += ", " + Param(args, std::string(h.EditType == etInsert ? "INSERT" : "UPDATE"));
                sql += ", " + Param(args, h.dtTarget);
                sql += ", " + Param(args, h.strColumn);
                // Old and new values are texts, date-times in their date-time text.
                sql += ", " + Param(args, h.strOldValue);
                sql += ", " + Param(args, h.strNewValue);
                sql += ", " + text(fstrReason) + ")";
                Run(*db, sql, args);
            }
        transaction.Commit();
    } catch (const std::exception &e) {
        FHistory.clear();
        Error(e.what());
        return false;
    }
    if (!skipped.empty() && fbCheck && OnWarning) {
        std::string text = "検索後にレコードが追加されている為、下記日時のレコードは更新しませんでした\r\n";
        for (size_t i = 0; i < skipped.size(); ++i)
            text += (i ? "\r" : "") + skipped[i];
        OnWarning(text);
    }
    return true;
}

} // namespace recordeditor
