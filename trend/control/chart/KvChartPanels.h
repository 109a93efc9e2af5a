// The chart's own small controls: panels that paint through a callback without erasing
// (the plot), panels that report the left mouse button, and repeat buttons for the move and
// scale buttons.
#pragma once

#include "platform/ui/ExtCtrls.h"

#include <functional>

class TCanvas;

// Paints only through fDoPaint and never erases its background: the plot copies a whole
// off-screen picture on every paint, so an erase would only flicker.
class TPanelNEB : public TPanel {
    Q_OBJECT
public:
    TPanelNEB(QWidget *parent, const std::string &name);
    std::function<void(TCanvas &canvas)> fDoPaint;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A container panel that swallows the left button (down, up, double click): a click between
// the chart's buttons reaches no host window behind it.
class TPanelNEB2 : public TPanel {
    Q_OBJECT
public:
    TPanelNEB2(QWidget *parent, const std::string &name);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A speed button that fires OnClick again and again while held, for moving the window and
// the value scales step by step.
class TRepeatBtn2 : public TSpeedButton {
    Q_OBJECT
public:
    TRepeatBtn2(QWidget *parent, const std::string &name, const std::string &caption);
};

// A speed button (TSpeedButton or TRepeatBtn2) by tag, as the chart's handlers dispatch.
int ButtonTag(const QObject *button);
void SetButtonTag(QObject *button, int tag);
