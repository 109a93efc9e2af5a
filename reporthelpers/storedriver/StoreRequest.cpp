/*
 * Packs and unpacks a request in one fixed order of fields, and holds the text helpers for its
 * lines, report type and connection text. Reading moves a shared offset from field to field and
 * stops at the first one that does not fit. WriteStoreRequest mirrors that order, so a field added
 * or moved in one must change in the other.
 */
#include "reporthelpers/storedriver/StoreRequest.h"

#include "reporthelpers/storedriver/ByteFields.h"
#include "shared/services/db/SqlValueBytes.h"

#include <cctype>
#include <cstring>

namespace storedriver {

namespace {

// False when the bytes end before the count or before the text it announces.
bool TakeString(const std::string &bytes, size_t &at, std::string &text) {
    std::int32_t count = 0;
    if (!TakeField(bytes, at, count))
        return false;
    // A negative count is taken as an empty text instead of becoming a huge size. The text is left
    // as it was, which is empty because ReadStoreRequest resets the request first.
    if (count <= 0)
        return true;
    // Compared with the bytes left, so a large count cannot overflow a sum.
    if (bytes.size() - at < size_t(count))
        return false;
    text = bytes.substr(at, size_t(count));
    at += size_t(count);
    return true;
}

void PutString(std::string &out, const std::string &text) {
    PutField(out, std::int32_t(text.size()));
    out += text;
}

// The values after the SQL text; none when the request ends there.
bool TakeValues(const std::string &bytes, size_t &at, std::vector<TSqlValue> &values, std::string &error) {
    // A request without values leaves the list empty, as the reset made it.
    return at == bytes.size() || TakeSqlValues(bytes, at, values, error);
}

} // namespace

bool ReadStoreRequest(const std::string &bytes, TStoreRequest &r, std::string &error) {
    r = TStoreRequest();
    error.clear();
    size_t at = 0;
    const bool complete = TakeString(bytes, at, r.Query) && TakeString(bytes, at, r.Table) &&
                          TakeField(bytes, at, r.Type) && TakeField(bytes, at, r.Date1) &&
                          TakeField(bytes, at, r.Date2) && TakeString(bytes, at, r.Param) &&
                          TakeString(bytes, at, r.Columns) && TakeString(bytes, at, r.Sql) &&
                          TakeValues(bytes, at, r.Values, error);
    // A cause already given by the values, such as an unknown kind, is kept.
    if (!complete && error.empty())
        error = "the request ends at byte " + std::to_string(at) + " before all of its fields";
    return complete;
}

std::string WriteStoreRequest(const TStoreRequest &r) {
    std::string out;
    PutString(out, r.Query);
    PutString(out, r.Table);
    PutField(out, r.Type);
    PutField(out, r.Date1);
    PutField(out, r.Date2);
    PutString(out, r.Param);
    PutString(out, r.Columns);
    PutString(out, r.Sql);
    PutSqlValues(out, r.Values);
    return out;
}

sheet::TRepType RequestRepType(std::int32_t type) {
    return type >= 0 && type <= 2 ? sheet::TRepType(type) : sheet::repNone;
}

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t at = 0;
    // A blank line inside the text is kept: "A\n\nB" gives "A", "" and "B".
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

void ReadConnectText(const std::string &text, std::string &dsn, std::string &uid, std::string &pwd) {
    dsn.clear();
    uid.clear();
    pwd.clear();
    size_t at = 0;
    // An empty text still takes one pass, with an empty item that matches no name; at then passes
    // the size and the loop ends.
    while (at <= text.size()) {
        size_t end = text.find(';', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(at, end - at);
        // Only the first "=" splits, so "PWD=x=y" gives "x=y". Without one the whole item is the
        // name and the value is empty. A name given twice keeps its last value.
        const size_t eq = item.find('=');
        std::string name = item.substr(0, eq);
        for (char &c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        if (name == "DSN")
            dsn = value;
        else if (name == "UID")
            uid = value;
        else if (name == "PWD")
            pwd = value;
        at = end + 1;
    }
}

} // namespace storedriver
