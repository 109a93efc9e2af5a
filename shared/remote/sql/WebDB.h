// TWebDB: the SQL connection that sends every statement through the web server's database
// service (path "KvDATA000"), for controls inside a browser page.
#pragma once

#include "shared/remote/sql/AbstractSQL.h"
#include "shared/remote/sql/WebData.h"

class TWebDB : public TAbstractSQL {
public:
    TSiteLocation fClientSite; // the hosting page, used when the base URL has no host
    bool fbWebUnicode = false;
    std::string fServiceName = "KvDATA000"; // the SPC charts ask "VuRIZIRIZ"

    TWebDB() = default;

    // host is the web server's base URL; no traffic.
    void Connect(const std::string &host) override;
    void DisConnect() override { fbConnected = false; }
    bool Connected() override { return fbConnected; }
    // One HTTP request with the whole result; -1. A failed request raises ESQLerror with its
    // reason, so that a failure never looks like an empty result.
    int Exec(const std::string &s, int max) override;
    int ExecWP(const std::string &s, const TSqlArgs &args) override;
    // As Exec, with the statement as it stands and the end and start of its time range in the
    // request's two time fields, which the service binds to the statement's :tto and :tfrom.
    int ExecInWindow(const std::string &s, TDateTime from, TDateTime to);
    int FetchNext() override;
    void Final() override { fPan.reset(); }
    bool Eof() override { return !fPan || fPan->Eof(); }
    int FieldCount() override { return fPan ? fPan->ColCount : 0; }
    std::string FieldString(int id) override { return fPan ? fPan->FieldAsString(id) : std::string(); }
    std::string FieldString(const std::string &) override { return std::string(); }
    int ParamCount() override;
    std::string ParamName(int) override { return std::string(); }
    void SetParamDateTime(int, TDateTime) override {}
    TDateTime FieldDateTime(int idx) override;
    void ReplaceDatetime(std::string &sql, const std::string &src, TDateTime dt) override;

    int32_t RecordCount() const { return fPan ? fPan->RowCount : 0; }

private:
    int32_t fCurRec = 0;
    std::string fSQL;
    std::string fConnection;
    bool fbConnected = false;
    std::unique_ptr<TWebPan> fPan;
};
