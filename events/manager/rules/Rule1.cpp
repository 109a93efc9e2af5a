// Building a run-time rule from its record, writing it back, and compiling its fifteen slots.
#include "events/manager/rules/Rule1.h"

#include "events/manager/rules/ExpCompiler.h"
#include "events/manager/rules/MyLua.h"
#include "events/manager/rules/RecordText.h"

namespace {

using namespace RuleField;

void EraseAllNoCase(std::string &text, const std::string &key) {
    auto upper = [](std::string s) {
        for (char &ch : s)
            if (ch >= 'a' && ch <= 'z')
                ch -= 'a' - 'A';
        return s;
    };
    std::string folded = upper(text), foldedKey = upper(key);
    for (size_t at = folded.find(foldedKey); at != std::string::npos; at = folded.find(foldedKey, at)) {
        folded.erase(at, key.size());
        text.erase(at, key.size());
    }
}

// Parser mode: a caption or user text is a value only in these forms; any other text is literal.
bool IsParserValueRef(const std::string &t) {
    if ((t.starts_with("[") || t.starts_with("$[")) && t.size() > 1 && t.back() == ']')
        return true;
    for (int n = 1; n <= TMyLua::SourceCount; ++n)
        if (t == "SRC" + std::to_string(n) || t == "$SRC" + std::to_string(n))
            return true;
    return false;
}

bool IsTextRef(const std::string &t) {
    return t.starts_with("$[") || t.starts_with("$SRC");
}

void WritePositive(TRuleRecord &rec, int field, int value) {
    if (value > 0)
        rec[field] = std::to_string(value);
}

} // namespace

TRule1::TRule1(int pos, const TRuleRecord &rec)
    : fPos(pos), fEnable(rec[Enabled]), fRuleID(RecordToInt(rec[RuleID])), fRuleID2(RecordToInt(rec[RuleID2])),
      fLogCaption(rec[LogCaption]), fRule(TrimRightBlanks(rec[Rule])), fDeadBand(RecordToInt(rec[DeadBand])),
      fDesExp1(TrimRightBlanks(rec[DESEXP1S])), fDesExp2_0E(TrimRightBlanks(rec[DESEXP2S])), fDesExp2_1(rec[DesExp2_1]),
      fDesExp2_2(rec[DesExp2_2]), fDesExp2_3(rec[DesExp2_3]), fEventName(rec[EventName]), fUserDef(rec[UserDef]),
      fZeroReset0(RecordToInt(rec[ZeroReset])), fRunProgram(TrimRightBlanks(rec[RunProgram])),
      fRunProgram0(fRunProgram), fEnableRep(rec[EnableRep] == "1"), fRepRule(rec[RepRule]),
      fRepDeadBand(RecordToInt(rec[RepDeadBand])), fDBLevel(RecordToInt(rec[DbLevel])), fDBCode(rec[DbCode]),
      fDBExp1(rec[DbExp1]), fsUserInt(rec[UserInt]), fUserInt(RecordToInt(rec[UserInt])), fUserStr(rec[UserStr]),
      fRepDesExpC(TrimRightBlanks(rec[DESEXP3S])), fRepDesExpE(TrimRightBlanks(rec[DESEXP4S])),
      fRepZeroReset0(RecordToInt(rec[RepZeroReset])), fRepRunProgram(TrimRightBlanks(rec[RepRunProgram])),
      fRepRunProgram0(fRepRunProgram), fRepEventName(TrimRightBlanks(rec[RepEventName])),
      fRepUserDef(TrimRightBlanks(rec[RepUserDef])) {
    fiExps.fill(-1);
    fisExps.fill(-1);
}

bool TRule1::IsInert() const {
    return TrimBlanks(fEnable).empty();
}

void TRule1::ToRecord(TRuleRecord &rec) const {
    rec[Enabled] = fEnable;
    WritePositive(rec, RuleID, fRuleID);
    WritePositive(rec, RuleID2, fRuleID2);
    rec[LogCaption] = fLogCaption;
    rec[DESEXP1S] = fDesExp1;
    rec[Rule] = fRule;
    WritePositive(rec, DeadBand, fDeadBand);
    rec[DESEXP2S] = fDesExp2_0E;
    WritePositive(rec, ZeroReset, fZeroReset0);
    rec[RunProgram] = fRunProgram;
    // Written out in full, so that no recovery phase and level 0 survive the round trip.
    rec[EnableRep] = fEnableRep ? "1" : "0";
    rec[RepRule] = fRepRule;
    WritePositive(rec, RepDeadBand, fRepDeadBand);
    rec[DbLevel] = std::to_string(fDBLevel);
    rec[DbCode] = fDBCode;
    rec[DbExp1] = fDBExp1;
    rec[UserInt] = fsUserInt;
    rec[UserStr] = fUserStr;
    rec[DesExp2_1] = fDesExp2_1;
    rec[DesExp2_2] = fDesExp2_2;
    rec[DesExp2_3] = fDesExp2_3;
    rec[EventName] = fEventName;
    rec[UserDef] = fUserDef;
    rec[DESEXP3S] = fRepDesExpC;
    rec[DESEXP4S] = fRepDesExpE;
    WritePositive(rec, RepZeroReset, fRepZeroReset0);
    rec[RepRunProgram] = fRepRunProgram;
    rec[RepEventName] = fRepEventName;
    rec[RepUserDef] = fRepUserDef;
}

