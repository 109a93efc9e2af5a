// The names a report statement uses around its dates, read for the remote SQLite server, whose
// dates must take the form of the column they are compared with: that column, and the tables
// the statement reads.
#pragma once

#include <string>
#include <vector>

namespace sheet {

struct TStatementNames {
    // The column a report date is compared with ("TS >= {DATE1}", "t.TS between {DATE1} and ...",
    // "{DATE2} > TS"), without its table; empty when no date stands in a comparison with one.
    std::string DateColumn;
    // The tables after FROM, JOIN and the commas of a FROM list, each quoted ("main"."R").
    std::vector<std::string> Tables;
};

TStatementNames ReadStatementNames(const std::string &sql);

// A name in double quotes, its own double quotes doubled.
std::string QuotedName(const std::string &name);

} // namespace sheet
