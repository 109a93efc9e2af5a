// Run-time records the event manager's windows share: a typed expression result, the state of
// one (point, rule) pair, a point's summary slot and a summary row held in memory.
#pragma once

#include "events/manager/rules/TagValue.h"

#include "platform/system/DateTime.h"

#include <cstdint>
#include <string>

// A typed result of a Lua expression; fstr is UTF-8 (the Lua side of it is ANSI).
class TPVal {
public:
    TValueType fTy = tyNone;
    double fdbl = NoTagValue;
    std::string fstr;
    bool fbDirty = false;
};

// Status codes of TStatus1::fStatus.
namespace RuleState {
constexpr int Normal = 0;
constexpr int RaisePending = 1;
constexpr int Raised = 2;
constexpr int RecoveryPending = 3;
constexpr int RaisedOnce = 4; // rule without recovery phase
constexpr int Disabled = 5;
} // namespace RuleState

// The state of one status slot, i.e. one (point, rule) pair.
struct TStatus1 {
    bool fEnable = false;
    bool flEnable0 = false;
    int fStatus = RuleState::Normal;
    int flStatus = RuleState::Normal;
    uint32_t fTick = 0; // millisecond tick when the pending state began
    TDateTime fdtE = 0;
    TDateTime fdtR = 0;
    double fdblE0 = NoRecordValue;
    double fdblR0 = NoRecordValue;
    int fLogID = -1;
    std::string fStrE;
    std::string fStrR;
};

// Summary status code texts.
namespace SummCode {
inline constexpr const char *Raised = "1";
inline constexpr const char *Information = "2";
inline constexpr const char *Normal = "3";
inline constexpr const char *Disabled = "4";
} // namespace SummCode

// What a point's summary line shows: the latest slot and the visible one are of this type.
struct TSummSlot {
    TStatus1 *fRule = nullptr; // the state shown
    std::string fStat1 = SummCode::Normal;
    std::string fStat2; // caption
    TDateTime fStart = 0;
    TDateTime fFinish = 0;
    int32_t fLevel = -1;
    std::string fVal1; // event value text
    std::string fVal2; // recovery value text
    double fdblE0 = NoRecordValue;
    double fdblR0 = NoRecordValue;
    double fdblC = NoRecordValue;
    std::string fstrE;
    std::string fstrR;
    int fPos00 = -1; // state index
    std::string fStrCV;
    std::string fComment;
    std::string fLogCaption;
};

// One summary row as held in memory: written by the engine, read by the viewer.
class TSummCache1 {
public:
    int fiRev = -1; // -1 = never read
    bool fbDirty = false;
    int fPoint = 0;
    std::string fStatus1;
    std::string fStatus2;
    int fLevel = 0;
    TDateTime fStart = 0;
    TDateTime fFinish = 0;
    double fEV = NoRecordValue;
    double fRV = NoRecordValue;
    double fcV = NoRecordValue;
    int fAckID = -1;
    int fAckID0 = -1;
};
