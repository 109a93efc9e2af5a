// The text shape in the screen document and in the update cycle: its lists and attributes, the
// adjustments after reading (display precision of named objects, the actions of old
// documents), the binding of its conditions and value expression, and the choice of text and
// colour from live values.
#include "web/viewer/model/shapes/CChar.h"

#include "platform/system/DebugLog.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/expr/LoadParameters.h"

#include <algorithm>

// Turns two lists, one of texts and one of colours, into the single text and colour the shape
// shows, FCurrentText and FCurrentColor. Reading a document or replacing a list sets them from the
// list's stored selection; during updates UpdateText chooses them again from live values.
// UpdateText works from the compiled forms that BindExpressions fills, not from the condition
// texts. In both lists entry 0 is the default and has no condition in use, which is why the loops
// over conditions start at 1.
const char *const NumberEntryLabel = "数値入力";
const char *const TextEntryLabel = "文字入力";

static CObject *CreateChar() {
    return new CChar;
}

const CRuntimeClass CChar::classCChar = {"CChar", 100, &CBox::classCBox, CreateChar};

CChar::CChar() {
    TakeCurrentColor();
    TakeCurrentText();
}

// A fixed text takes precedence over the entries. The stored selection is cut to the last entry,
// so a selection of 7 in a list of three shows entry 2; an empty list gives an empty text.
void CChar::TakeCurrentText() {
    const auto &entries = FTextList.FEntries;
    if (FTextList.FFixedText == 1)
        FCurrentText = FTextList.FFixed;
    else if (!entries.empty())
        FCurrentText = entries[std::min<size_t>(FTextList.FSelected, entries.size() - 1)].FText;
    else
        FCurrentText.clear();
}

// Unlike the text, the colour keeps its previous value when the list is empty.
void CChar::TakeCurrentColor() {
    const auto &entries = FValueList.FEntries;
    if (!entries.empty())
        FCurrentColor = entries[std::min<size_t>(FValueList.FSelected, entries.size() - 1)].FValue;
}

// The order and width of these calls are the stored format. A field added to one branch needs its
// counterpart at the same place in the other, or everything read after it shifts.
void CChar::Serialize(CScreenArchive &ar) {
    CBox::Serialize(ar);
    FTextList.Serialize(ar);
    FValueList.Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(FAlignment);
        ar.WriteString(FFontFace);
        ar.WriteUInt16(FFontWidth);
        ar.WriteUInt16(FFontHeight);
        ar.WriteByte(FBold);
        ar.WriteByte(FItalic);
        ar.WriteByte(FTextFlags);
        ar.WriteUInt16(FBaseEdgeX);
        ar.WriteUInt16(FBaseEdgeY);
        ar.WriteByte(FBorderStyle);
        ar.WriteByte(FEffectBits);
        ar.WriteByte(FEffectDepth);
        ar.WriteInt32(FEffectColor);
        return;
    }
    FAlignment = ar.ReadByte();
    FFontFace = ar.ReadString();
    FFontWidth = ar.ReadUInt16();
    FFontHeight = ar.ReadUInt16();
    FBold = ar.ReadByte();
    FItalic = ar.ReadByte();
    FTextFlags = ar.ReadByte();
    FBaseEdgeX = ar.ReadUInt16();
    FBaseEdgeY = ar.ReadUInt16();
    FBorderStyle = ar.ReadByte();
    FEffectBits = ar.ReadByte();
    FEffectDepth = ar.ReadByte();
    FEffectColor = ar.ReadInt32();
    // The current colour and text are not stored themselves, so they are derived again from the
    // lists just read.
    TakeCurrentColor();
    TakeCurrentText();
    // This has to follow the reading of the text list, because it overwrites an attribute in that
    // list and copies others from it.
    AdjustAfterLoad(ar);
}

