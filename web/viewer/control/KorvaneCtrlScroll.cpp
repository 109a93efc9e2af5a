// Scrolling and zooming the shown screen by its display mode (fixed, scroll bars, stretched to
// the window, fitted), and the function keys of the screen's objects.
#include "web/viewer/control/KorvaneCtrl.h"

#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/control/ScreenView.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/HotKeyTable.h"

#include <algorithm>

void CKorvaneCtrl::ScrollTo(int x, int y) {
    if (!RootGroup() || FDisplayMode == 2 || !HasWidget())
        return;
    const std::array<int, 2> before = FScrollOrigin;
    if (FDisplayMode == 1) {
        // The bars' ranges hold the origin.
        FScrollOrigin = {std::max(x, 0), std::max(y, 0)};
        UpdateScrollBars();
    } else {
        const int clientW = Widget()->width(), clientH = Widget()->height();
        const int scaledW = FDesignSize[0] * FScale[0] / 100, scaledH = FDesignSize[1] * FScale[1] / 100;
        FScrollOrigin = {std::max(0, std::min(x, scaledW - clientW)), std::max(0, std::min(y, scaledH - clientH))};
    }
    if (FScrollOrigin != before)
        Invalidate();
}

void CKorvaneCtrl::UpdateScrollBars() {
    auto *view = HasWidget() ? dynamic_cast<TScreenView *>(Widget()) : nullptr;
    CGroup *root = RootGroup();
    if (!view)
        return;
    const int clientW = view->width(), clientH = view->height();
    if (!root || FDisplayMode != 1) {
        view->SetScrollBars(0, 0, 0, 0);
        if (root && FDisplayMode == 2) {
            FScrollOrigin = {0, 0};
            ApplyScale();
        }
        return;
    }
    const int scaledW = FDesignSize[0] * FScale[0] / 100, scaledH = FDesignSize[1] * FScale[1] / 100;
    const int bar = view->ScrollBarWidth();
    bool horizontal = scaledW > clientW, vertical = scaledH > clientH;
    // One bar takes room that the other direction may then need.
    horizontal = horizontal || (vertical && scaledW > clientW - bar);
    vertical = vertical || (horizontal && scaledH > clientH - bar);
    const int rangeX = horizontal ? scaledW - clientW + (vertical ? bar : 0) : 0;
    const int rangeY = vertical ? scaledH - clientH + (horizontal ? bar : 0) : 0;
    FScrollOrigin = {std::clamp(FScrollOrigin[0], 0, rangeX), std::clamp(FScrollOrigin[1], 0, rangeY)};
    view->SetScrollBars(rangeX, rangeY, FScrollOrigin[0], FScrollOrigin[1]);
}

void CKorvaneCtrl::OnHotKey(int id) {
    if (FConfirmOpen || !FHotKeys || FStatusState != StatusShown)
        return;
    CData *object = FHotKeys->ObjectOf(id);
    if (!object)
        return;
    std::string user, comment;
    if (CheckUserRights(*object, user, comment))
        ExecuteClickAction(1, object, user, comment);
}
