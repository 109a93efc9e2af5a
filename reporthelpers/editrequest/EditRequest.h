// The LOAD and SAVE requests that carry a remote edit between the operator panel and the web
// server, and the rows text inside them: little-endian fields, strings as a 32-bit count of
// UTF-16 units and the units. A request read from outside is checked field by field against the
// bytes it has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace recordeditor {

struct TEditRequest {
    std::string Command; // "LOAD" or "SAVE"
    std::string Setting; // the setting document's bytes
    std::int32_t Table = 0;
    double Date = 0;
    // SAVE only.
    std::string Rows, Client, User, Reason;
    // SAVE, after the reason when the editor sends it: the values of the rows as its search
    // loaded them (a row of only its key for a slot that had no record), so that the server
    // writes what the user changed, not what changed on the server since.
    std::optional<std::string> Loaded;
};

// The command in any letter case.
bool IsCommand(const TEditRequest &request, const char *command);
std::string WriteEditRequest(const TEditRequest &request);
// False, with the cause in error, when a field runs past the end.
bool ReadEditRequest(const std::string &bytes, TEditRequest &request, std::string &error);

void WriteStreamString(std::string &out, const std::string &text);
// False when the count runs past the bytes left; a count of 0 or less is the empty string.
bool ReadStreamString(const std::string &bytes, size_t &at, std::string &text);

// Rows joined with CR, each row's cells as comma text (quoted when they hold a comma, a quote,
// a blank or a control character).
std::string RowsText(const std::vector<std::vector<std::string>> &rows);
std::vector<std::vector<std::string>> SplitRowsText(const std::string &text);

} // namespace recordeditor
