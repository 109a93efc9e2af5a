// Named SQL parameters of the web data services: client statements write ":name" markers, which
// ODBC does not know; they become "?" with the names kept in marker order for binding.
#pragma once

#include "shared/services/db/StampParameter.h"

#include <sql.h>

#include <string>
#include <vector>

class TWebServer;

// Every ":name" outside quotes becomes "?" and "::" becomes ":"; names is the marker names, each
// followed by one CR.
void ConvertNamedParams(const std::string &input, std::string &converted, std::string &names);

// ConvertNamedParams into converted (may be the same string as input) with the name list cut to
// the 1023 bytes of the callers' buffers; the context is not used. Answers 1.
int PrepareNamedSql(void *context, std::string &converted, const std::string &input, std::string &names);

// The name list split at its CR characters: name i (from 1) is element i - 1.
std::vector<std::string> SplitParamNames(const std::string &names);

// Binds each "tfrom" marker to from and each "tto" marker to to (names compared without regard to
// case); other markers stay unbound. sql is the converted statement: its operators give each
// bound its side. slots receives the bound texts, one per marker; they must outlive the
// execution. The first failed binding is reported and returned; SQL_SUCCESS otherwise.
SQLRETURN BindRangeParameters(TWebServer &server, SQLHSTMT stmt, const std::string &sql,
                              const std::vector<std::string> &names, const SQL_TIMESTAMP_STRUCT &from,
                              const SQL_TIMESTAMP_STRUCT &to, std::vector<TStampParameter> &slots);
