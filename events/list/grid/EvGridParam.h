// The settings record of one event list: data source, SQL templates, refresh and sound
// switches, display switches, the operation rights and the settings editor's table names.
// Every value of the .kgr document lands here (EvGridInfo.h reads and writes it).
#pragma once

#include <array>
#include <string>

// One operation right: ask the user-security library first, and log the operation.
struct TSecurityRow {
    int Enable = 0; // CheckAckUser
    int SaveLog = 0;
    int Auth01 = 0;
    int Auth02 = 0;
    int DlgType = 0; // 0 none, 1 authentication dialog, 2 switch dialog, 3 authentication, 4 user switch
    int ReasonID = 0;
    std::string UserStr;
    int UserInt = 0;
};

// Rows of fSecurity, in document order.
enum TSecurityKind { skAck = 0, skPrintPreview = 1, skPrintSetting = 2, skSaveCSV = 3 };

class TEvGridParam {
public:
    static constexpr int MinRecord = 100;
    static constexpr int MaxRecord = 10000;

    // DB
    std::string fDBDsn; // "*" + host: the remote SQLite server
    std::string FDBUid;
    std::string FDbPwd; // kept as stored; never written to logs or messages
    int fMaxRec = MaxRecord;
    std::string fColorTable;
    bool fbJumpTable = false;
    std::string fJumpTable;
    bool fbASTable = false;
    std::string fASTable;
    int fiHeaderMode = 0;
    int fiASPID = 0; // result columns from 1
    int fiAsSID = 0;
    int fiASLev = 0;
    std::string fSQL = "select * from log";
    std::string fSQLUp;
    std::string fSQLUpAll;
    std::string fSQLC;
    std::string fSQLed;
    int fiKvEvent = 0;
    int fiKvTag = 0;
    int fiEnableEvent = 0;
    int fiEnableQueryOnACK = 0;
    std::string fKvTag;
    std::string fKvSTag;
    int fiAsSec = 0;
    bool fbFont = false;
    std::string fstrFont;
    bool fbWebUnicode = false;
    bool fbShowLineNo = false;
    bool fb1LineD = false;
    bool fb1LineH = false;
    bool fbLowTitle = false;
    bool fbColorPrint = false;
    bool fbAckCancel = false;
    bool fbDisableHint = false;

    std::array<TSecurityRow, 4> fSecurity;

    // Server: the settings editor's data format and the tables it writes queries for.
    int fServerType = 7;
    std::string fAlarmLog;
    std::array<std::string, 4> fAlarmSet;
    std::string fAlarmComment;
    bool fbAlarmCurrentOnly = false;
    std::string fEvLog1;
    int fiEvLog1DataType = 0;
    std::string fEvLog2;
    std::string fScheduleLog;
    std::string fSecurityLog;
    std::string fPXEventLog;
    std::string fKvLogTable;

    // 100 or less reads as 100, 10000 or more as 10000.
    void ClampMaxRec();
};
