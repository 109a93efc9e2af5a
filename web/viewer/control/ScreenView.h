// TScreenView: the window of the viewer control. It paints the control's screen off-screen and
// copies it in one step (keeping the last picture while a new screen waits for its first values),
// passes the mouse on to the control in client pixels, and is the parent that the live control
// windows of the screen send their messages to.
#pragma once

#include "platform/ui/Types.h"
#include "web/viewer/control/KorvaneCtrl.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/model/shapes/HotKeyTable.h"

#include <QImage>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QScrollBar;
class QTimer;

class TScreenView : public QWidget, public IControlParent, public THotKeyWindow {
public:
    explicit TScreenView(CKorvaneCtrl &control);

    intptr_t ControlMessage(int message, intptr_t wParam, intptr_t lParam) override;
    TPoint ScrollPosition() const override { return FControl.ScrollOrigin(); }
    // The function keys of the screen, as shortcuts of this window.
    bool RegisterHotKey(int id, int virtualKey) override;
    void UnregisterHotKey(int id) override;
    // The window's own scroll bars (display mode 1); a bar with a range of 0 is hidden.
    void SetScrollBars(int horizontalRange, int verticalRange, int x, int y);
    int ScrollBarWidth() const;
    // The picture the window shows now, drawn afresh, with the crosshair when it is on.
    QImage Render();
    // The same with only area drawn again into the frame kept from the last drawing, when it can
    // be kept: the paint of a region.
    QImage Render(const QRect &area);
    // The same with the rectangles drawn again, each with the objects that reach it.
    QImage Render(const std::vector<QRect> &rects);
    // Asks for the rectangles to be painted (an update cycle's): the next paint draws them one by
    // one rather than the box around them.
    void Invalidate(const std::vector<QRect> &rects);
    // The rectangles the last paint event drew.
    const std::vector<QRect> &LastPaintRects() const { return FLastPaint; }
    // True while a transition effect copies the new screen over the old one.
    bool InTransition() const { return !FAreas.empty(); }
    // Repaints the crosshair's old and new lines.
    void MoveCrosshair(TPoint from, TPoint to);
    // Gives the focus to the container's next (or previous) item outside this window.
    void LeaveFocus(bool backward);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // The frame with the transition's steps and the crosshair over it.
    QImage Shown() const;

    CKorvaneCtrl &FControl;
    QImage FFrame;
    std::vector<QRect> FPending, FLastPaint;
    std::optional<CKorvaneCtrl::TFrameKey> FFrameKey; // none for a frame nothing was drawn into
    // The transition: the picture before it, the areas of its steps and the steps shown.
    QImage FOld;
    std::vector<QRect> FAreas;
    size_t FStep = 0;
    QTimer *FTransitionTimer = nullptr;
    std::map<int, int> FHotKeys; // virtual key -> id
    QScrollBar *FHorizontal = nullptr;
    QScrollBar *FVertical = nullptr;
    bool FSettingBars = false;
};
