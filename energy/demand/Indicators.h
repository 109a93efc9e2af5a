// The demand monitor's indicators: TKSILamp, a rectangular alarm lamp with a centred caption;
// TKSILed, a round LED with its caption beside it; TKOdoMeter, a panel of odometer digit cells.
#pragma once

#include "platform/ui/Color.h"

#include <QFrame>
#include <QWidget>

#include <string>

namespace Demand {

class TKSILamp : public QWidget {
    Q_OBJECT
public:
    explicit TKSILamp(QWidget *parent);
    bool State() const { return FState; }
    void SetState(bool value);
    TColor TrueColor() const { return FTrueColor; }
    void SetTrueColor(TColor value);
    TColor FalseColor() const { return FFalseColor; }
    void SetFalseColor(TColor value);
    const std::string &Caption() const { return FCaption; }
    void SetCaption(const std::string &value);
    TColor Color = clBtnFace;
    int PaintCount() const { return FPaints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool FState = false;
    TColor FTrueColor = clRed, FFalseColor = clGray;
    std::string FCaption;
    int FPaints = 0;
};

enum TLocation { poTop, poRight, poBottom, poLeft };

class TKSILed : public QWidget {
    Q_OBJECT
public:
    explicit TKSILed(QWidget *parent);
    TLocation Position() const { return FPosition; }
    void SetPosition(TLocation value);
    bool State() const { return FState; }
    void SetState(bool value);
    TColor TrueColor() const { return FTrueColor; }
    void SetTrueColor(TColor value);
    TColor FalseColor() const { return FFalseColor; }
    void SetFalseColor(TColor value);
    const std::string &Caption() const { return FCaption; }
    void SetCaption(const std::string &value);
    TColor Color = clBtnFace;
    // Grows the control to hold the caption and the LED (never shrinks it).
    void Arrange();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int R = 7;
    TLocation FPosition = poTop;
    bool FState = false;
    TColor FTrueColor = clRed, FFalseColor = clGray;
    std::string FCaption;
    QRect FCaptionRect, FLedRect;
    QPoint FTextOrigin;
};

class TKOdoMeter : public QFrame {
    Q_OBJECT
public:
    static constexpr int CellWidth = 20, CellHeight = 30;

    explicit TKOdoMeter(QWidget *parent);
    int Digit() const { return FDigit; }
    void SetDigit(int value);
    int Value() const { return FValue; }
    void SetValue(int value);
    int BevelWidth = 1, BorderWidth = 4;
    TColor Color = clBtnFace;
    void SetColor(TColor color);
    // The cell texts left to right, "" for blank cells.
    std::vector<std::string> CellTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Resize();
    int FDigit = 10;
    int FValue = 0;
};

} // namespace Demand
