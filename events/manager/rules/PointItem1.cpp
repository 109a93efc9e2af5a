// Building a run-time point from its record and compiling its sources, current values and comment.
#include "events/manager/rules/PointItem1.h"

#include "events/manager/rules/ExpCompiler.h"
#include "events/manager/rules/RecordText.h"

namespace {

using namespace PointField;

bool IsParserReference(const std::string &t) {
    return (t.starts_with("[") || t.starts_with("$[")) && t.size() > 1 && t.back() == ']';
}

} // namespace

TPointItem1::TPointItem1() {
    fiSrc.fill(-1);
    fisSrc.fill(-1);
    fSummV = fSumm;
}

TPointItem1::TPointItem1(int pos, const TPointRecord &rec) : TPointItem1() {
    fPos = pos;
    FbLog0 = TrimBlanks(rec[EnableLog]) == "1";
    FbSum0 = TrimBlanks(rec[EnableSum]) == "1";
    const std::string &comment = rec[COMMENT];
    size_t caret = comment.find('^');
    fComment = comment.substr(0, caret);
    if (caret != std::string::npos)
        fVideo = comment.substr(caret);
    fRuleID = RecordToInt(rec[RuleID]);
    fstrAck = TrimBlanks(rec[ACK_TAG]);
    fDesLc0 = MakeTagList(rec[DES1S]);
    fDesLe0 = MakeTagList(rec[DES2S]);
    fDesLcR = MakeTagList(rec[DES3S]);
    fDesLeR = MakeTagList(rec[DES4S]);
    for (int j = 1; j <= SourceCount; ++j)
        fSrc[j] = TrimBlanks(rec[SRC1 + j - 1]);
    ftagCV = TrimBlanks(rec[CV]);
    ftagStrCV = TrimBlanks(rec[STR_CV]);
    fiZero = RecordToInt(rec[PRECISION]);
    fFilepath = rec[FilePath];
    std::string initRule = TrimBlanks(rec[InitRule]);
    fActPos = initRule.empty() ? -1 : RecordToInt(initRule);
}

int TPointItem1::CompileSource(TExpCompiler &c, const std::string &t, int j) {
    if (c.Collecting()) {
        c.CollectNames(t);
        return -1;
    }
    if (c.LuaMode())
        return t.empty() ? -1 : c.LoadLuaFunction(PointFunctionName(fPos, j), t);
    return c.AddToParser(c.RewriteTags(t));
}

void TPointItem1::SetExps(TTagList &sl, TExpressionParser *Par, TMyLua *MyLua) {
    TExpCompiler c(sl, Par, MyLua);
    if (!c.Collecting()) {
        fiSrc.fill(-1);
        fisSrc.fill(-1);
        fiCV = fiStrCV = fiComment = fisComment = fiAck = -1;
    }

    for (TIndexedList *L : {&fDesLc0, &fDesLe0, &fDesLcR, &fDesLeR})
        for (TListItem &item : *L) {
            if (c.Collecting())
                sl.Insert(item.fText);
            else
                item.fIndex = sl.IndexOf(item.fText);
        }

    if (c.Collecting())
        sl.Insert(fstrAck);
    else
        fiAck = sl.IndexOf(fstrAck);

    for (int j = 1; j <= SourceCount; ++j) {
        const std::string &t = fSrc[j];
        if (t.starts_with("$")) {
            if (c.Collecting())
                c.CollectNames(std::string_view(t).substr(1));
            else
                fisSrc[j] = c.TextRefIndex(t);
        } else
            fiSrc[j] = CompileSource(c, t, j);
    }

    // The current value is an expression only; a text reference has no slot here.
    if (ftagCV.starts_with("$")) {
        if (c.Collecting())
            c.CollectNames(std::string_view(ftagCV).substr(1));
    } else
        fiCV = CompileSource(c, ftagCV, PointSlot::CV);

    if (c.LuaMode())
        fiStrCV = CompileSource(c, ftagStrCV, PointSlot::StrCV);
    else if (c.Collecting())
        sl.Insert(ftagStrCV);
    else
        fiStrCV = sl.IndexOf(ftagStrCV);

    std::string comment = TrimBlanks(fComment);
    if (c.LuaMode()) {
        if (comment.starts_with("="))
            fisComment = CompileSource(c, comment.substr(1), PointSlot::Comment);
    } else if (IsParserReference(comment)) {
        if (comment.starts_with("$[")) {
            if (c.Collecting())
                c.CollectNames(std::string_view(comment).substr(1));
            else
                fisComment = c.TextRefIndex(comment);
        } else
            fiComment = CompileSource(c, comment, PointSlot::Comment);
    }
}
