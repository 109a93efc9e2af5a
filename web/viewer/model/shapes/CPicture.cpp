// The picture base: its records in the screen document, the looks in force and their setters,
// the choice of states and the level from the current values, and the compiling, listing and
// renaming of the condition and level texts.
#include "web/viewer/model/shapes/CPicture.h"

#include "web/viewer/model/ConditionSelection.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/shapes/CPixmaps.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Keeps two copies of a picture's look: the attributes in force, FLineLook and FFill, and the
// entries of the optional state tables they are taken from. Reading and the setters keep the
// attributes in force and the table's current entry in step, while EvaluateStates copies a newly
// selected entry over them. Expression texts must first be compiled by BindExpressions, because
// UpdateContents evaluates only the compiled slots. A change found there is remembered as a flag
// until UpdateSubclassState fetches it. The tables and the level may each be null, so every pass
// over them tests for that.
const CRuntimeClass CPicture::classCPicture = {"CPicture", 100, &CData::classCData, nullptr};

// A new picture owns a level record from the start, but reading a document with a disabled level
// sets FLevel to null, so later code can't count on it.
CPicture::CPicture() : FLevel(std::make_unique<PictureLevelRecord>()) {}

namespace {

// A table read disabled is dropped; the attributes in force are its current entry's all the same.
template <class Table, class Apply> void ReadTable(CScreenArchive &ar, TDeepPtr<Table> &slot, Apply apply) {
    auto table = std::make_unique<Table>();
    table->Serialize(ar);
    // The look has to be copied out before the next line, which either moves the table into the
    // slot or lets it be destroyed.
    apply(*table->Current());
    slot.Ptr() = table->FEnabled ? std::move(table) : nullptr;
}

// Without a table the attributes in force are written as a disabled one-entry table.
template <class Table, class Fill> void WriteTable(CScreenArchive &ar, const TDeepPtr<Table> &slot, Fill fill) {
    if (slot) {
        slot->Serialize(ar);
        return;
    }
    // The record is written even without a table, so the stream keeps one layout and ReadTable
    // gets the look back from the single entry.
    Table table;
    fill(table.FEntries.emplace_back());
    table.Serialize(ar);
}

// True only for a numeric result; a text result or a failure gives false, and the caller must then
// not use out.
bool EvaluateNumber(const CompiledSlot &slot, const TEvalScope &scope, double &out) {
    std::string text;
    return EvaluateExpression(text, out, slot.get(), scope.Tags, scope.Variables, scope.Context, scope.ScreenPath) ==
           kExprResultNumber;
}

// Rounds by adding a half and truncating: 0.374 becomes 37.9 and then 37. The result isn't limited
// to 0 to 100, so a ratio of 1.5 gives 150. The clamp comes before the cast because converting a
// double outside the int range is undefined.
int32_t PercentOf(double ratio) {
    if (std::isinf(ratio) || std::isnan(ratio))
        return 0;
    const double p = std::trunc(ratio * 100 + 0.5);
    return static_cast<int32_t>(std::clamp(p, double(INT_MIN), double(INT_MAX)));
}

} // namespace

// Both directions go through base, line table, fill table and level in the same order, which the
// stream depends on. The low and high texts belong to the picture, not to the level record, so
// they survive when a disabled level is dropped.
void CPicture::Serialize(CScreenArchive &ar) {
    CData::Serialize(ar);
    SerializeLineStates(ar);
    SerializeFillStates(ar);
    if (ar.IsStoring()) {
        if (FLevel) {
            FLevel->Serialize(ar, FLevelLowText, FLevelHighText);
        } else {
            PictureLevelRecord none;
            none.Serialize(ar, FLevelLowText, FLevelHighText);
        }
        return;
    }
    auto level = std::make_unique<PictureLevelRecord>();
    level->Serialize(ar, FLevelLowText, FLevelHighText);
    FLevel.Ptr() = level->FEnabled ? std::move(level) : nullptr;
}

void CPicture::SerializeLineStates(CScreenArchive &ar) {
    if (ar.IsStoring())
        WriteTable(ar, FLineStates, [&](LineStateEntry &e) { e.FLook = FLineLook; });
    else
        ReadTable(ar, FLineStates, [&](const LineStateEntry &e) { FLineLook = e.FLook; });
}

