// The content side of the alarm pages (AlarmPages): the four templates next to the program, the
// alarm-log column names, the comment and colour maps, the alarm query over the alarm table and
// its three name tables, and the producer of the rows' fields. One object per web server, used
// under the database's use lock only; texts from the database are escaped before they reach a page.
#pragma once

#include "web/server/gate/AlarmTemplate.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class TWebServer;
struct TBackEndReply;

class TAlarmPages {
public:
    explicit TAlarmPages(TWebServer &server);
    ~TAlarmPages();
    TAlarmPages(const TAlarmPages &) = delete;
    TAlarmPages &operator=(const TAlarmPages &) = delete;

    // At start: the column names in direct mode, both maps dropped, the templates loaded (and
    // written from the built-in ones where their files are missing).
    void Initialise();
    // Loads each map not loaded since the start.
    void LoadMaps();
    // Sets the acknowledged flag of the alarms listed in idText ("3,7": decimal integers only).
    void Acknowledge(const std::string &idText);
    // Rows of the current alarms or of the history, newest first; the ids of unacknowledged rows
    // are collected for CollectedIds. One page at a time.
    TAlarmRowProducer Rows(bool history);
    // Ids of the unacknowledged rows met since the last Rows call, joined with ",".
    const std::string &CollectedIds() const { return FIds; }
    // The rows of the last Rows call could not be read (no database, a refused query, a
    // database service that did not answer whole): the page would show none where some may be.
    bool QueryFailed() const { return FFailed; }

    const std::string &Template(int kind) const { return FTemplates[static_cast<size_t>(kind & 3)]; }
    // The 13 alarm-log column names of the current database mode.
    const std::array<std::string, 13> &Columns() const;
    const std::map<std::string, std::string> &CommentMap() const { return FComments; }
    const std::map<std::string, std::string> &ColourMap() const { return FColours; }

    // The alarm query for the settings and column names.
    std::string QueryText(bool history) const;

private:
    struct TRowCells;
    void LoadCommentMap();
    void LoadColourMap();
    bool ProduceDirect(int row, TAlarmFields &fields);
    bool ProduceLines(int row, TAlarmFields &fields);
    void FillRow(const TRowCells &cells, TAlarmFields &fields);
    void ReleaseStatement();

    TWebServer &FServer;
    std::array<std::string, 13> FDirectColumns;
    std::array<std::string, 4> FTemplates;
    std::map<std::string, std::string> FComments;
    std::map<std::string, std::string> FColours;
    bool FCommentsLoaded = false;
    bool FColoursLoaded = false;
    bool FHistory = false;
    bool FFailed = false;
    std::string FIds;
    // The running query of the page being built.
    void *FStatement = nullptr;
    bool FAckIsBit = false;
    std::vector<std::string> FLineFields;
    std::vector<size_t> FLineStarts;
    int FLineColumns = 0;
};
