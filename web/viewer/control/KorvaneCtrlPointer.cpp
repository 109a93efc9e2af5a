// What the mouse shows over a live screen: the cursor an object names (or a custom one from a
// cursor file), the tool tip of the object under the mouse or of its groups, and the crosshair
// through the mouse.
#include "web/viewer/control/KorvaneCtrl.h"

#include "web/viewer/control/ViewerCursors.h"
#include "web/viewer/controls/CKvCtl.h"
#include "web/viewer/controls/CKvCtlPush.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/HotKeyTable.h"

#include <QCursor>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace {

constexpr int ToolTipShowMs = 5000;
constexpr int ToolTipDelayMs = 100; // before the first tip and between tips

bool HasLeftAction(CData *object) {
    return object && object->FTouchAction.FData && object->FTouchAction.FData->FEnabled;
}

int CursorIndexOf(CData &object) {
    return static_cast<int16_t>(object.GetCursorNumber());
}

} // namespace

const QCursor &CKorvaneCtrl::ShownCursor() const {
    return FShownCursor;
}

void CKorvaneCtrl::SetCursorShape(const QCursor &cursor) {
    FShownCursor = cursor;
    if (HasWidget())
        Widget()->setCursor(cursor);
}

std::string CKorvaneCtrl::GetMouseCursor(int16_t no) {
    return no >= 0 && no < ViewerCursorCount ? FCursorFiles[static_cast<size_t>(no)] : std::string();
}

void CKorvaneCtrl::SetMouseCursor(int16_t no, std::string file) {
    if (no == -1) {
        FCrosshairCursor = !file.empty() && file.front() == '1';
        if (!FCrosshairCursor)
            FCrosshair = {-1, -1};
        MarkModified();
        Invalidate();
        return;
    }
    if (no < 0 || no >= ViewerCursorCount)
        return;
    const size_t i = static_cast<size_t>(no);
    QCursor loaded;
    if (LoadViewerCursor(file, loaded)) {
        FCursorFiles[i] = std::move(file);
        FCursors[i] = loaded;
    } else {
        FCursorFiles[i].clear();
        FCursors[i] = DefaultViewerCursor(no);
    }
}

void CKorvaneCtrl::SetMouseCursor2(int16_t no, int32_t handle) {
    if (no < 0 || no >= ViewerCursorCount)
        return;
    const size_t i = static_cast<size_t>(no);
    FCursorFiles[i].clear();
    // A handle names one of the platform's own cursor shapes.
    FCursors[i] = handle > 0 && handle <= Qt::LastCursor ? QCursor(static_cast<Qt::CursorShape>(handle))
                                                         : DefaultViewerCursor(no);
}

void CKorvaneCtrl::UpdatePointer(int x, int y) {
    if (!HasWidget())
        return;
    CData *hit = nullptr;
    FHotObject = HitTest(x, y, &hit);
    // The innermost non-empty tip along the object and its groups; a function-key object's
    // "@a@" marker is not shown.
    std::string tip;
    for (CData *object = hit; object && tip.empty(); object = object->FParent)
        tip = CaptionLines(object->GetTooltip());
    tip.erase(0, HotKeyMarkerSize(tip));
    if (tip != FLastToolTip) {
        FLastToolTip = tip;
        FToolTipPoint = {x, y};
        QToolTip::hideText();
        if (tip.empty() || FStatusState != StatusShown)
            FToolTipTimer->stop();
        else
            FToolTipTimer->start(ToolTipDelayMs);
    }
    int cursor = 0;
    if (HasLeftAction(FHotObject)) {
        cursor = CursorIndexOf(*FHotObject);
        if (cursor < 0 || cursor >= ViewerCursorCount)
            cursor = 0;
    }
    SetCursorShape(FCursors[static_cast<size_t>(cursor)]);
}

void CKorvaneCtrl::ShowToolTip() {
    if (!HasWidget() || FLastToolTip.empty() || FStatusState != StatusShown)
        return;
    QToolTip::showText(Widget()->mapToGlobal(QPoint(FToolTipPoint.X, FToolTipPoint.Y)),
                       QString::fromStdString(FLastToolTip), Widget(), QRect(), ToolTipShowMs);
}