void CPicture::SerializeFillStates(CScreenArchive &ar) {
    if (ar.IsStoring())
        WriteTable(ar, FFillStates, [&](FillStateEntry &e) { e.FFill = FFill; });
    else
        ReadTable(ar, FFillStates, [&](const FillStateEntry &e) { FFill = e.FFill; });
}

// The current entry is changed too: with a table present only the table is saved, and the next
// state switch copies looks from its entries, so a change to FLineLook alone would be lost.
void CPicture::SetLineColor(TColor c) {
    FLineLook.FColour = c;
    if (LineStateEntry *e = CurrentLineEntry())
        e->FLook.FColour = c;
}

void CPicture::SetLineStyle(int16_t style) {
    FLineLook.FStyle = style;
    if (LineStateEntry *e = CurrentLineEntry())
        e->FLook.FStyle = style;
}

void CPicture::SetLineWidth(int16_t width) {
    FLineLook.FWidth = width;
    if (LineStateEntry *e = CurrentLineEntry())
        e->FLook.FWidth = width;
}

void CPicture::SetShadedLine(bool on) {
    // Touches bit 0 only, because the same byte holds the arrows in bits 4 to 7.
    const auto set = [on](uint8_t &flags) { flags = static_cast<uint8_t>(on ? flags | 1 : flags & ~1); };
    set(FLineLook.FFlags);
    if (LineStateEntry *e = CurrentLineEntry())
        set(e->FLook.FFlags);
}

void CPicture::SetLineFlow(uint8_t flow) {
    FLineLook.FFlow = flow;
    if (LineStateEntry *e = CurrentLineEntry())
        e->FLook.FFlow = flow;
}

namespace {

// Kind 1 is the start arrow (bits 6-7), kind 2 the end arrow (bits 4-5).
int ArrowShift(int kind) {
    return kind == 1 ? 6 : kind == 2 ? 4 : -1;
}

} // namespace

// With flags 0xB0, kind 1 gives 2 (bits 6-7) and kind 2 gives 3 (bits 4-5). Any other nonzero kind
// gives -1.
int CPicture::GetArrow(int kind) {
    if (!SupportsArrows())
        return -1;
    if (kind == 0)
        return 1;
    const int shift = ArrowShift(kind);
    return shift < 0 ? -1 : (FLineLook.FFlags >> shift) & 3;
}

void CPicture::SetArrow(int kind, int value) {
    const int shift = ArrowShift(kind);
    if (!SupportsArrows() || shift < 0)
        return;
    const auto set = [&](uint8_t &flags) {
        // Clears the two bits before setting them, leaving the other arrow and the shading bit
        // alone: flags 0x01 with kind 1 and value 2 become 0x81. Only the low two bits of the
        // value count, so 5 is stored as 1.
        flags = static_cast<uint8_t>((flags & ~(3 << shift)) | ((value & 3) << shift));
    };
    set(FLineLook.FFlags);
    if (LineStateEntry *e = CurrentLineEntry())
        set(e->FLook.FFlags);
}

void CPicture::SetLineStates(const TDeepPtr<LineStateTable> &table) {
    // With a null table the look in force stays as it was.
    FLineStates = table;
    if (const LineStateEntry *e = CurrentLineEntry())
        FLineLook = e->FLook;
}

TColor CPicture::GetFillColor(int i) const {
    return i == 0 ? FFill.FFirstColour : FFill.FSecondColour;
}

void CPicture::SetFillColor(int i, TColor c) {
    (i == 0 ? FFill.FFirstColour : FFill.FSecondColour) = c;
    if (FillStateEntry *e = CurrentFillEntry())
        (i == 0 ? e->FFill.FFirstColour : e->FFill.FSecondColour) = c;
}

// Shared by the single-field setters below; the member pointer picks the same field in the fill in
// force and in the current entry.
template <class T> void CPicture::SetFillField(T TFillBlock::*field, T value) {
    FFill.*field = value;
    if (FillStateEntry *e = CurrentFillEntry())
        e->FFill.*field = value;
}

