// The embedded-control host base: entries and their conditions, the entry choice, and the
// window style and placement of the hosted window.
#include "web/viewer/controls/CKvCtl2.h"

#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

#include <QLabel>

#include <cmath>

// Keeps a flat list of strings cut into entries of FEntryStride strings, the first string of an
// entry being its condition. BindExpressions compiles the conditions into FConditions, which runs
// parallel to the entries, and ChooseEntry evaluates them in order to pick one. ChooseEntry
// therefore falls back to entry 0 until binding has run. The window methods pass placement and
// state to CreateHostedWindow, which a derived kind overrides.
const CRuntimeClass CKvCtl2::classCKvCtl2 = {"CKvCtl2", 100, &CKvCtl::classCKvCtl, nullptr};

CKvCtl2::CKvCtl2() = default;

CKvCtl2::CKvCtl2(int entryStride) : FEntryStride(entryStride) {}

CKvCtl2::~CKvCtl2() = default;

// With a stride of 2, string 1 of entry 3 is at 3 * 2 + 1 = 7. k is not held to the stride, so a
// larger k reaches into the next entry. The static empty string keeps the returned reference valid
// when nothing is found.
const std::string &CKvCtl2::EntryString(int i, int k) const {
    static const std::string none;
    const size_t at = static_cast<size_t>(i) * FEntryStride + k;
    return i >= 0 && at < FEntries.size() ? FEntries[at] : none;
}

void CKvCtl2::SerializeEntries(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteInt32(static_cast<int32_t>(FEntries.size()));
        for (const std::string &s : FEntries)
            ar.WriteString(s);
        return;
    }
    const int32_t count = ar.ReadInt32();
    // Read one by one, so that a damaged count ends at the end of the data.
    FEntries.clear();
    for (int32_t i = 0; i < count; ++i)
        FEntries.push_back(ar.ReadString());
}

void CKvCtl2::BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) {
    CKvCtl::BindExpressions(tags, variables, force, mode, unused);
    FConditions.clear();
    // EntryCount rounds down: 7 strings at stride 2 make 3 entries, so the index of a condition
    // below stays inside FEntries.
    const int n = EntryCount();
    FConditions.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string &condition = FEntries[static_cast<size_t>(i) * FEntryStride];
        if (condition.empty())
            continue;
        // Compiling works on a copy, and only cmRegister puts the resulting text back into the
        // entry.
        std::string text = condition;
        CompileExpression(text, FConditions[static_cast<size_t>(i)].Ptr(), tags, variables, mode);
        if (mode == cmRegister)
            condition = text;
    }
}

void CKvCtl2::EnumerateExpressions(const std::function<void(std::string)> &visitor) {
    CData::EnumerateExpressions(visitor);
    // Entry 0 is the fallback and its condition is never evaluated, so the walk starts at 1, as it
    // does in RenameAllExpressions and ChooseEntry.
    for (int i = 1; i < EntryCount(); ++i)
        visitor(FEntries[static_cast<size_t>(i) * FEntryStride]);
}

void CKvCtl2::RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts,
                                   int mode, std::vector<std::string> *undo) {
    CData::RenameAllExpressions(names, newParts, mode, undo);
    for (int i = 1; i < EntryCount(); ++i)
        RenameInExpression(FEntries[static_cast<size_t>(i) * FEntryStride], names, newParts, mode, undo);
}

int CKvCtl2::ChooseEntry(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                         const std::string &screenPath) {
    if (FEntries.empty())
        return -1;
    // The first match wins: if condition 1 gives 0 and condition 2 gives 5, the result is 2 and
    // later entries are not evaluated. An entry without a compiled condition is passed over.
    for (int i = 1; i < EntryCount() && i < static_cast<int>(FConditions.size()); ++i) {
        const CompiledExpression *c = FConditions[static_cast<size_t>(i)].get();
        if (!c)
            continue;
        std::string text;
        double number = 0;
        if (EvaluateExpression(text, number, c, tags, variables, context, screenPath) == 0 && number != 0 &&
            !(std::isinf(number) && number > 0))
            return i;
    }
    return 0;
}

int CKvCtl2::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    const bool visible = !createHidden && !StateHides(FDisplayMode);
    const bool disabled = visible && StateDisables(FDisplayMode);
    FWindowRect = FBounds;
    CreateControlFont();
    // The hosted window gets scrolled coordinates, while FWindowRect keeps the unscrolled ones:
    // Left 100 with scrollX 30 is placed at 70.
    CreateHostedWindow(parent, visible, disabled, OffsetRect(FBounds, -scrollX, -scrollY));
    if (FWindow)
        FWindow->raise();
    return 1;
}

void CKvCtl2::UpdateControlWindow() {
    if (!FWindow)
        return;
    CreateControlFont();
    if (!qobject_cast<QLabel *>(FWindow.data()))
        ApplyControlFont();
    const TPoint scroll = ParentScroll(FWindow->parentWidget());
    FWindow->setGeometry(FBounds.Left - scroll.X, FBounds.Top - scroll.Y, FBounds.Width(), FBounds.Height());
    FWindow->update();
    FWindowRect = FBounds;
    // Position and font are already applied here; only showing, hiding and enabling are left out
    // for such a window.
    if (FKeepsVisibility)
        return;
    if (StateHides(FDisplayMode)) {
        FWindow->hide();
        return;
    }
    FWindow->setEnabled(!StateDisables(FDisplayMode));
    FWindow->show();
}
