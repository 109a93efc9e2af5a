// Date sections of the proxy's plain statements: "#yyyy/mm/dd hh:nn:ss#" outside quoted
// strings becomes a "?" marker whose value is bound as a timestamp parameter.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

// The statement with each date section replaced by "?", and the dates in statement order.
// False, with error naming the section, when a section does not hold a valid date and time.
bool TryConvertDateSections(const std::string &statement, std::string &converted,
                            std::vector<SQL_TIMESTAMP_STRUCT> &dates, std::string &error);
// The text between the two "#" read by fixed positions; false when it is no valid date.
bool TryReadDateSection(const std::string &section, SQL_TIMESTAMP_STRUCT &date);
