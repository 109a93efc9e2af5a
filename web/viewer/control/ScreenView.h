// TScreenView: the window of the viewer control. It paints the control's screen off-screen and
// copies it in one step (keeping the last picture while a new screen waits for its first values),
// passes the mouse on to the control in client pixels, and is the parent that the live control
// windows of the screen send their messages to.
#pragma once

#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/model/shapes/HotKeyTable.h"

#include <QImage>
#include <QWidget>

#include <map>

class CKorvaneCtrl;
class QScrollBar;

class TScreenView : public QWidget, public IControlParent, public THotKeyWindow {
public:
    explicit TScreenView(CKorvaneCtrl &control);

    intptr_t ControlMessage(int message, intptr_t wParam, intptr_t lParam) override;
    // The function keys of the screen, as shortcuts of this window.
    bool RegisterHotKey(int id, int virtualKey) override;
    void UnregisterHotKey(int id) override;
    // The window's own scroll bars (display mode 1); a bar with a range of 0 is hidden.
    void SetScrollBars(int horizontalRange, int verticalRange, int x, int y);
    int ScrollBarWidth() const;
    // The picture the window shows now, drawn afresh.
    QImage Render();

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

private:
    CKorvaneCtrl &FControl;
    QImage FFrame;
    std::map<int, int> FHotKeys; // virtual key -> id
    QScrollBar *FHorizontal = nullptr;
    QScrollBar *FVertical = nullptr;
    bool FSettingBars = false;
};
