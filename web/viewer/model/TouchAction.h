// TouchAction: what a click, drag or key on a screen object does. The action data (kind,
// target, limits, texts, options, enable condition) and the action extension, with their stored
// form and the conversions of documents older than 106.
#pragma once

#include "web/viewer/model/DeepPtr.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CScreenArchive;

// The label of a new action, which old documents' conversions put back.
extern const char *const DefaultActionLabel;

struct TagValueEntry;

struct ActionEntry {
    int32_t FNumber = 0;
    std::string FText1;
    std::string FText2;
};

// What the binding makes of an entry: its compiled texts, the comment companion of a tag
// reference, and whether the first text is a single reference.
struct BoundActionEntry {
    CompiledSlot FCompiled1;
    CompiledSlot FCompiled2;
    CompiledSlot FCompiledCompanion;
    uint8_t FSimpleReference = 0;
};

// A written tag whose comment companion the control writes with it.
struct CommentedTarget {
    TagValueEntry *FTarget = nullptr;
    CompiledSlot FComment;
};

struct ActionData {
    std::string FText1;
    std::string FText2; // TAB-separated commands, or the group name of a member list
    std::string FText3;
    std::string FTarget;
    std::string FLabel = DefaultActionLabel;
    double FMinimum = 0;
    double FMaximum = 100;
    CompiledSlot FCompiledTarget;
    CompiledSlot FCompiledMaximum;
    CompiledSlot FCompiledMinimum;
    CompiledSlot FCompiledExtra1;
    CompiledSlot FCompiledExtra2;
    std::string FExtra1;
    std::string FExtra2;
    int32_t FExtra1IsExpression = 0;
    int32_t FExtra2IsExpression = 0;
    uint8_t FEnabled = 0;
    uint8_t FOptionA = 0;
    uint8_t FUsesExtraValues = 0;
    uint8_t FKind = 0;
    std::array<uint8_t, 4> FOptions{};
    std::string FEnableCondition;
    CompiledSlot FCompiledEnable;
    int32_t FReserved = 0;
    std::vector<std::pair<CompiledSlot, CompiledSlot>> FTargetList;
    std::string FMinimumText;
    std::string FMaximumText;
    std::vector<ActionEntry> FEntries;           // kinds 99 and 102
    std::vector<BoundActionEntry> FBoundEntries; // one per entry once bound
    std::vector<CommentedTarget> FCommentedTargets;
    // The confirmation's message and caption as the click last evaluated them; not stored.
    std::string FConfirmMessage;
    std::string FConfirmCaption;
};

// Option 0 of a write or drag action: 1 asks before writing.
inline bool AsksConfirmation(const ActionData &action) {
    return action.FOptions[0] == 1;
}
// A confirmation text as shown: the fallback when empty, the two characters \n a line break.
std::string ConfirmationText(std::string text, const char *fallback);

struct ActionExtension {
    uint8_t FEnabled = 0;
    std::string FText1;
    std::string FText2; // group name
    std::string FText3; // member
    uint8_t FFlag1 = 0;
    uint8_t FFlag2 = 0; // joins a group member list
};

struct TouchAction {
    TouchAction();

    TDeepPtr<ActionData> FData;
    TDeepPtr<ActionExtension> FExtension;

    // Parts read disabled are deleted; missing parts are written in their default form.
    void Serialize(CScreenArchive &ar);
};