void CChar::AdjustAfterLoad(CScreenArchive &ar) {
    ActionData *action = FTouchAction.FData.get();
    const IdentityName *name = FIdentity.FNamePart.get();
    const LoadParameterSet *parameters = CurrentLoadParameters();
    if (name && !name->FName.empty() && parameters) {
        const auto found = parameters->FPrecision.find(name->FName);
        if (found != parameters->FPrecision.end()) {
            // FAttributes[1] is the number of decimals that GetValueFormat reports. The parameter
            // is cut to a byte, and the touch action gets the same value so that entry and display
            // agree.
            FTextList.FAttributes[1] = static_cast<uint8_t>(found->second);
            if (action)
                action->FOptions[0] = static_cast<uint8_t>(found->second);
            DebugTrace("DEBUG2015 >>" + name->FName + " " + std::to_string(found->second) + "\n");
        }
    }
    // Documents before 101 kept the entry action's target and precision in the text list.
    if (!ar.VersionBelow(101) || !action)
        return;
    const int kind = action->FKind;
    // Kinds 6 to 10 keep the target they were read with; the other kinds take over the tag of the
    // text list.
    if (kind < 6 || kind > 10)
        action->FTarget = FTextList.FTagName;
    if (kind == 1 || kind == 4) {
        // If a load parameter replaced the precision above, it is the replaced value that is
        // copied here.
        action->FOptions[0] = FTextList.FAttributes[1];
        action->FLabel = NumberEntryLabel;
    } else if (kind == 2 || kind == 5) {
        action->FLabel = TextEntryLabel;
    }
}

void CChar::ResetExpressions() {
    CBox::ResetExpressions();
    FTextList.FTagName.clear();
    // Entry 0 is the default and its condition is left alone. Only the texts are emptied; the
    // compiled forms are not touched here.
    for (size_t i = 1; i < FTextList.FEntries.size(); ++i)
        FTextList.FEntries[i].FCondition.clear();
    for (size_t i = 1; i < FValueList.FEntries.size(); ++i)
        FValueList.FEntries[i].FCondition.clear();
}

void CChar::RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts,
                                 int mode, std::vector<std::string> *undo) {
    CBox::RenameAllExpressions(names, newParts, mode, undo);
    RenameInExpression(FTextList.FTagName, names, newParts, mode, undo);
    for (size_t i = 1; i < FTextList.FEntries.size(); ++i)
        RenameInExpression(FTextList.FEntries[i].FCondition, names, newParts, mode, undo);
    for (size_t i = 1; i < FValueList.FEntries.size(); ++i)
        RenameInExpression(FValueList.FEntries[i].FCondition, names, newParts, mode, undo);
}

void CChar::GetValueFormat(uint8_t &fixedText, uint8_t &digits, uint8_t &decimals) const {
    fixedText = FTextList.FFixedText;
    digits = FTextList.FAttributes[0];
    decimals = FTextList.FAttributes[1];
}

// Passes on empty expressions and those of disabled lists too, whereas CollectExpressionTexts
// leaves both out.
void CChar::EnumerateExpressions(const std::function<void(std::string)> &visitor) {
    CBox::EnumerateExpressions(visitor);
    visitor(FTextList.FTagName);
    for (size_t i = 1; i < FTextList.FEntries.size(); ++i)
        visitor(FTextList.FEntries[i].FCondition);
    for (size_t i = 1; i < FValueList.FEntries.size(); ++i)
        visitor(FValueList.FEntries[i].FCondition);
}

// BindExpressions does not compile an empty tag, so an enabled list would make UpdateText evaluate
// a tag that was never bound. The flag belongs to the list itself, so HasTextList answers false
// afterwards as well.
void CChar::DisableEmptyNumericDisplay() {
    if (FTextList.FFixedText == 1 && FTextList.FTagName.empty())
        FTextList.FEnabled = 0;
}

void CChar::BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) {
    CBox::BindExpressions(tags, variables, force, mode, unused);
    // With force 1 the conditions of a disabled list are compiled too.
    if (FValueList.FEnabled || force == 1)
        for (size_t i = 1; i < FValueList.FEntries.size(); ++i) {
            ValueEntry &e = FValueList.FEntries[i];
            if (!e.FCondition.empty())
                CompileExpression(e.FCondition, e.FCompiled.Ptr(), tags, variables, mode);
        }
    // This comes before the test of FEnabled, since it may just have cleared that flag.
    DisableEmptyNumericDisplay();
    if (FTextList.FEnabled || force == 1) {
        if (!FTextList.FTagName.empty())
            CompileExpression(FTextList.FTagName, FTextList.FCompiledTag.Ptr(), tags, variables, mode);
        for (size_t i = 1; i < FTextList.FEntries.size(); ++i) {
            TextEntry &e = FTextList.FEntries[i];
            if (!e.FCondition.empty())
                CompileExpression(e.FCondition, e.FCompiled.Ptr(), tags, variables, mode);
        }
    }
}

