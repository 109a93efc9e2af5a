// One monitored point at run time: its stored fields converted, its output tag lists, its
// compiled sources and current-value texts, its status slots and its summary slots.
#pragma once

#include "events/manager/rules/IndexedList.h"
#include "events/manager/rules/PointRecords.h"
#include "events/manager/rules/RunRecords.h"

#include <array>
#include <string>

class TExpCompiler;
class TExpressionParser;
class TMyLua;
class TTagList;

// Expression slots of a point: 1..12 the sources, then these.
namespace PointSlot {
constexpr int CV = 13;
constexpr int StrCV = 14;
constexpr int Comment = 15;
} // namespace PointSlot

class TPointItem1 {
public:
    static constexpr int SourceCount = 12;

    // The fields of an enabled stored record in slot pos (1..12000).
    TPointItem1(int pos, const TPointRecord &rec);

    int fPos = 0;
    int fRuleID = 0;
    std::string fComment;
    std::string fVideo; // from the first "^" on, "^" included
    int fiComment = -1, fisComment = -1;
    TIndexedList fDesLc0, fDesLe0, fDesLcR, fDesLeR;
    std::string fstrAck;
    int fiAck = -1;
    bool fbAck = false;
    int fAckID = 0;
    std::string ftagCV;
    int fiCV = -1;
    std::string ftagStrCV;
    int fiStrCV = -1;
    int fiZero = 0;
    // Sources 1..12 at their own index (entry 0 unused).
    std::array<std::string, SourceCount + 1> fSrc;
    std::array<int, SourceCount + 1> fiSrc;
    std::array<int, SourceCount + 1> fisSrc;
    int fStatus1 = -1, fStatus2 = -2;
    int fRulePos = -1;
    int fSumPos = -1;
    int fActPos = -1; // the InitRule number until SetStatusCount makes it a slot
    std::string fFilepath;
    bool FbLog0 = false, FbSum0 = false;
    bool fbSummValid = false;
    TSummSlot fSumm, fSummV;

    // One pass over the point, as TRule1::SetExps. Compile errors raise.
    void SetExps(TTagList &sl, TExpressionParser *Par, TMyLua *MyLua);

private:
    TPointItem1();
    int CompileSource(TExpCompiler &c, const std::string &t, int j);
};
