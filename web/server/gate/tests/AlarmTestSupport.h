// Shared pieces of the alarm page tests: a web server whose program folder is a temporary one
// (the templates are written there), an alarm database in SQLite, and reading of pages.
#pragma once

#include "GateTestSupport.h"

#include <string>
#include <vector>

// The alarm-log column names the tests hand to the KvCommon stand-in.
extern const char *const AlarmColumnList;

// The gate with the four page names, the six table names and the program folder set.
class TAlarmGate : public TGateFixture {
public:
    TAlarmGate();
    ~TAlarmGate();
    std::string ProgramFolder() const { return Folder.File("program"); }
    std::string TemplateFolder() const { return Folder.File("share/korvane/web"); }
    // Runs statements on the SQLite database file.
    std::string Sql(const std::string &statements) const;
    // Makes the alarm tables in alarms.db and points the connect string at them over ODBC.
    void UseOdbcDatabase(const std::string &rows);
    // The page of a GET (UTF-8 converted from the page's Shift_JIS); the status line and headers
    // in *head when given.
    std::string Get(const std::string &path, std::string *head = nullptr) const;
    // The page answered to a form POST.
    std::string Post(const std::string &path, const std::string &form, std::string *head = nullptr) const;
    std::string Database;
};

// The alarm, message, name and colour tables: the schema and rows of the common cases.
std::string AlarmSchema();
std::string AlarmRows();

// Form fields' Shift_JIS form of a UTF-8 text, URL-encoded.
std::string FormValue(const std::string &utf8);

// xmllint --html over the page; its complaints, empty when it has none.
std::string HtmlProblems(const TTempFolder &folder, const std::string &pageUtf8);

// Count of non-overlapping occurrences.
size_t Occurrences(const std::string &text, const std::string &part);
