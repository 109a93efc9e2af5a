// CSV fields as RFC 4180 writes them, shared by every CSV export of the suite so that commas,
// quotes and line breaks inside a value never split or break a record.
#pragma once

#include <string>

// A field with a comma, a quote or a line break goes between quotes (always: every field),
// each quote inside doubled.
std::string CsvField(const std::string &s, bool always = false);
