// Identifiers that trend clients name (table, time and pen columns) are looked up in the
// database's catalog and quoted before they go into SQL text, so a request can only name what
// exists; client statements must be one SELECT, or on the data-row service one UPDATE that
// sets constants (the acknowledgement of a browser page's event list).
#pragma once

#include "shared/services/db/LocalODBC.h"

#include <sql.h>

#include <string>
#include <vector>

// One identifier as a client writes it: blanks trimmed, a double-quoted name unquoted.
std::string PlainIdentifier(const std::string &text);

// The columns of a select list "select a,b,c" (the keyword required), each a plain identifier;
// false when the keyword is missing or an item is empty.
bool TrySplitSelectList(const std::string &selectList, std::vector<std::string> &columns);

// The catalog's spelling of name among names: exact match first, then ignoring ASCII case.
bool TryCatalogSpelling(const std::vector<std::string> &catalog, const std::string &name, std::string &result);

// The columns of a table through ODBC; false when the table has none (it does not exist).
bool TryOdbcTableColumns(SQLHDBC dbc, const std::string &table, std::vector<std::string> &columns);

// True for a single SELECT statement: starts with "select", no ";" outside quotes except
// trailing ones, no comment, no backslash inside quotes; statement receives the text without the trailing ";" and blanks.
bool TrySingleSelect(const std::string &text, std::string &statement);

// True for a single UPDATE of one table that sets columns to constants: "update T set C = v
// [, C = v ...] [where ...]", each v numbers, quoted texts, NULL or ":name" markers joined by
// operators; no ";" outside quotes except trailing ones, no comment and no SELECT outside quotes,
// so a request can change only the named table and read no other. table receives T unquoted,
// statement the text without the trailing ";" and blanks.
bool TryConstantUpdate(const std::string &text, std::string &table, std::string &statement);
