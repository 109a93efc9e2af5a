// TDisplay: a graphic control that shows a short text as lit and unlit segments, like an LED
// display: seven-segment, sixteen-segment, or a 5 x 7 matrix of square or round dots. It draws
// itself completely and takes no input. The web server front end shows its counters on two.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Types.h"

#include <QWidget>

#include <string>
#include <vector>

enum TDigitStyle { ds7Seg = 0, ds16Seg = 1, ds5x7Dot = 2, ds5x7Bulb = 3 };

// One segment or dot of a character position: a polygon, or for dots the rectangle (or the
// ellipse inside it) from Points[0] to Points[1] exclusive.
struct TDisplayShape {
    int Bit = 0;
    bool Dot = false;
    std::vector<TPoint> Points;
};

class TDisplay : public QWidget {
    Q_OBJECT
public:
    explicit TDisplay(QWidget *owner = nullptr);

    const std::string &Digit() const { return FDigit; }
    void SetDigit(const std::string &value);
    TColor OnColor() const { return FOnColor; }
    void SetOnColor(TColor value);
    TColor OffColor() const { return FOffColor; }
    void SetOffColor(TColor value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor value);
    TColor PenOnColor() const { return FPenOnColor; }
    void SetPenOnColor(TColor value);
    TColor PenOffColor() const { return FPenOffColor; }
    void SetPenOffColor(TColor value);
    int SegWidth() const { return FSegWidth; }
    void SetSegWidth(int value);
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    TDigitStyle DigitStyle() const { return FDigitStyle; }
    void SetDigitStyle(TDigitStyle value);
    int Margin2() const { return FMargin2; }
    void SetMargin2(int value);
    int DispNum() const { return FDispNum; }
    void SetDispNum(int value); // 0 or less is ignored

    // The shapes of position 1 to DispNum in the control's coordinates, as the next paint draws
    // them (the layout is brought up to the current size first).
    std::vector<TDisplayShape> Shapes(int position);
    // Whether a shape of the position is lit by the character shown there.
    bool Lit(int position, int bit) const;
    // Cell width of the current layout.
    int CellWidth() const { return FCellWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void ComputeLayout();
    void Changed(bool layout);
    unsigned char CharAt(int position) const;

    std::string FDigit;
    TColor FOnColor = clRed;
    TColor FOffColor = clGray;
    TColor FBackColor = clBlack;
    TColor FPenOnColor = clBlack;
    TColor FPenOffColor = clBlack;
    int FSegWidth = 15;
    int FMargin = 10;
    TDigitStyle FDigitStyle = ds7Seg;
    int FMargin2 = 2;
    int FDispNum = 1;

    // Layout for the size it was computed at: shapes of position 1, unshifted.
    int FCellWidth = 0;
    int FLayoutWidth = -1;
    int FLayoutHeight = -1;
    std::vector<TDisplayShape> FCell;
};