void CPicture::SetFillKind(uint8_t kind) {
    SetFillField(&TFillBlock::FKind, kind);
}

void CPicture::SetFillPattern(int16_t pattern) {
    SetFillField(&TFillBlock::FPattern, pattern);
}

void CPicture::SetGradientStyle(int16_t style) {
    SetFillField(&TFillBlock::FGradientStyle, style);
}

// Leaves the store's reference counts alone, unlike SetPictureIndex.
void CPicture::SetPictureIndexOnly(int16_t index) {
    SetFillField(&TFillBlock::FPictureIndex, index);
}

void CPicture::SetPictureFit(uint8_t fit) {
    SetFillField(&TFillBlock::FPictureFit, fit);
}

void CPicture::SetPatternTransparent(uint8_t on) {
    SetFillField(&TFillBlock::FPatternTransparent, on);
}

void CPicture::SetPictureIndex(CPixmaps &store, int16_t index) {
    // Indexes without a picture (negative or beyond the store) hold no reference.
    const auto held = [&](int i) { return i >= 0 && i < store.PictureCount(); };
    // The old index must be released here, before SetPictureIndexOnly overwrites it.
    if (held(FFill.FPictureIndex))
        store.RemoveRef(FFill.FPictureIndex);
    if (held(index))
        store.AddRef(index);
    SetPictureIndexOnly(index);
}

void CPicture::SetFillStates(const TDeepPtr<FillStateTable> &table) {
    FFillStates = table;
    if (const FillStateEntry *e = CurrentFillEntry())
        FFill = e->FFill;
}

bool CPicture::EvaluateStates(TagValueTable &tags, TagValueTable &variables, const ExprContext &context,
                              const std::string &screenPath, const TRunFlags *runFlags) {
    const TEvalScope scope{tags, variables, context, screenPath};
    bool changed = false;
    if (FLineStates && FLineStates->FEnabled && !FLineStates->FEntries.empty()) {
        const int i = SelectByConditions(FLineStates->FEntries, scope);
        // The index starts at NotEvaluated (-9999), so the first evaluation copies the entry's
        // look and reports a change, even for entry 0.
        if (i != FLineStateIndex) {
            FLineStateIndex = i;
            FLineStates->FCurrent = static_cast<uint8_t>(i);
            FLineLook = FLineStates->FEntries[i].FLook;
            changed = true;
        }
    }
    if (FFillStates && FFillStates->FEnabled && !FFillStates->FEntries.empty()) {
        const int i = SelectByConditions(FFillStates->FEntries, scope);
        if (i != FFillStateIndex) {
            FFillStateIndex = i;
            FFillStates->FCurrent = static_cast<uint8_t>(i);
            FFill = FFillStates->FEntries[i].FFill;
            changed = true;
        }
    }
    if (FLevel && FLevel->FEnabled) {
        double v, lo, hi;
        // If the value or a limit yields no number, or a limit is kInvalidNumber, the last ratio
        // and percentage stay in force.
        if (EvaluateNumber(FLevel->FCompiledValue, scope, v) && EvaluateNumber(FLevel->FCompiledLow, scope, lo) &&
            EvaluateNumber(FLevel->FCompiledHigh, scope, hi) && lo != kInvalidNumber && hi != kInvalidNumber) {
            // A value of 30 between 20 and 60 gives 0.25, shown as 25 percent. Limits that are
            // equal or reversed give 0, which also avoids dividing by zero.
            const double ratio = hi > lo ? (v - lo) / (hi - lo) : 0;
            if (ratio != FLevelRatio) {
                FLevelRatio = ratio;
                FLevelPercent = PercentOf(ratio);
                FLevelDirection = FLevel->FDirection;
                changed = true;
            }
        }
    }
    // A flowing line moves without any value changing, so in the live view it has to count as
    // changed on every pass.
    if (FLineLook.FFlow && runFlags && runFlags->FLiveView)
        changed = true;
    ClearFloatingPointStatus();
    return changed;
}

