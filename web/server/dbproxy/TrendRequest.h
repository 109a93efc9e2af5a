// The proxy's trend request ".TREND,t1,t2,statement;": the time limits bound into the
// statement as time parameters, every cell held as a number, and more than 6000 rows
// reduced to bucket minima and maxima.
#pragma once

#include "web/server/dbproxy/OdbcLink.h"
#include "web/server/dbproxy/ReplyBuffer.h"

#include <string>
#include <vector>

// The parts of a trend request; false when the two time numbers do not read.
struct TTrendRequestText {
    double T1 = 0, T2 = 0;
    std::string T1Text, T2Text;
    std::string Statement; // closing ";" included
};
bool TryParseTrendRequest(const std::string &text, TTrendRequestText &request);
// The statement with every occurrence outside quotes of either limit's text that stands as a
// whole number ("45292" is not found inside "45292.5") as a "?"; limits receives the value of
// each, to its second.
std::string MarkTrendLimits(const TTrendRequestText &request, std::vector<double> &limits);
// "%.16g" for numbers, the text of a text value, an empty cell for the two markers.
std::string TrendCell(double value, const std::vector<std::string> &texts);

class TTrendRequest {
public:
    static constexpr size_t MaxColumns = 32;

    explicit TTrendRequest(const TOdbcLink &link) : FLink(link) {}
    // text: the request without its "UTF8::" prefix.
    TExecOutcome Run(const std::string &text, bool utf8, TReplyBuffer &reply);

private:
    const TOdbcLink &FLink;
};
