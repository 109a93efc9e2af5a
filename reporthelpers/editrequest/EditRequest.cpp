/*
 * Turns an edit request into one byte string and back, and a table of cells into quoted comma text
 * and back. Writer and reader walk the same field order without tags or a version, so a change on
 * one side needs the same change on the other. The reader moves a single offset through the
 * string, and each step checks the bytes left before it copies.
 */
#include "reporthelpers/editrequest/EditRequest.h"

#include "platform/system/CodePage.h"
#include "platform/system/CsvText.h"

#include <cstring>

namespace recordeditor {

namespace {

// Writes exactly sizeof(T) bytes in the machine's own order, hence the casts to fixed-width types
// at the calls.
template <class T> void Append(std::string &out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// Expects at <= bytes.size(), or the subtraction wraps. On failure neither at nor value changes.
template <class T> bool Take(const std::string &bytes, size_t &at, T &value) {
    if (bytes.size() - at < sizeof value)
        return false;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// Quotes inside are doubled: a"b becomes "a""b". Empty text stays unquoted.
std::string Cell(const std::string &text) {
    bool quote = false;
    // Unsigned, because as negative chars the bytes of UTF-8 text could compare below 0x20 and
    // force quotes.
    for (unsigned char c : text)
        quote = quote || c == ',' || c == '"' || c == ' ' || c < 0x20 || c == 0x7F;
    if (!quote)
        return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

void WriteStreamString(std::string &out, const std::string &text) {
    const std::u16string units = Utf8ToUtf16(text);
    Append(out, std::int32_t(units.size()));
    for (char16_t u : units)
        Append(out, std::uint16_t(u));
}

bool ReadStreamString(const std::string &bytes, size_t &at, std::string &text) {
    std::int32_t count = 0;
    if (!Take(bytes, at, count))
        return false;
    text.clear();
    if (count <= 0)
        return true;
    // Checked before the allocation, and by division so that nothing overflows: with 7 bytes left
    // a count of 4 fails, as 7 / 2 is 3.
    if ((bytes.size() - at) / 2 < size_t(count))
        return false;
    std::u16string units(size_t(count), u'\0');
    for (size_t i = 0; i < size_t(count); ++i) {
        std::uint16_t u = 0;
        Take(bytes, at, u);
        units[i] = char16_t(u);
    }
    text = Utf16ToUtf8(units);
    return true;
}

// Only the request's side is raised to capitals, so command must be passed in capitals.
bool IsCommand(const TEditRequest &request, const char *command) {
    std::string upper = request.Command;
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper == command;
}

std::string WriteEditRequest(const TEditRequest &r) {
    std::string out;
    WriteStreamString(out, r.Command);
    Append(out, std::int32_t(r.Setting.size()));
    out += r.Setting;
    Append(out, r.Table);
    Append(out, r.Date);
    if (IsCommand(r, "SAVE")) {
        WriteStreamString(out, r.Rows);
        WriteStreamString(out, r.Client);
        WriteStreamString(out, r.User);
        WriteStreamString(out, r.Reason);
        // An empty but present Loaded still writes its zero count, which keeps it distinct from an
        // absent one.
        if (r.Loaded)
            WriteStreamString(out, *r.Loaded);
    }
    return out;
}

bool ReadEditRequest(const std::string &bytes, TEditRequest &r, std::string &error) {
    size_t at = 0;
    r = TEditRequest();
    if (!ReadStreamString(bytes, at, r.Command)) {
        error = "the request's command runs past its end";
        return false;
    }
    std::int32_t size = 0;
    // The sign is tested before the cast, since a negative size would turn into a huge one.
    if (!Take(bytes, at, size) || size < 0 || bytes.size() - at < size_t(size)) {
        error = "the request's setting document runs past its end";
        return false;
    }
    r.Setting = bytes.substr(at, size_t(size));
    at += size_t(size);
    if (!Take(bytes, at, r.Table) || !Take(bytes, at, r.Date)) {
        error = "the request ends before its table and date";
        return false;
    }
    if (IsCommand(r, "SAVE") && !(ReadStreamString(bytes, at, r.Rows) && ReadStreamString(bytes, at, r.Client) &&
                                  ReadStreamString(bytes, at, r.User) && ReadStreamString(bytes, at, r.Reason))) {
        error = "the SAVE request's rows, client, user or reason run past its end";
        return false;
    }
    // Bytes left after the reason are the only sign that the loaded rows were sent.
    if (IsCommand(r, "SAVE") && at < bytes.size()) {
        r.Loaded.emplace();
        if (!ReadStreamString(bytes, at, *r.Loaded)) {
            error = "the SAVE request's loaded rows run past its end";
            return false;
        }
    }
    return true;
}

std::string RowsText(const std::vector<std::vector<std::string>> &rows) {
    std::string out;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r)
            out += '\r';
        for (size_t c = 0; c < rows[r].size(); ++c)
            out += (c ? "," : "") + Cell(rows[r][c]);
    }
    return out;
}

std::vector<std::vector<std::string>> SplitRowsText(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    size_t at = 0;
    while (at < text.size()) {
        // A CR inside quotes belongs to the cell.
        size_t end = at;
        // A doubled quote flips this twice, so the cell stays open across it.
        bool quoted = false;
        while (end < text.size() && (quoted || text[end] != '\r')) {
            if (text[end] == '"')
                quoted = !quoted;
            ++end;
        }
        rows.push_back(SplitCsvLine(text.substr(at, end - at)));
        // Steps over the CR; a CR at the very end of the text adds no empty row.
        at = end + 1;
    }
    return rows;
}

} // namespace recordeditor
