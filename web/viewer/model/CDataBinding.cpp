// Binding a screen object's expressions to the tag and variable tables: the registering pass
// (load parameter renames applied, names entered), the binding pass, the touch action's target
// lists with their comment companions, and the list of the object's expression texts.
#include "web/viewer/model/CData.h"

#include "web/viewer/model/CommentCompanion.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/expr/LoadParameters.h"

namespace {

// Carries the two tables and the mode of one pass through the helpers. It holds references, so the
// tables must outlive it.
struct TBinder {
    TagValueTable &Tags;
    TagValueTable &Variables;
    int Mode;

    void Compile(std::string &text, CompiledSlot &slot) const {
        CompileExpression(text, slot.Ptr(), Tags, Variables, Mode);
    }
    // A part cut from a text whose renames were applied already.
    void CompilePart(std::string &text, CompiledSlot &slot) const {
        // With the parameter set taken away, a part is not renamed twice. If A is renamed to B and
        // B to C, a second run would turn A into C.
        LoadParameterSet *const previous = SetCurrentLoadParameters(nullptr);
        // The destructor puts the previous set back on every way out, an exception from the
        // compiler included.
        struct TRestore {
            LoadParameterSet *Previous;
            ~TRestore() { SetCurrentLoadParameters(Previous); }
        } restore{previous};
        Compile(text, slot);
    }
};

std::string Trimmed(const std::string &text) {
    const char *blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // Blank text must leave here, as substr with npos as its start would throw.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string> SplitAt(const std::string &text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept: "a;b;" gives "a", "b" and "", and an empty text gives one empty part.
    // Callers skip the blanks themselves.
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The two sides of an assignment line "left := right", both trimmed and not empty.
bool SplitAssignment(const std::string &line, std::string &left, std::string &right) {
    // The first ":=" splits the line, so "a := b := c" gives "a" and "b := c". Once a separator is
    // found, both outputs are overwritten even if the result is false.
    const size_t at = line.find(":=");
    if (at == std::string::npos)
        return false;
    left = Trimmed(line.substr(0, at));
    right = Trimmed(line.substr(at + 2));
    return !left.empty() && !right.empty();
}

bool IsSingleReference(const std::string &text) {
    const int32_t kind = ClassifyExpression(text);
    return kind == 1 || kind == 2 || kind == 3;
}

bool IsLimitKind(int kind) {
    // Shared by BindAction and CollectExpressionTexts, so that the limits compiled and the limits
    // listed belong to the same kinds.
    return kind == 1 || kind == 4;
}

bool UsesExtraValues(const ActionData &d) {
    // The flag alone is not enough: kinds 1, 2, 4 and 5 take no extra values even when it is set.
    return d.FUsesExtraValues && (d.FKind == 0 || d.FKind == 3 || d.FKind >= 6);
}

void BindRanged(RangedExpression *r, const TBinder &b, int force) {
    // A force of 1 also compiles a disabled record, but a missing one is skipped all the same.
    if (!r || !(r->FEnabled || force == 1))
        return;
    b.Compile(r->FExpression, r->FCompiledValue);
    b.Compile(r->FMaximumText, r->FCompiledMaximum);
    b.Compile(r->FMinimumText, r->FCompiledMinimum);
}

// Compiles the companion of a tag reference (registering its name) and, when binding, notes
// the target with it for the control.
void BindCompanion(ActionData &d, const std::string &targetText, const CompiledSlot &target, const TBinder &b,
                   CompiledSlot *keep) {
    // Items cut from a list may carry blanks, so the text is trimmed before it is classified and
    // before the companion name is made from it.
    const std::string trimmed = Trimmed(targetText);
    if (ClassifyExpression(trimmed) != 3)
        return;
    std::string companion = CommentCompanion(trimmed);
    if (companion.empty())
        return;
    // The companion is compiled in both passes: the registering pass needs its name entered, and
    // the binding pass needs the result.
    CompiledSlot compiled;
    b.CompilePart(companion, compiled);
    if (b.Mode != cmBind)
        return;
    // This copy has to come before the move below, which empties the local slot.
    if (keep)
        *keep = compiled;
    // The entry is read from the first token, so the target must have compiled to at least one
    // token and that token must be a tag reference.
    if (target && !target->FTokens.empty() && target->FTokens.front().FCode == ecTagRef)
        d.FCommentedTargets.push_back({target->FTokens.front().FEntry, std::move(compiled)});
}

void BindEntries(ActionData &d, const TBinder &b) {
    // Both arrays share their index: the bound entry at i belongs to the entry at i, and skipped
    // entries still keep their place.
    d.FBoundEntries.resize(d.FEntries.size());
    for (size_t i = 0; i < d.FEntries.size(); ++i) {
        ActionEntry &e = d.FEntries[i];
        BoundActionEntry &bound = d.FBoundEntries[i];
        // Entries 0 to 3 need their first text, and those from 4 on need both. Entry 5 with an
        // empty second text is skipped whole, while entry 2 in the same state is compiled.
        if (e.FText1.empty() || (i >= 4 && e.FText2.empty()))
            continue;
        b.Compile(e.FText1, bound.FCompiled1);
        if (i >= 4)
            b.Compile(e.FText2, bound.FCompiled2);
        // Classified after Compile, which takes the text by reference and may have renamed it.
        bound.FSimpleReference = IsSingleReference(e.FText1) ? 1 : 0;
        if (ClassifyExpression(e.FText1) == 3) {
            std::string companion = CommentCompanion(Trimmed(e.FText1));
            if (!companion.empty())
                b.CompilePart(companion, bound.FCompiledCompanion);
        }
    }
}

void BindTargets(ActionData &d, const TBinder &b, bool commented) {
    // This compile is run for its effect on FTarget, which is passed by reference; the compiled
    // result is dropped. The pieces cut below then go through CompilePart, which applies no
    // renames of its own.
    if (b.Mode != cmBind) {
        // The renames reach every part of a list before it is split.
        CompiledSlot unused;
        CompileExpression(d.FTarget, unused.Ptr(), b.Tags, b.Variables, cmRegister);
    }
    // Read after the renames, so the form is chosen from the text that will be split. An empty
    // target can arrive here when force is 1 and takes the single target branch.
    const char lead = d.FTarget.empty() ? '\0' : d.FTarget.front();
    if (lead == '%') {
        for (const std::string &part : SplitAt(d.FTarget.substr(1), ';')) {
            std::string item = part;
            // Blank items leave no entry, so "%a;;b" gives a list of two.
            if (Trimmed(item).empty())
                continue;
            std::pair<CompiledSlot, CompiledSlot> entry;
            b.CompilePart(item, entry.first);
            // In a '%' list the second slot of an entry holds the comment companion. In a '*' list
            // it holds the compiled right side, which is why that branch passes no slot to keep
            // the companion in.
            if (commented)
                BindCompanion(d, item, entry.first, b, &entry.second);
            if (b.Mode == cmBind)
                d.FTargetList.push_back(std::move(entry));
        }
    } else if (lead == '*') {
        for (const std::string &line : SplitAt(d.FTarget.substr(1), '\n')) {
            std::string left, right;
            // A line without ":=" or with a blank side is passed over, and the lines after it are
            // still bound.
            if (!SplitAssignment(line, left, right))
                continue;
            std::pair<CompiledSlot, CompiledSlot> entry;
            b.CompilePart(left, entry.first);
            b.CompilePart(right, entry.second);
            if (commented)
                BindCompanion(d, left, entry.first, b, nullptr);
            if (b.Mode == cmBind)
                d.FTargetList.push_back(std::move(entry));
        }
    } else {
        // A copy is compiled, so FTarget itself stays as the renaming step left it.
        std::string target = d.FTarget;
        b.CompilePart(target, d.FCompiledTarget);
        if (commented)
            BindCompanion(d, target, d.FCompiledTarget, b, nullptr);
    }
}

void BindAction(ActionData &d, const TBinder &b, int force, bool commented) {
    // Binding appends to both lists, so they are emptied first; otherwise binding again would
    // double every target. The registering pass adds nothing to them and leaves earlier results in
    // place.
    if (b.Mode == cmBind) {
        d.FTargetList.clear();
        d.FCommentedTargets.clear();
    }
    // These two kinds work from their entries, and their target text is not compiled.
    if (d.FKind == 99 || d.FKind == 102) {
        BindEntries(d, b);
    } else if (!d.FTarget.empty() || force == 1) {
        if (IsLimitKind(d.FKind)) {
            b.Compile(d.FMaximumText, d.FCompiledMaximum);
            b.Compile(d.FMinimumText, d.FCompiledMinimum);
        }
        if (UsesExtraValues(d)) {
            if (d.FExtra1IsExpression)
                b.Compile(d.FExtra1, d.FCompiledExtra1);
            if (d.FExtra2IsExpression)
                b.Compile(d.FExtra2, d.FCompiledExtra2);
        }
        BindTargets(d, b, commented);
    }
    // List targets go without an enable condition. The entry kinds and an empty target still reach
    // this line, since it stands outside the branches above.
    if (d.FTarget.empty() || (d.FTarget.front() != '%' && d.FTarget.front() != '*'))
        b.Compile(d.FEnableCondition, d.FCompiledEnable);
}

void AddIfNotEmpty(std::vector<std::string> &texts, const std::string &text) {
    if (!text.empty())
        texts.push_back(text);
}

} // namespace

void CData::BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int) {
    // One binder serves the whole pass, so every expression of the object goes to the same tables
    // in the same mode.
    const TBinder b{tags, variables, mode};
    BindRanged(FMoveY.get(), b, force);
    BindRanged(FMoveX.get(), b, force);
    BindRanged(FScaleX.get(), b, force);
    BindRanged(FScaleY.get(), b, force);
    BindRanged(FRotation.get(), b, force);
    // Entry 0 is passed over here and in CollectExpressionTexts; conditions start at entry 1.
    if (FStateList && (FStateList->FEnabled || force == 1))
        for (size_t i = 1; i < FStateList->FEntries.size(); ++i)
            b.Compile(FStateList->FEntries[i].FCondition, FStateList->FEntries[i].FCompiled);
    IdentityLink *link = FIdentity.FLinkPart.get();
    // Expressions and compiled slots share the index, so FCompiled must have at least as many
    // items as FExpressions.
    if (link && (link->FEnabled || force == 1))
        for (size_t i = 0; i < link->FExpressions.size(); ++i)
            b.Compile(link->FExpressions[i], link->FCompiled[i]);
    // The third value of the link decides whether the targets of the action also get their comment
    // companions.
    if (ActionData *d = FTouchAction.FData.get(); d && (d->FEnabled || force == 1))
        BindAction(*d, b, force, link && link->FValues[2] != 0);
    if (FMarker && (FMarker->FEnabled || force == 1))
        b.Compile(FMarker->FExpression, FMarker->FCompiled);
}

