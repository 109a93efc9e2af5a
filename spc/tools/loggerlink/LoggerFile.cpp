/*
 * Turns one logger CSV into rows, values and triggers, and finds the settings entries that act on
 * a reported rule. ReadLoggerFile splits the file into lines and hands each marked one to the
 * caller's addData and log while it reads. RuleActions takes rule pairs such as those gathered in
 * result.Rules. MatchWildcard looks at a path's text alone.
 */
#include "spc/tools/loggerlink/LoggerFile.h"

#include "platform/system/CsvText.h"
#include "platform/system/NumberText.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace meldl {

namespace {

// Iterative, with one backtrack point at the last "*": the same answers as the recursive rule
// without its cost on long paths.
bool Match(const std::string &pattern, const std::string &text) {
    size_t p = 0, t = 0, starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first takes nothing; after a later mismatch the third branch lets it take
            // one more character and tries again. With "*MEL*.csv" and "/in/MEL_1.csv" the first
            // star grows to "/in/" before "M" fits.
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> FileLines(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ELoggerFile("the file cannot be opened");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        throw ELoggerFile("the file cannot be read");
    std::vector<std::string> lines;
    const std::string all = bytes.str();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = all.size();
        lines.push_back(all.substr(start, end - start));
        // CR LF is one break, and so is a lone CR or LF. On a last line without a break, end is
        // all.size(), so start passes the size and the loop ends.
        start = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

} // namespace

bool MatchWildcard(const std::string &pattern, const std::string &text) {
    return Match(pattern, text);
}

double LoggerValue(const std::string &field) {
    double value = 0;
    return TryTextToFloat(field, value) ? value : 0;
}

void ReadLoggerFile(const std::string &path, int dataCol, const TAddData &addData, const TMarkedLog &log,
                    TLoggerFileResult &result) {
    const std::vector<std::string> lines = FileLines(path);
    if (lines.size() < 3)
        return;
    // Cleared only after the length check: a file of one or two lines leaves the previous result,
    // three lines empty it.
    result = {};
    const size_t d = dataCol < 0 ? 0 : static_cast<size_t>(dataCol);
    for (size_t i = 3; i < lines.size(); ++i) {
        const std::vector<std::string> fields = SplitDelimitedText(lines[i]);
        if (fields.size() <= std::max<size_t>(d, 1))
            throw ELoggerFile("line " + std::to_string(i + 1) + " has no field " + std::to_string(d));
        const double value = LoggerValue(fields[d]);
        result.Values.push_back(value);
        const bool marked = lines[i].find('*') != std::string::npos;
        const std::string when = fields[0] + " " + fields[1];
        result.Rows.push_back({std::to_string(i - 2) + (marked ? "*" : ""), when, fields[d]});
        if (!marked)
            continue;
        TDateTime at = 0;
        // The line's row and value are already in result: a bad date keeps them but adds no
        // trigger and feeds the chart nothing.
        if (!TryTextToDateTime(when, at))
            throw ELoggerFile("line " + std::to_string(i + 1) + ": \"" + when + "\" is not a date and time");
        result.Triggers.emplace_back(static_cast<double>(i - 3), value);
        int x = 0, rs = 0;
        addData(at, fields[d], x, rs);
        result.Rules.emplace_back(x, rs);
        char text[64];
        std::snprintf(text, sizeof text, " %.2f", value);
        log(when + text);
    }
}

std::vector<TRuleAction> RuleActions(const TDataObject &settings, int xRule, int rsRule) {
    std::vector<TRuleAction> actions;
    for (const TRuleParam &rule : settings.Rules) {
        const std::string text = rule.SUB + ":" + rule.COMMENT;
        // Both tests run entry by entry: if both rules are 3 and two entries have rule 3, the
        // first gives two actions, then the second two.
        if (xRule != 0 && rule.RULENO == xRule)
            actions.push_back({rule.LEVEL, text, rule.EXEC});
        if (rsRule != 0 && rule.RULENO == rsRule)
            actions.push_back({rule.LEVEL, text, rule.EXEC});
    }
    return actions;
}

} // namespace meldl
