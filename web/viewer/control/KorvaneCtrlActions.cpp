// Action lists of the viewer control: the screen's timed action list, read from the document
// (period in rounds of a second, condition, target, value), and the execution of an action
// list, which assigns user tags at once and writes server tags in one request through the
// write gateway, with the operation log when the caller gives one.
#include "web/viewer/control/KorvaneCtrl.h"

#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/control/ServerLink.h"
#include "web/viewer/control/ViewerGuard.h"
#include "web/viewer/model/expr/CompiledExpression.h"
#include "web/viewer/model/expr/ExprCodes.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/expr/TagValueTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Turns the document's tab-separated action text into compiled items, picks the due ones once a
// round, and carries out action lists. RunTimedActions sorts the items whose condition holds into
// server writes and user assignments, and RunActions executes both: user tags first, then one
// gateway request, then the log and a refresh. The items own their compiled expressions and the
// action pairs merely point into them, so the list must not be rebuilt while a round runs. In a
// server tag's entry the second value is the one to send, and a refresh sets it back to the
// current value.
constexpr double MissingValue = 1e200;
constexpr uint32_t RoundMs = 1000;
constexpr int RoundWrap = 0x6FFFFFFF;
constexpr int ActionLogKind = 87;
// The write-error report's number of a failed action list (single writes have their callers').
constexpr int ActionListError = 30001;
constexpr int32_t CompanionMask = 0xF0000, CompanionMark = 0x20000;

// The single reference of a compiled expression: its code (258 server tag, 259 numeric user
// tag, 260 text user tag) and entry, or 0.
int SingleReference(const CompiledExpression *compiled, TagValueEntry *&entry) {
    // Cleared before the tests, so a caller can check the pointer alone to learn that the target
    // is unusable.
    entry = nullptr;
    // An expression of several tokens, such as a tag plus 1, has no single place to store a value
    // and so gives 0.
    if (!compiled || compiled->FTokens.size() != 1)
        return 0;
    const ExprToken &token = compiled->FTokens.front();
    if ((token.FCode != ecTagRef && token.FCode != ecNumVarRef && token.FCode != ecStrVarRef) || !token.FEntry)
        return 0;
    entry = token.FEntry;
    return token.FCode;
}

// Writes six decimals for the log's before and after texts, so 1.5 becomes 1.500000. The buffer
// limits the text to 63 characters.
std::string Fixed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace

void CKorvaneCtrl::ParseTimedActions(TagValueTable &tags, TagValueTable &variables) {
    FTimedActions.clear();
    std::string text = FDocument ? FDocument->TimedActionText : std::string();
    // Trailing blanks, tabs and line breaks included, are cut first so that they do not end up in
    // the last value. A text of blanks alone then yields one empty field and no items.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        const size_t tab = text.find('\t', start);
        fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    // Four fields make one item, and a shorter group at the end is dropped: nine fields give two
    // items and ignore the ninth.
    for (size_t i = 0; i + 4 <= fields.size(); i += 4) {
        // An empty period is allowed. It reads as 0, which runs the item in the first round and
        // not again.
        if (fields[i + 1].empty() || fields[i + 2].empty() || fields[i + 3].empty())
            continue;
        TTimedItem item;
        item.Period = std::atoi(fields[i].c_str());
        item.Condition = fields[i + 1];
        item.Target = fields[i + 2];
        item.Value = fields[i + 3];
        FTimedActions.push_back(std::move(item));
    }
    // The whole list is compiled with mode 1 before the first item is compiled with mode 0.
    for (int mode : {1, 0})
        for (TTimedItem &item : FTimedActions) {
            CompileExpression(item.Condition, item.CompiledCondition, tags, variables, mode);
            CompileExpression(item.Target, item.CompiledTarget, tags, variables, mode);
            CompileExpression(item.Value, item.CompiledValue, tags, variables, mode);
        }
}

void CKorvaneCtrl::RunTimedActions() {
    // The round counter doubles as a state: -2 keeps the list off, -1 waits for values, and 0 or
    // more is the number of the next round.
    if (FTimedRound == -2 || FTimedActions.empty())
        return;
    std::string text;
    double number = 0;
    if (FTimedRound == -1) {
        // The list starts once every condition and value can be had.
        for (const TTimedItem &item : FTimedActions) {
            // The results themselves are thrown away here, as just their kinds count. One item
            // without a result holds back the whole list, and the next call tries again.
            const int condition = EvaluateObjectExpression(item.CompiledCondition.get(), text, number);
            const int value = EvaluateObjectExpression(item.CompiledValue.get(), text, number);
            if ((condition != kExprResultNumber && condition != kExprResultText) ||
                (value != kExprResultNumber && value != kExprResultText))
                return;
        }
        FTimedRound = 0;
    } else if (LinkTick() - FTimedTick < RoundMs) {
        // Calls come more often than rounds, so most timer ticks end here once the list has
        // started.
        return;
    }
    std::vector<TActionPair> writes, users;
    for (const TTimedItem &item : FTimedActions) {
        if (!item.CompiledCondition)
            continue;
        // Round 0 runs all items whatever their period. After that a period of 5 is due in rounds
        // 5, 10, 15 and so on; testing for 0 first avoids a division by zero.
        const bool due = FTimedRound == 0 || (item.Period != 0 && FTimedRound % item.Period == 0);
        // Conditions are judged for the whole list before RunActions changes a tag, so one action
        // cannot switch on another in the same round. Negative numbers count as true; the negated
        // comparison also turns away NaN.
        if (!due || EvaluateObjectExpression(item.CompiledCondition.get(), text, number) != kExprResultNumber ||
            number == 0 || !(number < MissingValue))
            continue;
        TagValueEntry *entry = nullptr;
        const int kind = SingleReference(item.CompiledTarget.get(), entry);
        TActionPair pair{item.CompiledTarget.get(), item.CompiledValue.get(), item.Target};
        if (kind == ecTagRef)
            writes.push_back(pair);
        else if (kind == ecNumVarRef || kind == ecStrVarRef)
            users.push_back(pair);
    }
    RunActions(writes, users, nullptr);
    // The wrap goes to 1 and not to 0, because round 0 would run all items again regardless of
    // their periods.
    FTimedRound = FTimedRound >= RoundWrap ? 1 : FTimedRound + 1;
    // Taken after the actions, so the next second is counted from the end of this round.
    FTimedTick = LinkTick();
}

