// The named-parameter parser the web server front end registers with the server library
// (DBParamCallBack): ":name" becomes "?" outside quoted literals, "::" a plain ":", and the
// names are handed back one per line, so the library can bind them in order.
#pragma once

#include <string>

// Rewrites statement in place; answers the names, each followed by CR.
std::string ParseSqlParams(std::string &statement);

// The callback form: statement is NUL-terminated and rewritten in place (it never grows);
// names receives the names text (at most as long as the statement) and a NUL.
void SQLParamParser(void *context, char *statement, char *names);