bool TRule1::SetExps(TTagList &sl, TExpressionParser *Par, TMyLua *MyLua) {
    Disable();
    if (IsInert())
        return false;

    TExpCompiler c(sl, Par, MyLua);
    CompileSlot(c, fEnable, RuleSlot::Enable);
    CompileSlot(c, fRule.empty() ? "1" : fRule, RuleSlot::Rule);
    CompileSlot(c, fRepRule, RuleSlot::RepRule);
    CompileSlot(c, fDBExp1, RuleSlot::DBExp1);
    CompileList(c, fDesExp1, RuleSlot::DesExp1, fDesExpLc0);
    CompileList(c, fDesExp2_0E, RuleSlot::DesExp2, fDesExpLe0);
    if (fEnableRep) {
        CompileList(c, fRepDesExpC, RuleSlot::RepDesExpC, fDesExpLcR);
        CompileList(c, fRepDesExpE, RuleSlot::RepDesExpE, fDesExpLeR);
    }
    CompileValueRef(c, fLogCaption, RuleSlot::LogCaption);
    CompileSlot(c, fsUserInt, RuleSlot::UserInt);
    CompileValueRef(c, fUserStr, RuleSlot::UserStr);
    CompilePlaceholders(c, fRunProgram0, RuleSlot::RunProgram, fiRunExps, fisRunExps);
    CompilePlaceholders(c, fRepRunProgram0, RuleSlot::RepRunProgram, fiRepRunExps, fisRepRunExps);
    return true;
}

void TRule1::Disable() {
    fiExps.fill(-1);
    fisExps.fill(-1);
    for (TIndexedList *L : {&fDesExpLc0, &fDesExpLe0, &fDesExpLcR, &fDesExpLeR})
        L->clear();
    for (TPlaceholders *p : {&fiRunExps, &fisRunExps, &fiRepRunExps, &fisRepRunExps})
        p->Clear();
}

void TRule1::CompileSlot(TExpCompiler &c, const std::string &text, int k) {
    std::string t = TrimRightBlanks(text);
    if (t.starts_with("$[")) {
        if (c.Collecting())
            c.CollectNames(std::string_view(t).substr(1));
        else
            fisExps[k] = c.TextRefIndex(t);
        return;
    }
    if (t.starts_with("$SRC")) {
        if (!c.Collecting())
            fisExps[k] = TExpCompiler::SourceRefIndex(t);
        return;
    }
    if (c.Collecting())
        c.CollectNames(t);
    else if (c.LuaMode()) {
        if (!t.empty())
            fiExps[k] = c.LoadLuaFunction(RuleFunctionName(fPos, k), t);
    } else
        fiExps[k] = c.AddToParser(c.RewriteTags(t));
}

void TRule1::CompileList(TExpCompiler &c, const std::string &text, int k, TIndexedList &L) {
    for (const std::string &part : SplitAtSemicolons(TrimRightBlanks(text))) {
        std::string t = TrimRightBlanks(part);
        if (IsTextRef(t)) {
            CompileSlot(c, t, k);
            // An empty item keeps the place, so that later items still meet their own output tags.
            if (!c.Collecting())
                L.push_back({});
        } else if (c.Collecting())
            c.CollectNames(t);
        else if (c.LuaMode()) {
            std::string name = DesFunctionName(fPos, k, static_cast<int>(L.size()) + 1);
            fiExps[k] = c.LoadLuaFunction(name, t);
            L.push_back({name, fiExps[k]});
        } else {
            std::string rewritten = c.RewriteTags(t);
            int handle = c.AddToParser(rewritten);
            L.push_back({std::move(rewritten), handle});
        }
    }
}

void TRule1::CompileValueRef(TExpCompiler &c, const std::string &text, int k) {
    std::string t = TrimRightBlanks(text);
    if (c.LuaMode()) {
        if (t.starts_with("="))
            CompileSlot(c, t.substr(1), k);
    } else if (IsParserValueRef(t))
        CompileSlot(c, t, k);
}

void TRule1::CompilePlaceholders(TExpCompiler &c, const std::string &text, int k, TPlaceholders &values,
                                 TPlaceholders &texts) {
    std::string t = TrimRightBlanks(text);
    if (c.LuaMode()) {
        if (!t.starts_with("="))
            return;
        std::string body = t.substr(1);
        if (c.Collecting())
            c.CollectNames(body);
        else if (!body.empty())
            fiExps[k] = c.LoadLuaFunction(RuleFunctionName(fPos, k), body);
        return;
    }
    if (c.Collecting()) {
        c.CollectNames(t); // "$[name]" and "[name]" alike
        return;
    }
    // Longer source numbers first, and each found key is taken out of the copy, so that "$SRC12"
    // is not also read as "$SRC1" or "SRC12".
    std::string copy = t;
    for (int n = TMyLua::SourceCount; n >= 1; --n) {
        std::string textKey = "$SRC" + std::to_string(n);
        if (copy.find(textKey) != std::string::npos) {
            texts.Add(textKey, SourceTextRef + n);
            EraseAllNoCase(copy, textKey);
        }
        std::string valueKey = "SRC" + std::to_string(n);
        if (copy.find(valueKey) != std::string::npos) {
            values.Add(valueKey, c.AddToParser(valueKey));
            EraseAllNoCase(copy, valueKey);
        }
    }
    for (size_t open = t.find('['); open != std::string::npos; open = t.find('[', open + 1)) {
        size_t close = t.find(']', open + 1);
        if (close == std::string::npos)
            break;
        std::string inner = t.substr(open + 1, close - open - 1);
        if (open > 0 && t[open - 1] == '$')
            texts.Add("$[" + inner + "]", c.Tags().IndexOf(inner));
        else {
            std::string key = "[" + inner + "]";
            values.Add(key, c.AddToParser(c.RewriteTags(key)));
        }
        open = close;
    }
}
