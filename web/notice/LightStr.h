// TLightStr: a scrolling LED-matrix sign. Each pixel of a line rendered in the panel's font is one
// dot, lit or dark, in a 3 x 3 cell (a 2 x 2 dot at its top left); the text moves in from the
// right edge as the timer ticks. The panel keeps a width of whole cells and a height of
// 3 x ShowFontH.
#pragma once

#include "platform/ui/Color.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>

class TTimer;

class TLightStr : public QWidget {
public:
    using TLineNextEvent = std::function<void(TLightStr *sender, int index)>;
    using TLineEofEvent = std::function<void(TLightStr *sender)>;
    using TShowActiveEvent = std::function<void(TLightStr *sender, bool active)>;

    explicit TLightStr(QWidget *owner = nullptr);
    ~TLightStr() override;

    TColor LightColor() const { return fLightColor; }
    void SetLightColor(TColor color) { fLightColor = color; }
    TColor DarkColor() const { return fDarkColor; }
    void SetDarkColor(TColor color) { fDarkColor = color; }
    TColor BackColor() const { return fBackColor; }
    void SetBackColor(TColor color) { fBackColor = color; }

    const QStringList &ShowStrings() const { return fStrings; }
    void SetShowStrings(const QStringList &lines);
    int ShowIndex() const { return fShowIndex; }
    void SetShowIndex(int index);
    int ShowCount() const { return fShowCount; }
    bool ShowActive() const { return fShowActive; }
    unsigned ShowInterval() const { return fInterval; }
    void SetShowInterval(unsigned milliseconds);
    int ShowFontH() const { return fFontH; }
    void SetShowFontH(int height);
    bool ShowLoop() const { return fShowLoop; }
    void SetShowLoop(bool loop);

    TLineNextEvent OnLineNext;
    TLineEofEvent OnLineEof;
    TShowActiveEvent OnShowActive;

    // Bounded: stop once the text has moved in by one screen width less one column.
    void Start(bool bounded, int step);
    void Stop();
    void ClearScreen();
    // One step of the scrolling timer; the timer calls it, and tests drive it directly.
    void Tick();
    bool TimerEnabled() const;

    // The picture of all dots, as the next paint shows it.
    const QImage &Screen() const { return fScreen; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FillDarkPattern();
    void ResetMask();
    void NextLine();
    // Draws one mask column at fDrawX; false when the bounded count is used up.
    bool DrawColumn();
    // The picture's width: the panel's in whole cells.
    int ScreenWidth() const;
    void SyncScreen();
    QFont MaskFont() const;

    TColor fLightColor = clLime, fDarkColor = clTeal, fBackColor = clBlack;
    QStringList fStrings;
    int fShowIndex = -1, fShowCount = 0;
    bool fShowActive = false, fShowLoop = true;
    unsigned fInterval = 100;
    int fFontH = 11;

    QImage fScreen, fMask;
    TTimer *fTimer;
    int fColumn = -1, fMaskWidth = 1, fDrawX = -1;
    bool fScreenValid = false, fStopPending = false, fBounded = false;
    int fColumnsLeft = 0, fStep = 1;
};
