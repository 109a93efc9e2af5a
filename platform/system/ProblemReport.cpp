/*
 * Passes problem texts to one handler for the process, or to the debug trace while none is set,
 * and turns connection texts into labels for display. The handler and the set of texts already
 * seen share one mutex, which is released before a text goes out. The labels use none of that
 * state: they are picked from the parsed key and value pairs.
 */
#include "platform/system/ProblemReport.h"

#include "platform/system/DebugLog.h"
#include "platform/system/DocumentError.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct TRoute {
    std::mutex Mutex;
    TProblemHandler Handler;
    std::set<std::string> Passed;
};

TRoute &Route() {
    static TRoute route;
    return route;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "key=value" pairs of a connection text; a braced value may hold ';' and "}}".
std::vector<std::pair<std::string, std::string>> Attributes(const std::string &text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t equals = text.find('=', i);
        if (equals == std::string::npos)
            break;
        std::string key = text.substr(i, equals - i), value;
        key.erase(0, key.find_first_not_of(' '));
        i = equals + 1;
        if (i < text.size() && text[i] == '{') {
            bool closed = false;
            // The loop's own step moves past the closing brace. "{a}}b}" gives "a}b": the doubled
            // brace counts as one character and the single one ends the value.
            for (++i; i < text.size() && !closed; ++i) {
                if (text[i] == '}' && i + 1 < text.size() && text[i + 1] == '}') {
                    value += '}';
                    ++i;
                } else if (text[i] == '}') {
                    closed = true;
                } else {
                    value += text[i];
                }
            }
            // An unclosed brace would take in the attributes after it, the password among them.
            if (!closed)
                break;
            // Whatever stands between the closing brace and the next ';' is skipped.
            i = text.find(';', i);
            i = i == std::string::npos ? text.size() : i + 1;
        } else {
            std::size_t end = text.find(';', i);
            value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? text.size() : end + 1;
        }
        pairs.emplace_back(Lower(key), value);
    }
    return pairs;
}

} // namespace

void ReportProblem(const std::string &text) {
    TRoute &route = Route();
    TProblemHandler handler;
    {
        std::lock_guard<std::mutex> lock(route.Mutex);
        // The text counts as passed even when it only goes to the trace.
        if (!route.Passed.insert(text).second)
            return;
        // A copy is called after the lock is released, so a handler may itself report a problem or
        // set another handler without a deadlock.
        handler = route.Handler;
    }
    if (handler) {
        // Message box texts break their lines with CR LF; one line reads "first: second".
        std::string line = text;
        for (std::size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at))
            line.replace(at, 2, ": ");
        handler(PrintableText(line, 1024));
    }
    else
        DebugTrace(text);
}

void SetProblemHandler(TProblemHandler handler) {
    TRoute &route = Route();
    std::lock_guard<std::mutex> lock(route.Mutex);
    route.Handler = std::move(handler);
    route.Passed.clear();
}

std::string DataSourceLabel(const std::string &connection) {
    if (connection.find('=') == std::string::npos)
        return "\"" + connection + "\"";
    std::string dsn, driver, database;
    // Keys arrive in lower case, and a later duplicate wins. Only these four keys reach the label;
    // a pair such as "PWD=..." is read and dropped.
    for (const auto &[key, value] : Attributes(connection)) {
        if (key == "dsn")
            dsn = value;
        else if (key == "driver")
            driver = value;
        else if (key == "database" || key == "dbq")
            database = value;
    }
    // A data source name wins over a driver. "Driver={X};Database=y" has none and gives: driver
    // "X" database "y".
    if (!dsn.empty() || driver.empty())
        return "\"" + dsn + "\"";
    std::string label = "driver \"" + driver + "\"";
    return database.empty() ? label : label + " database \"" + database + "\"";
}
