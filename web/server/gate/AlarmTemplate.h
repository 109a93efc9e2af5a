// Tag expansion of the alarm page templates: "<#NAME>" takes the value of NAME from a field
// map, and a "<#TABLE_ROWS name>" ... "<#TABLE_ROWS>" block repeats once for each row a
// producer gives. Values are put in as they are; callers escape outside text first.
#pragma once

#include <functional>
#include <map>
#include <string>

using TAlarmFields = std::map<std::string, std::string>;
// Fills the (emptied) fields of row n; false when there is no row n.
using TAlarmRowProducer = std::function<bool(int row, TAlarmFields &fields)>;

// The template with its tags replaced; a row block without its closing "<#TABLE_ROWS>" leaves
// the whole template unexpanded.
std::string ExpandTemplate(const std::string &text, const TAlarmFields &fields, const TAlarmRowProducer &rows);

// The text with &, <, >, " and ' written as character references. Byte-wise, which is sound for
// Shift_JIS: no second byte of a double-byte character is below 0x40.
std::string EscapeHtml(const std::string &text);
