// TWebDB over WebDBExec: each Exec holds its whole result in memory until the next one.
#include "shared/remote/sql/WebDB.h"

#include "shared/remote/sql/SqlText.h"

#include <algorithm>
#include <cstring>

void TWebDB::Connect(const std::string &host) {
    fConnection = host;
    fbConnected = true;
}

int TWebDB::Exec(const std::string &s, int) {
    // A statement without a time range sends both times as 0.
    return ExecInWindow(s, 0, 0);
}

int TWebDB::ExecInWindow(const std::string &s, TDateTime from, TDateTime to) {
    fPan.reset();
    fCurRec = 0;
    fSQL = s;
    // The end time fills the record's first two caller words, the start time the other two.
    const double times[2] = {to, from};
    int32_t words[4];
    std::memcpy(words, times, sizeof words);
    std::string error;
    fPan = WebDBExec(fbWebUnicode, fClientSite, fServiceName, error, words[0], words[1], words[2], words[3], s,
                     fConnection);
    if (!fPan)
        throw ESQLerror(error + " " + s);
    return -1;
}

int TWebDB::ExecWP(const std::string &s, const TSqlArgs &args) {
    std::string text = s;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string *name = std::get_if<std::string>(&args[i]);
        const double *value = std::get_if<double>(&args[i + 1]);
        if (name && value)
            text = ReplaceTextNoCase(text, ":" + UpperAscii(*name), FloatToText(*value));
    }
    return Exec(text, 0);
}

int TWebDB::FetchNext() {
    if (!fPan || !fPan->FetchNext())
        return 100;
    ++fCurRec;
    return 0;
}

TDateTime TWebDB::FieldDateTime(int idx) {
    try {
        return fPan ? fPan->FieldAsDatetime(idx) : 0;
    } catch (...) {
        return -1;
    }
}

int TWebDB::ParamCount() {
    return static_cast<int>(std::count(fSQL.begin(), fSQL.end(), ':'));
}

void TWebDB::ReplaceDatetime(std::string &sql, const std::string &src, TDateTime dt) {
    sql = ReplaceTextNoCase(sql, src, "#" + FormatSlashDateTime(dt) + "#");
}
