// CShadeButton: the large shaded push button of the viewer's touch-panel dialogs. Its faces are
// 8-bit images whose palette runs from the shadow colour through the face colour to the
// highlight colour; the rows bulge with a cubic bump and a little noise. It shows a hover face,
// a pressed face shifted by a pixel, a raised or sunken edge and dotted focus lines.
#pragma once

#include "platform/ui/Color.h"

#include <QImage>
#include <QPushButton>

class CShadeButton : public QPushButton {
public:
    explicit CShadeButton(const QString &caption, QWidget *parent = nullptr);

    // Renders the face images; the viewer uses type 4 with (8, 10, 0, 0).
    void SetShade(int type, int granularity, int highlight, int colouring, TColor colour);
    // The previous text colour.
    TColor SetTextColor(TColor colour);
    TColor TextColor() const { return FTextColour; }
    // Where the caption stands across: Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    void SetTextAlignment(Qt::Alignment horizontal);
    const QImage &NormalFace() const { return FNormal; }
    bool Hovered() const { return FHoverFlag; }

    static constexpr int BorderWidth = 4;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage FNormal, FPressed, FDisabled, FHover, FDotsH, FDotsV;
    TColor FTextColour;
    int FTextFormat = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    bool FHoverFlag = false;
    int FType = 4, FGranularity = 8, FHighlight = 10, FColouring = 0;
    TColor FColour = 0;
};