void CData::CollectExpressionTexts(std::vector<std::string> &texts) {
    // The same order as in BindExpressions. Unlike there, force plays no part and disabled records
    // are left out.
    const RangedExpression *ranged[] = {FMoveY.get(), FMoveX.get(), FScaleX.get(), FScaleY.get(), FRotation.get()};
    for (const RangedExpression *r : ranged)
        if (r && r->FEnabled && !r->FExpression.empty()) {
            // Once the expression is present, both limits are added even if empty, so each such
            // record gives exactly three texts.
            texts.push_back(r->FExpression);
            texts.push_back(r->FMaximumText);
            texts.push_back(r->FMinimumText);
        }
    if (HasStateList())
        for (size_t i = 1; i < FStateList->FEntries.size(); ++i)
            AddIfNotEmpty(texts, FStateList->FEntries[i].FCondition);
    if (HasTouchAction()) {
        const ActionData &d = *FTouchAction.FData;
        const bool assignments = !d.FTarget.empty() && d.FTarget.front() == '*';
        if (d.FKind == 99 || d.FKind == 102) {
            for (size_t i = 0; i < d.FEntries.size(); ++i) {
                const ActionEntry &e = d.FEntries[i];
                // The same condition as in BindEntries, so an entry that is not compiled is not
                // listed either.
                if (e.FText1.empty() || (i >= 4 && e.FText2.empty()))
                    continue;
                texts.push_back(e.FText1);
                if (i >= 4)
                    texts.push_back(e.FText2);
            }
        } else if (assignments) {
            // Each valid assignment gives two texts, left before right, cut by the same helpers
            // that BindTargets uses.
            for (const std::string &line : SplitAt(d.FTarget.substr(1), '\n')) {
                std::string left, right;
                if (SplitAssignment(line, left, right)) {
                    texts.push_back(left);
                    texts.push_back(right);
                }
            }
        } else {
            // A '%' list is added as one text, with its lead character and separators still in it.
            AddIfNotEmpty(texts, d.FTarget);
            if (IsLimitKind(d.FKind)) {
                AddIfNotEmpty(texts, d.FMaximumText);
                AddIfNotEmpty(texts, d.FMinimumText);
            }
            if (UsesExtraValues(d)) {
                if (d.FExtra1IsExpression)
                    AddIfNotEmpty(texts, d.FExtra1);
                if (d.FExtra2IsExpression)
                    AddIfNotEmpty(texts, d.FExtra2);
            }
        }
        if (!assignments)
            AddIfNotEmpty(texts, d.FEnableCondition);
    }
    if (HasMarkerExpression())
        AddIfNotEmpty(texts, FMarker->FExpression);
}
