// Plain statements of the proxy: the "-" no-reply form, the row-limit prefix, the "*" class
// numbers, date sections bound as timestamp parameters, and the result-set reply lines. A
// statement the database rejects is answered with the error reply; only a lost connection
// ends the program.
#include "web/server/dbproxy/SQLMan.h"

#include "web/server/dbproxy/DateSections.h"

#include "shared/services/db/StampParameter.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

namespace {

// The row-limit prefix and the text after it: -1 for no reply, a positive cap the client asked
// for, or NoRowLimit (without a prefix, or with 0 or a number beyond int).
int ReadRowLimit(const std::string &text, size_t &position) {
    position = 0;
    if (text.empty())
        return TSQLMan::NoRowLimit;
    size_t digits = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        long long value = 0;
        const char *begin = text.data() + (text[0] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
        position = static_cast<size_t>(end - text.data());
        if (ec != std::errc())
            return text[0] == '-' ? -1 : TSQLMan::NoRowLimit;
        if (value < 0)
            return -1;
        return value == 0 || value > TSQLMan::NoRowLimit ? TSQLMan::NoRowLimit : static_cast<int>(value);
    }
    if (text[0] == '-') {
        position = 1;
        return -1;
    }
    return TSQLMan::NoRowLimit;
}

} // namespace

TExecOutcome TSQLMan::Fail(const TOdbcStatement &stmt, SQLRETURN rc, TReplyBuffer &reply) {
    if (stmt.ConnectionLost(rc))
        return TExecOutcome::Fatal;
    reply.SetError();
    return TExecOutcome::Answered;
}

TExecOutcome TSQLMan::NoReply(const std::string &statement, bool utf8, TReplyBuffer &reply) {
    TOdbcStatement stmt(FLink);
    if (!stmt.Valid())
        return TExecOutcome::Fatal;
    reply.Clear();
    SQLRETURN rc = stmt.ExecDirect(statement, utf8);
    if (OdbcFailed(rc) && stmt.ConnectionLost(rc))
        return TExecOutcome::Fatal;
    return TExecOutcome::Answered;
}

TExecOutcome TSQLMan::Plain(const std::string &text, bool utf8, TReplyBuffer &reply) {
    if (!text.empty() && text[0] == '-' && text.find('#') == std::string::npos)
        return NoReply(text.substr(1), utf8, reply);

    TOdbcStatement stmt(FLink);
    if (!stmt.Valid())
        return TExecOutcome::Fatal;
    reply.SetError();
    size_t position = 0;
    int limit = ReadRowLimit(text, position);
    std::string statement = text.substr(position);
    if (!statement.empty() && statement.back() == ';')
        statement.pop_back();
    bool classNumbers = !statement.empty() && statement[0] == '*';
    if (classNumbers)
        statement.erase(0, 1);

    std::string converted, error;
    std::vector<SQL_TIMESTAMP_STRUCT> dates;
    if (!TryConvertDateSections(statement, converted, dates, error))
        return TExecOutcome::Answered;
    SQLRETURN rc = stmt.Prepare(converted, utf8);
    if (!OdbcOk(rc))
        return Fail(stmt, rc, reply);
    const std::vector<TStampSide> sides = PlaceholderStampSides(converted, dates.size());
    std::vector<TStampParameter> slots(dates.size());
    for (size_t i = 0; i < dates.size(); ++i) {
        rc = BindStampParameter(stmt.Handle(), static_cast<SQLUSMALLINT>(i + 1), dates[i], sides[i], slots[i]);
        if (!OdbcOk(rc))
            return Fail(stmt, rc, reply);
    }
    rc = SQLExecute(stmt.Handle());
    if (OdbcFailed(rc))
        return Fail(stmt, rc, reply);
    if (limit < 0) {
        reply.Clear();
        return TExecOutcome::Answered;
    }

    SQLSMALLINT columnCount = 0;
    if (!OdbcOk(SQLNumResultCols(stmt.Handle(), &columnCount)))
        return TExecOutcome::Answered;
    if (columnCount <= 0) {
        SQLLEN count = -1;
        if (!OdbcOk(SQLRowCount(stmt.Handle(), &count)))
            count = -1;
        reply.Clear();
        reply.Append(count < 0 ? "0\t0\n" : "0\t0\t" + std::to_string(count) + "\n");
        return TExecOutcome::Answered;
    }

    std::vector<TColumnClass> classes(static_cast<size_t>(columnCount));
    TReplyBuffer body;
    std::string line;
    for (SQLSMALLINT c = 0; c < columnCount; ++c) {
        std::string name;
        SQLSMALLINT sqlType = 0;
        if (!stmt.Describe(static_cast<SQLUSMALLINT>(c + 1), utf8, name, sqlType))
            return TExecOutcome::Answered;
        classes[static_cast<size_t>(c)] = ClassifySqlType(sqlType);
        if (classNumbers)
            line += std::to_string(ClassNumber(classes[static_cast<size_t>(c)]));
        line += CleanCell(name);
        line += c + 1 < columnCount ? '\t' : '\n';
    }
    body.Append(line);

    int rows = 0;
    while (rows < limit) {
        rc = SQLFetch(stmt.Handle());
        if (rc == SQL_NO_DATA)
            break;
        if (!OdbcOk(rc))
            return Fail(stmt, rc, reply);
        line.clear();
        for (SQLSMALLINT c = 0; c < columnCount; ++c) {
            SQLUSMALLINT column = static_cast<SQLUSMALLINT>(c + 1);
            switch (classes[static_cast<size_t>(c)]) {
            case TColumnClass::Number: {
                double value = 0;
                if (stmt.GetDouble(column, value, rc))
                    line += PlainNumberCell(value);
                break;
            }
            case TColumnClass::DateTime: {
                double value = 0;
                if (stmt.GetDateTime(column, value, rc))
                    line += PlainDateCell(value);
                break;
            }
            case TColumnClass::Text: {
                std::string value;
                if (stmt.GetText(column, utf8, value, rc))
                    line += CleanCell(value);
                break;
            }
            case TColumnClass::Other:
                rc = SQL_SUCCESS;
                break;
            }
            if (OdbcFailed(rc))
                return Fail(stmt, rc, reply);
            line += c + 1 < columnCount ? '\t' : '\n';
        }
        if (!body.Append(line)) {
            // No row is left out unsaid: the client gets the error reply, the log the reason.
            std::fprintf(stderr, "KvDbRelay: the reply passed %zu bytes after %d rows and was not sent: %s\n",
                         TReplyBuffer::MaxBytes, rows, statement.substr(0, 200).c_str());
            return TExecOutcome::Answered;
        }
        ++rows;
    }
    // The count covers the names line too: the clients read that many lines after the header.
    reply.Clear();
    if (!reply.Append("0\t" + std::to_string(rows + 1) + "\n") || !reply.Append(body.Text()))
        reply.SetError();
    return TExecOutcome::Answered;
}

TExecOutcome TSQLMan::Tables(bool utf8, TReplyBuffer &reply) {
    return Plain(std::string(TablesStatement) + ";", utf8, reply);
}
