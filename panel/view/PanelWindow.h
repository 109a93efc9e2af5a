// CPanelWindow: one of the 17 frames of the panel view. It paints its border, grip lines,
// caption and title-bar buttons itself, lets the user move and size it with the mouse unless it
// is fixed, lays its document host's control out inside the frame, and turns the hosted
// control's events into panel commands.
#pragma once

#include "panel/view/DocumentHost.h"

#include <QPoint>
#include <QWidget>

#include <memory>

class CPanelView;

// Parts of the frame under the cursor.
enum THitPart { HitNone = 0, HitLeft = 1, HitRight = 2, HitBottom = 3, HitMove = 4, HitCorner = 5, HitTop = 6 };

class CPanelWindow : public QWidget {
public:
    CPanelWindow(CPanelView &view, int number, const TPanelSettings &settings);
    ~CPanelWindow() override;

    CDocumentHost &Host() { return *FHost; }
    int Number() const { return FNumber; }

    bool FFixed = false;
    bool FNoTitleBar = false;
    bool FPrintButton = false;
    bool FCloseButton = false;
    int FPrintButtonX = -1, FCloseButtonX = -1;
    int FDesignX = 0, FDesignY = 0, FDesignWidth = 0, FDesignHeight = 0;

    void SetCaption(const std::string &caption);
    // The no-title-bar flag with the host's top inset (0, else 20).
    void SetNoTitleBar(bool noTitleBar);
    const std::string &Caption() const { return FCaption; }
    // The hosted control laid out again, then a repaint.
    void Relayout();
    // The part at a point in the window's own coordinates; 0 when the window is fixed.
    int HitTest(QPoint point) const;

    // The command a window's message 11015 carries, copied and run by the view later.
    void PostCommand(const std::string &command, const std::string &parameter);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void RouteEvent(int controlId, int dispId, std::span<TVariant> args);
    bool OverButton(QPoint point) const;

    CPanelView &FView;
    std::unique_ptr<CDocumentHost> FHost;
    QPoint FDragOrigin;
    int FDragKind = HitNone;
    int FHoverKind = HitNone;
    int FNumber;
    std::string FCaption;
};
