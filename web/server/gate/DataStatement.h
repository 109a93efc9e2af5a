// Pieces that the SPC and row-set producers of KvHttpGate share: the client's statement text
// split, checked to be one SELECT and converted to ODBC markers; ANSI or UTF-8 statements handed
// to the driver; typed reads of result cells; the size of a text cut.
#pragma once

#include <sql.h>

#include <string>
#include <vector>

class TWebServer;

// A request's statement text holds no more statements than this.
constexpr size_t DataStatementLimit = 64;

// Removes a leading "UTF8::" marker; true when there was one.
bool TakeUtf8Marker(std::string &text);

// Statements separated by lines of three hyphens: CR and LF become blanks, outer blanks are
// removed and empty statements dropped.
std::vector<std::string> SplitDataStatements(const std::string &text);
// The same, false (logged) when the text holds more than DataStatementLimit statements.
bool TrySplitDataStatements(TWebServer &server, const std::string &text, std::vector<std::string> &statements);

// An OLE date as an ODBC timestamp of whole seconds.
SQL_TIMESTAMP_STRUCT OleDateToTimestamp(double oleDate);

// The statement checked to be one SELECT (or, with updates, an UPDATE that sets constants) with
// its ":name" markers turned into "?" and the names in marker order; false (logged) for any other
// statement and for more markers than a statement may bind.
bool TryConvertDataStatement(TWebServer &server, const std::string &statement, bool updates, std::string &converted,
                             std::vector<std::string> &names);
// The one statement that a row-set request may run: one SELECT, or with updates an UPDATE that
// sets constants.
bool TryRowSetStatement(const std::string &statement, bool updates, std::string &single);

// The statement as the driver's narrow calls take it (UTF-8), from UTF-8 or the ANSI code page.
std::string DriverText(const std::string &text, bool utf8);
// The statement as the host's log callback takes it (ANSI code page).
std::string LogText(const std::string &text, bool utf8);
SQLCHAR *SqlText(std::string &text);

enum class TCellRead { Value, Null, Failed };

// One cell as a double; Failed after the driver's message was logged with label.
TCellRead ReadDoubleCell(TWebServer &server, SQLHSTMT stmt, SQLUSMALLINT column, const char *label, double &value);
// One cell as a timestamp.
TCellRead ReadTimestampCell(TWebServer &server, SQLHSTMT stmt, SQLUSMALLINT column, const char *label,
                            SQL_TIMESTAMP_STRUCT &value);
// One cell as UTF-16 text through a buffer of bufferUnits units (its NUL included); longer texts
// arrive cut.
TCellRead ReadWideCell(TWebServer &server, SQLHSTMT stmt, SQLUSMALLINT column, const char *label, size_t bufferUnits,
                       std::u16string &text);

// The longest length of at most limit bytes that ends on a character boundary of the text in
// UTF-8 or in the ANSI code page (Shift_JIS lead and trail bytes kept together).
size_t CharacterCut(const std::string &text, size_t limit, bool utf8);