void CKorvaneCtrl::RunActions(const std::vector<TActionPair> &writes, const std::vector<TActionPair> &users,
                              const TActionLog *log) {
    // A pair without a value expression takes the target's own second value, which is how an
    // entered value is written without a formula.
    auto evaluate = [&](const TActionPair &pair, TagValueEntry &target, std::string &text, double &number) {
        if (pair.Value)
            return EvaluateObjectExpression(pair.Value, text, number);
        if (target.FValueType == kTextValueType) {
            text = target.FSecondText;
            return kExprResultText;
        }
        number = target.FSecondNumber;
        return kExprResultNumber;
    };
    // User tags are assigned before the server values below are evaluated.
    for (const TActionPair &pair : users) {
        TagValueEntry *target = nullptr;
        const int kind = SingleReference(pair.Target, target);
        std::string text;
        double number = 0;
        const int result = target ? evaluate(pair, *target, text, number) : kExprResultFailed;
        if (kind == ecStrVarRef && result == kExprResultText) {
            target->FSecondText = text;
            FireUserTagChange(0, target->FIndex, *target);
        } else if (kind == ecNumVarRef && result == kExprResultNumber && number < MissingValue) {
            target->FCurrentNumber = target->FSecondNumber = number;
            FireUserTagChange(0, target->FIndex, *target);
        }
    }
    struct TQualified {
        const TActionPair *Pair;
        TagValueEntry *Target;
        std::string Before, After;
    };
    // The accepted writes fill three lists in step: one id, one piece of data and one record each,
    // in the same order. A rejected pair must add to none of them, or ids and data would no longer
    // match.
    std::vector<TQualified> qualified;
    std::vector<int32_t> ids;
    std::string data;
    for (const TActionPair &pair : writes) {
        TagValueEntry *target = nullptr;
        if (SingleReference(pair.Target, target) != ecTagRef)
            continue;
        std::string text;
        double number = 0;
        const int result = evaluate(pair, *target, text, number);
        const bool textTarget = target->FValueType == 5 || target->FValueType == 8;
        if (textTarget ? result != kExprResultText : (result != kExprResultNumber || !(number < MissingValue)))
            continue;
        ids.push_back(target->FIndex);
        if (textTarget) {
            data += LinkTextField(text);
            // The before text is copied now because a successful write may change the current
            // value before the log is written.
            qualified.push_back({&pair, target, target->FCurrentText, text});
        } else {
            // Numbers go in as the raw bytes of a double, so two numeric targets add 16 bytes
            // where a double has 8.
            data.append(reinterpret_cast<const char *>(&number), sizeof number);
            qualified.push_back({&pair, target, Fixed(target->FCurrentNumber), Fixed(number)});
        }
    }
    // With nothing to send, -1 skips the gateway and the log, while the empty id list also keeps
    // the error report from being made.
    const int written = ids.empty() ? -1
                                    : WriteGateway(static_cast<int>(ids.size()), static_cast<int>(data.size()),
                                                   ids.data(), data.data());
    if (written == 0) {
        // A value sent from the entry itself becomes current at once. Otherwise the refresh at the
        // end would copy the old current value over it.
        for (const TQualified &q : qualified)
            if (!q.Pair->Value) {
                q.Target->FCurrentNumber = q.Target->FSecondNumber;
                q.Target->FCurrentText = q.Target->FSecondText;
            }
    } else if (!ids.empty()) {
        ReportWriteError(ActionListError, ids);
    }
    // The operation log records only what the server took.
    if (log && written == 0)
        for (const TQualified &q : qualified) {
            // Bits 16 to 19 of the id are replaced by 2 and the others kept: 0x10005 gives
            // 0x20005.
            const int32_t companionId = (q.Target->FIndex & ~CompanionMask) | CompanionMark;
            std::string companion;
            // The companion text stays empty when the server has no entry with that id.
            for (int32_t i = 0; FServerTags && i < FServerTags->Count(); ++i)
                if (FServerTags->At(i).FIndex == companionId)
                    companion = FServerTags->At(i).FSecondText;
            const std::string texts[8] = {log->Text1, q.Pair->Name, log->First, companion,
                                          log->Second, log->Text2, q.Before, q.After};
            TViewerGuard::Process().SaveLog(&FSecurityHandle, ActionLogKind, log->Name, log->Number, texts);
        }
    // The refresh also follows a failed or rejected write, so the second values return to the
    // current ones unless another write is in progress.
    if (!writes.empty() || !users.empty())
        RefreshFromValues();
}
