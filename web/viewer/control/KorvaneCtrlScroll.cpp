// Scrolling and zooming the shown screen by its display mode (fixed, scroll bars, stretched to
// the window, fitted), the part of the document a page asks to see, the screen written to a
// vector picture file (SVG or PDF), and the function keys of the screen's objects.
#include "web/viewer/control/KorvaneCtrl.h"

#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/control/ScreenView.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/HotKeyTable.h"
#include "platform/ui/Canvas.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>

// Keeps three things in step: the percent zoom per axis, the scroll origin in scaled pixels, and
// the root group's matrix that carries the zoom into drawing. A new zoom goes into the root first,
// then the geometry is recomputed, the origin is clamped to the new scaled size, and last the
// bars, child windows and picture follow. Display mode 1 leaves the upper limit of the origin to
// the scroll bar code, mode 2 pins the origin to zero, and the other modes clamp it on the spot.
// Writing a picture file borrows the same root matrix and must put it back.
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
        // The min comes before the max because the limit is negative when the screen is smaller
        // than the window. A design width of 800 at 50 % in a 600 pixel window gives 400 - 600 =
        // -200, which must end as 0.
        FScrollOrigin = {std::max(0, std::min(x, scaledW - clientW)), std::max(0, std::min(y, scaledH - clientH))};
    }
    // The comparison comes after the clamping, so scrolling on at the end of the range moves no
    // windows and repaints nothing.
    if (FScrollOrigin != before) {
        PlaceControlWindows();
        Invalidate();
    }
}

void CKorvaneCtrl::UpdateScrollBars() {
    auto *view = HasWidget() ? dynamic_cast<TScreenView *>(Widget()) : nullptr;
    CGroup *root = RootGroup();
    if (!view)
        return;
    const int clientW = view->width(), clientH = view->height();
    // Outside mode 1 the bars go away. Mode 2 also derives its zoom anew here, since it depends on
    // the window size.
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
    // Example: window 500 x 400, bar 16, scaled screen 490 x 600. Only the vertical bar is needed
    // at first, but it leaves 484 pixels of width, so the horizontal one comes too. The ranges are
    // then 490 - 500 + 16 = 6 and 600 - 400 + 16 = 216.
    bool horizontal = scaledW > clientW, vertical = scaledH > clientH;
    // One bar takes room that the other direction may then need.
    horizontal = horizontal || (vertical && scaledW > clientW - bar);
    // Tests the updated horizontal flag, so this line has to stay after the one above.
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
    // The user and comment strings handed to the rights check travel on to the action, and a
    // refused check ends the key press here.
    if (CheckUserRights(*object, user, comment))
        ExecuteClickAction(1, object, user, comment);
}

bool CKorvaneCtrl::SetDispPosSize(int16_t x, int16_t y, int16_t width, int16_t height) {
    CGroup *root = RootGroup();
    if (!HasWidget() || !root || FDisplayMode == 2 || width <= 0 || height <= 0)
        return false;
    const int clientW = Widget()->width(), clientH = Widget()->height();
    // The zoom is a whole percent, cut down and never below 1. A 1000 pixel window asked to show
    // 300 units gets 333 %. Each axis has its own value, so the proportions of the screen may
    // change.
    FScale = {std::max(clientW * 100 / width, 1), std::max(clientH * 100 / height, 1)};
    root->FLocal.A = FScale[0] * 0.01;
    root->FLocal.D = FScale[1] * 0.01;
    RecomputeGeometry();
    const int scaledW = static_cast<int>(FDesignSize[0] * FScale[0] * 0.01 + 0.5);
    const int scaledH = static_cast<int>(FDesignSize[1] * FScale[1] * 0.01 + 0.5);
    // The requested corner is in document units and is scaled before it is clamped: x = 40 at 333
    // % gives 133.
    FScrollOrigin = {std::clamp(static_cast<int>(FScale[0] * x * 0.01 + 0.5), 0, std::max(scaledW - clientW, 0)),
                     std::clamp(static_cast<int>(FScale[1] * y * 0.01 + 0.5), 0, std::max(scaledH - clientH, 0))};
    // The window keeps showing this part of the document when it is resized.
    FInitialScroll = {x, y};
    FReferenceSize = {width, height};
    FReferenceFlag = true;
    // Needs the new origin and zoom in place, because in mode 1 it clamps the origin once more and
    // sets the bars from it.
    UpdateScrollBars();
    UpdateScreen(2);
    PlaceControlWindows();
    Invalidate();
    return true;
}

bool CKorvaneCtrl::CreateMetaFile(const std::string &filename) {
    CGroup *root = RootGroup();
    if (!root)
        return false;
    // The ending decides the format and must be in lower case; a name that is nothing but the
    // ending is refused.
    const bool pdf = filename.size() > 4 && filename.compare(filename.size() - 4, 4, ".pdf") == 0;
    const bool svg = filename.size() > 4 && filename.compare(filename.size() - 4, 4, ".svg") == 0;
    if (!pdf && !svg)
        return false;
    const int w = std::max(FDesignSize[0], 1), h = std::max(FDesignSize[1], 1);
    QSvgGenerator svgFile;
    QPdfWriter pdfFile(QString::fromStdString(filename));
    QPaintDevice *device = nullptr;
    if (svg) {
        svgFile.setFileName(QString::fromStdString(filename));
        svgFile.setSize(QSize(w, h));
        svgFile.setViewBox(QRect(0, 0, w, h));
        svgFile.setDescription("Korvane");
        device = &svgFile;
    } else {
        pdfFile.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
        pdfFile.setPageMargins(QMarginsF());
        // At 72 dots per inch one point is one painter unit, so a page of w by h points takes the
        // design coordinates unchanged, as the SVG view box does.
        pdfFile.setResolution(72);
        pdfFile.setCreator("Korvane");
        device = &pdfFile;
    }
    QPainter painter;
    // Fails before the root matrix is touched, so this return has nothing to restore. A return
    // added further down would leave the live screen at 100 %.
    if (!painter.begin(device))
        return false;
    // The whole screen at 100 %, the screen's own zoom back afterwards.
    const double a = root->FLocal.A, d = root->FLocal.D;
    root->FLocal.A = root->FLocal.D = 1.0;
    RecomputeGeometry();
    // The colour holds red in its lowest byte: 0x0000FF is red, 0xFF0000 is blue.
    painter.fillRect(0, 0, w, h, QColor(FBackgroundColour & 0xFF, (FBackgroundColour >> 8) & 0xFF,
                                        (FBackgroundColour >> 16) & 0xFF));
    TCanvas dc(&painter);
    if (FDocument->BackgroundKind >= 3) {
        if (w > 1024 || h > 768) {
            painter.drawImage(QRect(0, 0, w, h), FBackground);
        } else if (FDocument->Pictures) {
            const std::array<TPoint, 5> corners{TPoint{0, 0}, TPoint{w, 0}, TPoint{w, h}, TPoint{0, h}, TPoint{0, 0}};
            FDocument->Pictures->DrawPicture(dc, FDocument->BackgroundPicture, corners, 0);
        }
    }
    TPictureDrawArgs args;
    args.Pictures = FDocument->Pictures.get();
    args.RunFlags = &FRunFlags;
    args.UpdateRect = TRect{0, 0, w, h};
    args.Options = FDocument->DrawingOptions;
    // The order of the passes matters, as what the second one paints lies over the first.
    for (int pass : {PassFront, PassNormal}) {
        args.Pass = pass;
        root->Draw(dc, args);
    }
    root->FLocal.A = a;
    root->FLocal.D = d;
    RecomputeGeometry();
    return painter.end();
}
