// TRyxPanel, a panel that paints its own background and bevels and no caption, and tsplitter2,
// the 4-pixel bar attached to one edge-aligned control that resizes it by dragging (the chart
// puts one between its graph and its digital-value panel).
#pragma once

#include "platform/ui/Align.h"
#include "platform/ui/Color.h"
#include "platform/ui/ExtCtrls.h"

#include <QPointer>
#include <QWidget>
#include <stdexcept>
#include <string>

class ESplitterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRyxPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRyxPanel(QWidget *parent, const std::string &name = {});
    TColor Color() const { return fColor; }
    void SetColor(TColor color);
    TBevelCut BevelOuter() const { return fBevelOuter; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return fBevelInner; }
    void SetBevelInner(TBevelCut bevel);
    int BevelWidth() const { return fBevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return fBorderWidth; }
    void SetBorderWidth(int width);
    std::string Caption() const { return fCaption; } // kept, never drawn
    void SetCaption(const std::string &caption) { fCaption = caption; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateMargins();

    TColor fColor = clBtnFace;
    TBevelCut fBevelOuter = bvRaised;
    TBevelCut fBevelInner = bvNone;
    int fBevelWidth = 1;
    int fBorderWidth = 0;
    std::string fCaption;
};

class tsplitter2 : public TRyxPanel {
    Q_OBJECT
public:
    explicit tsplitter2(QWidget *parent, const std::string &name = {});

    QWidget *ResizingControl() const { return FResizingControl; }
    // Takes the control's alignment and sits on its inner edge; a control aligned to none or to
    // the client area detaches the splitter and raises ESplitterError.
    void SetResizingControl(QWidget *control);

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMoving;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Detach();
    QRect DragLimits() const; // where the mouse may go, in the parent's coordinates
    QPoint Confined(const QPoint &inParent) const;
    void ShowBar(const QPoint &offset);

    QPoint FPressPoint;
    QPoint FLastPoint;
    QPointer<QWidget> FResizingControl;
    int FUpdate = 0;
    bool FDragging = false;
    QWidget *FBar = nullptr; // the inverted bar drawn over the parent while dragging
    QMetaObject::Connection FDestroyed;
};