int CPicture::UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                             int force, int flags, const std::string &screenPath) {
    // The base's result is returned as it is; a changed look is reported only through the flag set
    // below.
    const int result = CData::UpdateContents(tags, variables, context, region, force, flags, screenPath);
    // EvaluateStates reads just the live view flag, so the blink and flow phases can be zero.
    const TRunFlags run{context.FLiveView, 0, 0};
    if (EvaluateStates(tags, variables, context, screenPath, &run))
        NoteContentsChanged();
    return result;
}

// Reading the flag clears it, so a change is reported once, however many updates raised it before.
bool CPicture::UpdateSubclassState() {
    const bool changed = FContentsChanged;
    FContentsChanged = false;
    return changed;
}

void CPicture::BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) {
    CData::BindExpressions(tags, variables, force, mode, unused);
    const auto compile = [&](std::string &text, CompiledSlot &slot) {
        CompileExpression(text, slot.Ptr(), tags, variables, mode);
    };
    const auto entries = [&](auto &table) {
        // Disabled tables are compiled only when force is 1. Entry 0 is left out, as in
        // ForEachCondition, and an empty condition is not compiled.
        if (table && (table->FEnabled || force == 1))
            for (size_t i = 1; i < table->FEntries.size(); ++i)
                if (!table->FEntries[i].FCondition.empty())
                    compile(table->FEntries[i].FCondition, table->FEntries[i].FCompiled);
    };
    entries(FLineStates);
    entries(FFillStates);
    if (FLevel && (FLevel->FEnabled || force == 1)) {
        compile(FLevel->FValueText, FLevel->FCompiledValue);
        compile(FLevelLowText, FLevel->FCompiledLow);
        compile(FLevelHighText, FLevel->FCompiledHigh);
    }
}

namespace {

// Every condition text of a table from entry 1.
template <class Table, class Visit> void ForEachCondition(Table *table, Visit visit) {
    // Passes the text by reference, so the same walk serves for listing, clearing and renaming in
    // place.
    if (table)
        for (size_t i = 1; i < table->FEntries.size(); ++i)
            visit(table->FEntries[i].FCondition);
}

} // namespace

void CPicture::CollectExpressionTexts(std::vector<std::string> &texts) {
    CData::CollectExpressionTexts(texts);
    const auto add = [&](const std::string &t) {
        if (!t.empty())
            texts.push_back(t);
    };
    ForEachCondition(FLineStates.get(), add);
    ForEachCondition(FFillStates.get(), add);
    // The limits are listed only along with a value text, since without one they have nothing to
    // scale.
    if (FLevel && !FLevel->FValueText.empty()) {
        texts.push_back(FLevel->FValueText);
        add(FLevelLowText);
        add(FLevelHighText);
    }
}

// Unlike CollectExpressionTexts, this also hands over empty texts, and the limits even when the
// value text is empty. The visitor gets copies and can't change the picture.
void CPicture::EnumerateExpressions(const std::function<void(std::string)> &visitor) {
    CData::EnumerateExpressions(visitor);
    ForEachCondition(FLineStates.get(), visitor);
    ForEachCondition(FFillStates.get(), visitor);
    if (FLevel) {
        visitor(FLevel->FValueText);
        visitor(FLevelLowText);
        visitor(FLevelHighText);
    }
}

void CPicture::ResetExpressions() {
    CData::ResetExpressions();
    const auto clear = [](std::string &t) { t.clear(); };
    ForEachCondition(FLineStates.get(), clear);
    ForEachCondition(FFillStates.get(), clear);
    // The limit texts are kept; with the value text empty, CollectExpressionTexts no longer lists
    // them.
    if (FLevel)
        FLevel->FValueText.clear();
}

// Visits the texts in the same order as EnumerateExpressions and edits them in place. Tables and
// levels are included whether enabled or not, so a disabled one still has the new names if it is
// enabled later.
void CPicture::RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts,
                                    int mode, std::vector<std::string> *undo) {
    CData::RenameAllExpressions(names, newParts, mode, undo);
    const auto rename = [&](std::string &text) { RenameInExpression(text, names, newParts, mode, undo); };
    ForEachCondition(FLineStates.get(), rename);
    ForEachCondition(FFillStates.get(), rename);
    if (FLevel) {
        rename(FLevel->FValueText);
        rename(FLevelLowText);
        rename(FLevelHighText);
    }
}
