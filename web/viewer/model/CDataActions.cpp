// What a screen object's touch action may do and join: whether its targets can be written by an
// action of a kind, and the group member lists built from the actions of a screen.
#include "web/viewer/model/CData.h"

#include "web/viewer/model/CStrObject.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

#include <algorithm>

namespace {

// Classification of ClassifyCompiled.
enum : int32_t { ckTagWithBits = 0, ckStringVariable = 1, ckNumericVariable = 2, ckTag = 3 };

// A tag with bit selections fails here, while a plain tag passes both this test and IsTextTarget.
bool IsNumericTarget(const CompiledExpression *c) {
    const int32_t kind = ClassifyCompiled(c);
    return kind == ckTag || kind == ckNumericVariable;
}

bool IsTextTarget(const CompiledExpression *c) {
    const int32_t kind = ClassifyCompiled(c);
    return kind == ckTag || kind == ckStringVariable;
}

// Any single tag or variable reference, bit selections included.
bool IsReferenceTarget(const CompiledExpression *c) {
    // The count is checked before front() is read, so a null, empty or compound expression is
    // refused without touching the token list.
    if (!c || c->Count() != 1)
        return false;
    const int16_t code = c->FTokens.front().FCode;
    return code == ecTagRef || code == ecNumVarRef || code == ecStrVarRef;
}

// The single target, or every item of the target list.
template <class Test> bool TargetsPass(const ActionData *d, Test test) {
    if (!d)
        return false;
    // all_of is true for an empty list, so that case must go to the single target instead. With a
    // list, one failing item rejects the whole action, and the second slot of an item is not
    // tested.
    if (d->FTargetList.empty())
        return test(d->FCompiledTarget.get());
    return std::all_of(d->FTargetList.begin(), d->FTargetList.end(),
                       [&](const auto &item) { return test(item.first.get()); });
}

const CompiledExpression *ValueOf(const RangedExpression *r) {
    return r ? r->FCompiledValue.get() : nullptr;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(const std::string &a, const std::string &b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

void AddMember(std::vector<std::unique_ptr<CStrObject>> &members, const std::string &group, const std::string &member) {
    // Groups match without regard to ASCII case and keep the spelling that came first. Members are
    // compared exactly, so "Pump" and "pump" are two members but name one group.
    auto it = std::find_if(members.begin(), members.end(),
                           [&](const std::unique_ptr<CStrObject> &m) { return EqualsNoCase(m->FName, group); });
    if (it == members.end()) {
        members.push_back(std::make_unique<CStrObject>());
        members.back()->FName = group;
        // push_back may move the storage, so the iterator is taken again.
        it = members.end() - 1;
    }
    std::vector<std::string> &strings = (*it)->FStrings;
    if (std::find(strings.begin(), strings.end(), member) == strings.end())
        strings.push_back(member);
}

} // namespace

int CData::CanWriteTargets(int kind) {
    const ActionData *d = FTouchAction.FData.get();
    bool writable = false;
    switch (kind) {
    // These kinds accept any reference, including the bit selections that the numeric and text
    // tests refuse.
    case 0:
    case 3:
        writable = TargetsPass(d, IsReferenceTarget);
        break;
    case 1:
        writable = TargetsPass(d, IsNumericTarget);
        break;
    // Text kinds look at the single compiled target and ignore the target list.
    case 2:
    case 5:
        writable = d && IsTextTarget(d->FCompiledTarget.get());
        break;
    case 4:
    case 10:
        writable = d && IsNumericTarget(d->FCompiledTarget.get());
        break;
    // One writable axis is enough here; kinds 7 and 8 ask for a particular axis.
    case 6:
        writable = IsNumericTarget(ValueOf(FMoveX.get())) || IsNumericTarget(ValueOf(FMoveY.get()));
        break;
    case 7:
        writable = IsNumericTarget(ValueOf(FMoveX.get()));
        break;
    case 8:
        writable = IsNumericTarget(ValueOf(FMoveY.get()));
        break;
    case 9:
        writable = IsNumericTarget(ValueOf(FRotation.get()));
        break;
    default:
        // Kinds above 10 pass without a look at the action data, and negative kinds fail.
        writable = kind > 10;
        break;
    }
    return writable ? 1 : 0;
}

void CData::CollectGroupMembers(std::vector<std::unique_ptr<CStrObject>> &members) {
    // The action and its extension are tested separately, so one object can add two members. The
    // list is extended, not cleared, so one list can gather the members of many objects.
    if (const ActionData *d = FTouchAction.FData.get(); d && d->FEnabled && d->FKind <= 5 && d->FOptions[2])
        AddMember(members, d->FText2, d->FText3);
    if (const ActionExtension *x = FTouchAction.FExtension.get(); x && x->FEnabled && x->FFlag2)
        AddMember(members, x->FText2, x->FText3);
}
