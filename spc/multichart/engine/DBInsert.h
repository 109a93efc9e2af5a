// TDBInsert: brings the raw samples of one multi-chart item into the item's binary record file,
// from its database queries (ODBC, the remote SQLite server or the web server's database
// service), its CSV data file, or one live line at a time. Each loader gathers scratch rows in
// the source's own layout; Regroup then writes the item file in its fixed layout (key, DAT01 ..
// DAT100, ACC01 ..), merging the rows of one key into one record.
#pragma once

#include "shared/services/net/UrlUtil.h"
#include "spc/controlchart/calc/SpcRowTable.h"
#include "spc/multichart/engine/ParamManager.h"
#include "spc/multichart/records/BinaryVozoFeeder.h"

#include <memory>
#include <string>
#include <vector>

class TAbstractSQL;

// The window and the roads to the data of one load cycle.
struct TItemLoadWindow {
    int WidthSeconds = 0;
    TDateTime EndTime = 0;
    bool bInWeb = false;
    std::string DataHttpServer;
    TSiteLocation ClientSite;
    int RemotePort = 3778;
};

constexpr int KItemSlots = 100;   // value slots of an item record
constexpr int KItemTextSize = 32; // accompanying texts and lots in the item file

class TDBInsert {
public:
    TDBInsert();
    ~TDBInsert();
    TDBInsert(const TDBInsert &) = delete;
    TDBInsert &operator=(const TDBInsert &) = delete;

    TDateTime LastTime = 0; // time of the last line given to AddLine

    // Nothing for an empty DBSQL. A connection or ODBC query that will not open leaves the item
    // file as it was; a remote server that cannot be reached raises ESQLerror.
    void LoadDB(TBinaryVozoFeeder &item, const TItemLoadWindow &window, PParamRec &p);
    // A missing file is reported in a message box and leaves the item file as it was.
    void LoadCSV(TBinaryVozoFeeder &item, PParamRec &p, const std::string &path);
    // One live line: the lot first in lot mode, then the values; the item keeps its newest
    // records (LotCnt - 1 lots, or the width before the line's time) and takes the line.
    void AddLine(TBinaryVozoFeeder &item, PParamRec &p, int widthSeconds, const std::string &line,
                 TDateTime lineTime);
    // Writes the scratch rows into the item file, rows of one key in a row making one record.
    // Sets MaxRow and, from it, the item's chart type.
    void Regroup(TBinaryVozoFeeder &item, const TSpcRowTable &scratch, PParamRec &p);

    // Splits at every comma (no quoting); answers the number of fields.
    static int SplitLine(const std::string &text, std::vector<std::string> &list);

private:
    std::unique_ptr<TAbstractSQL> FRemote; // made on first use
};

// The statements of a DBSQL text: each one ended by a "---" line; text after the last is not run.
std::vector<std::string> SplitItemQueries(const std::string &sql);