// Collecting is not free of side effects: it can disable the text list, as binding does.
void CChar::CollectExpressionTexts(std::vector<std::string> &texts) {
    CBox::CollectExpressionTexts(texts);
    if (FValueList.FEnabled)
        for (size_t i = 1; i < FValueList.FEntries.size(); ++i)
            if (!FValueList.FEntries[i].FCondition.empty())
                texts.push_back(FValueList.FEntries[i].FCondition);
    DisableEmptyNumericDisplay();
    if (FTextList.FEnabled) {
        if (!FTextList.FTagName.empty())
            texts.push_back(FTextList.FTagName);
        for (size_t i = 1; i < FTextList.FEntries.size(); ++i)
            if (!FTextList.FEntries[i].FCondition.empty())
                texts.push_back(FTextList.FEntries[i].FCondition);
    }
}

int CChar::UpdateText(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                      const std::string &screenPath) {
    bool changed = false;
    std::string text;
    double number = 0;
    // An invalid number is not zero, so it needs its own test to keep it from counting as true.
    const auto isTrue = [&](int32_t result) {
        return result == kExprResultNumber && number != 0 && number != kInvalidNumber;
    };

    auto &values = FValueList.FEntries;
    if (FValueList.FEnabled && !values.empty()) {
        // The first true condition wins. If entries 1 to 3 evaluate to 0, 5 and 1, entry 2 is
        // selected; if none is true, entry 0 is.
        size_t selected = 0;
        for (size_t i = 1; i < values.size(); ++i)
            if (isTrue(EvaluateExpression(text, number, values[i].FCompiled.get(), tags, variables, context,
                                          screenPath))) {
                selected = i;
                break;
            }
        // The index is compared, not the colour. A colour given through SetTextColorValue
        // therefore stays until another entry is selected.
        if (static_cast<int32_t>(selected) != FLastColorIndex) {
            FLastColorIndex = static_cast<int32_t>(selected);
            FCurrentColor = values[selected].FValue;
            changed = true;
        }
    }

    auto &texts = FTextList.FEntries;
    if (FTextList.FEnabled) {
        std::string candidate = FCurrentText;
        bool numeric = FTextList.FFixedText == 1;
        if (!numeric) {
            const std::string first = texts.empty() ? std::string() : texts[0].FText;
            candidate = first;
            for (size_t i = 1; i < texts.size(); ++i) {
                const int32_t result =
                    EvaluateExpression(text, number, texts[i].FCompiled.get(), tags, variables, context, screenPath);
                // A failed evaluation ends the search with the default text, even if a later
                // condition would be true.
                if (result == kExprResultFailed) {
                    candidate = first;
                    break;
                }
                // For texts a condition that yields a non-empty string also counts as true; for
                // colours only a number does.
                if (isTrue(result) || (result == kExprResultText && !text.empty())) {
                    candidate = texts[i].FText;
                    break;
                }
            }
            // An entry whose text is "^=" stands for the value of the tag expression instead of
            // being shown itself.
            numeric = candidate == "^=";
        }
        if (numeric) {
            const int32_t result =
                EvaluateExpression(text, number, FTextList.FCompiledTag.get(), tags, variables, context, screenPath);
            if (result == kExprResultNumber && number != kInvalidNumber) {
                candidate = FormatValue(number, candidate);
            } else if (result == kExprResultText) {
                candidate = text;
            } else {
                // Without a usable value the field is filled with question marks at its full
                // width: 3 digits and 2 decimals give 3 + 2 + 1 = 6 with the decimal point, 3
                // digits alone give 3.
                const int digits = FTextList.FAttributes[0], decimals = FTextList.FAttributes[1];
                const size_t width = static_cast<size_t>(digits + decimals + (decimals ? 1 : 0));
                candidate.assign(std::min(width, kExprResultTextMax), '?');
            }
        }
        if (candidate != FCurrentText) {
            FCurrentText = candidate;
            changed = true;
        }
    }
    return changed ? 1 : 0;
}

int CChar::UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                          int force, int flags, const std::string &screenPath) {
    const int result = CBox::UpdateContents(tags, variables, context, region, force, flags, screenPath);
    // The return value is the base's alone; a changed text or colour is reported through
    // NoteContentsChanged.
    if (UpdateText(tags, variables, context, screenPath))
        NoteContentsChanged();
    return result;
}

// The selected entry is changed along with the current colour, because only the list is stored.
void CChar::SetTextColorValue(int value) {
    FCurrentColor = value;
    auto &entries = FValueList.FEntries;
    if (!entries.empty())
        entries[std::min<size_t>(FValueList.FSelected, entries.size() - 1)].FValue = value;
}

void CChar::SetValueList(const ValueList &list) {
    FValueList = list;
    TakeCurrentColor();
}

void CChar::SetTextList(const TextList &list) {
    FTextList = list;
    TakeCurrentText();
}
