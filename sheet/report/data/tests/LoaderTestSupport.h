// What the loader tests share: a table that records what the loader gives it, and silent peers.
#pragma once

#include "sheet/report/data/ReportDataTarget.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>

namespace sheet {

// Keeps every row offered, as a raw report data table does.
class TRecordingTable : public TReportDataTarget {
public:
    std::string RepMode, KeyColumn;
    TStringList Columns, FixLines;
    TDateTime Dt1 = 0, Dt2 = 0;
    // Tells a table whose Init was called from an untouched one, even if the arguments were empty.
    bool Prepared = false;
    std::vector<TLoadedRow> Rows;
    std::string NoRowsText;

    void Init(const std::string &repMode, const TStringList &columns, TDateTime dt1, TDateTime dt2,
              const std::string &keyColumn, const TStringList &fixLines) override {
        Prepared = true;
        RepMode = repMode;
        Columns = columns;
        Dt1 = dt1;
        Dt2 = dt2;
        KeyColumn = keyColumn;
        FixLines = fixLines;
    }
    // Looks the key up in Columns, so it gives -1 until Init has filled them.
    int TimeIndex() const override { return IndexOf(KeyColumn); }
    int RTimeIndex() const override { return IndexOf("ROW_DATETIME"); }
    // Takes the contents out of the caller's row, which must not be read afterwards. True is
    // returned for every row, so none is filtered out.
    bool Insert(TLoadedRow &row) override {
        Rows.push_back(std::move(row));
        return true;
    }
    void NoRows(const std::string &text) override { NoRowsText = text; }
    std::vector<std::pair<int, std::string>> NumberTexts;
    void NumbersAsTexts(int column, const std::string &text) override { NumberTexts.emplace_back(column, text); }
    // Ignores case; of two columns with the same name the first is found.
    int IndexOf(const std::string &name) const {
        for (size_t i = 0; i < Columns.size(); ++i)
            if (strcasecmp(Columns[i].c_str(), name.c_str()) == 0)
                return static_cast<int>(i);
        return -1;
    }
    // An unknown column gives -1, which turns into a huge index, so at() throws instead of reading
    // a wrong item.
    const TLoadedItem &Item(size_t row, const std::string &column) const {
        return Rows.at(row).fItem.at(static_cast<size_t>(IndexOf(column)));
    }
};

// A loopback port that takes connections and never answers (nothing accepts them).
class TSilentPort {
public:
    // Binding to port 0 lets the system choose a free port, which getsockname then reads back.
    // listen is enough for clients to connect, since the kernel completes the handshake itself. If
    // a step fails, Port() stays 0.
    TSilentPort() {
        FFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(FFd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(FFd, 4) == 0 &&
            ::getsockname(FFd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            FPort = ntohs(a.sin_port);
    }
    // The port takes connections only while this object lives, so keep it until the test's client
    // is done.
    ~TSilentPort() { ::close(FFd); }
    int Port() const { return FPort; }

private:
    int FFd = -1;
    int FPort = 0;
};

} // namespace sheet
