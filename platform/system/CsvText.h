// CSV fields as RFC 4180 writes them, shared by every CSV export of the suite so that commas,
// quotes and line breaks inside a value never split or break a record, and the split of a record
// line back into its fields.
#pragma once

#include <string>
#include <vector>

// A field with a comma, a quote or a line break goes between quotes (always: every field),
// each quote inside doubled.
std::string CsvField(const std::string &s, bool always = false);

// Splits one CSV line at commas outside double quotes; quoted fields lose their quotes and
// doubled quotes inside become one. Blanks belong to the field ("2026/12/19 10:53:34" is one).
// quoted, when given, tells for each field whether it held a quote.
std::vector<std::string> SplitCsvLine(const std::string &line, std::vector<bool> *quoted = nullptr);

// Splits a line as the platform's string lists read delimited text: fields end at the delimiter
// or at a blank (any character up to the space) outside double quotes, blanks between fields
// are skipped, quoted parts lose their quotes (a doubled quote stands for one), and a trailing
// delimiter gives a last empty field.
std::vector<std::string> SplitDelimitedText(const std::string &line, char delimiter = ',');
