// Values of the operator's rows put into the user's SQL templates. A value placed inside a
// quoted literal of the template has its single quotes doubled; one placed outside any literal
// becomes a quoted literal of its own, so no cell text can add to the statement.
#pragma once

#include <functional>
#include <string>

std::string DoubleQuotes(const std::string &text);
// Whether position at of sql lies inside a '...' literal.
bool InsideLiteral(const std::string &sql, size_t at);
// The text to put at position at of sql for a text value.
std::string TextValueAt(const std::string &sql, size_t at, const std::string &value);
// Every ":name" parameter (a name ends at a tab, line break, blank, quote, parenthesis or
// comma) replaced by value(name, inside a literal). Each is replaced where it stands, so a
// value never lands in the middle of a longer name.
std::string ReplaceParams(const std::string &sql,
                          const std::function<std::string(const std::string &name, bool insideLiteral)> &value);
// The part of a ":name" parameter that names it when parameters are numbered: an optional
// leading letter of prefixes and the digits after it. The parameter ends where its number ends
// (":1;", ":T3+0", ":2||''"); a name without digits is taken whole.
std::string NumberedParamName(const std::string &name, const std::string &prefixes = "");
// ReplaceParams for numbered parameters: value gets the numbered name of each parameter, and
// what follows the number stays the statement's own, its parameters replaced in turn.
std::string ReplaceNumberedParams(const std::string &sql, const std::string &prefixes,
                                  const std::function<std::string(const std::string &name, bool insideLiteral)> &value);
// Every marker character of a condition template replaced by the text value.
std::string ReplaceMarkerText(const std::string &condition, char marker, const std::string &text);
