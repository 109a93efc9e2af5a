// What the data-logger link tool does with an announced file: the pattern match of its full path,
// the reading of the logger's CSV (three header lines, date and time in fields 0 and 1, the
// value in the data column, "*" marking a trigger line) and the rule entries that act on the
// rules the chart returned for each marked line.
#pragma once

#include "platform/system/DateTime.h"
#include "spc/tools/loggerlink/LoggerLinkData.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace meldl {

// Over the whole text, case-sensitive: "*" any run, "?" one character.
bool MatchWildcard(const std::string &pattern, const std::string &text);

class ELoggerFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TLoggerRow {
    std::string Number; // the row number, "*" after it on a marked line
    std::string DateTime, Data;
};

// What a file gave so far: kept when a later line fails.
struct TLoggerFileResult {
    std::vector<TLoggerRow> Rows;
    std::vector<double> Values;
    std::vector<std::pair<double, double>> Triggers; // (line - 3, value)
    // The chart's rules (X, R/S) for each marked line fed, in file order.
    std::vector<std::pair<int, int>> Rules;
};

// Feeds one subgroup to the chart; answers the rules violated on the X and the second chart.
using TAddData = std::function<void(TDateTime when, const std::string &data, int &xRule, int &rsRule)>;
// The log entry of a marked line (kind 5).
using TMarkedLog = std::function<void(const std::string &text)>;

// The lines of the file from the fourth on. ELoggerFile with the cause when the file cannot be
// read, a marked line's date and time cannot be read or a line lacks the data field; result then
// keeps what the earlier lines gave. Fewer than three lines change nothing.
void ReadLoggerFile(const std::string &path, int dataCol, const TAddData &addData, const TMarkedLog &log,
                    TLoggerFileResult &result);

// A field's value: a decimal number with "." and an optional exponent; 0 for any other text.
double LoggerValue(const std::string &field);

struct TRuleAction {
    int Level;
    std::string Text;    // Sub ":" Comment
    std::string Command; // the entry's command line
};
// In entry order, each entry whose rule number equals the X rule and then (again) each whose
// number equals the R/S rule; a rule 0 is none.
std::vector<TRuleAction> RuleActions(const TDataObject &settings, int xRule, int rsRule);

} // namespace meldl
