// The balloon hint: a borderless, top-most popup that does not take the focus, with an icon, a
// bold title and a text, shaped as a rounded rectangle with an arrow at the point it belongs to.
// It hides again after its duration, when another window comes to the front or when the mouse
// moves over it. TBalloonControl holds the settings and shows the balloons; TBalloon is the popup.
#pragma once

#include "platform/ui/Types.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;

enum TBalloonType { blnInfo, blnError, blnWarning };
enum TBalloonHoriz { blnLeft, blnMiddle, blnRight };
enum TBalloonVert { blnTop, blnCenter, blnBottom };
// Where the balloon lies relative to its point: above-left, above-right, below-left, below-right.
enum TBalloonPosition { blnArrowTopLeft, blnArrowTopRight, blnArrowBottomLeft, blnArrowBottomRight };
enum TBalloonAnimation {
    baNone,
    baBlend,
    baCenter,
    baSlideLeftToRight,
    baSlideRightToLeft,
    baSlideTopToBottom,
    baSlideBottomToTop,
    baWipeLeftToRight,
    baWipeRightToLeft,
    baWipeTopToBottom,
    baWipeBottomToTop
};

// Flags of an appearance animation.
enum TBalloonAnimationFlag : uint32_t {
    KAnimHorPositive = 0x1,
    KAnimHorNegative = 0x2,
    KAnimVerPositive = 0x4,
    KAnimVerNegative = 0x8,
    KAnimCenter = 0x10,
    KAnimSlide = 0x40000,
    KAnimBlend = 0x80000,
};

// The position a balloon takes for a point chosen by horizontal and vertical placement.
TBalloonPosition BalloonPositionFor(TBalloonHoriz h, TBalloonVert v);

class TBalloon : public QWidget {
    Q_OBJECT
public:
    TBalloon(QWidget *AOwner, int Dummy = 0);

    // Shows the balloon with its arrow tip at the screen point (blnLeft, blnTop).
    void ShowBalloon(int blnLeft, int blnTop, const std::string &blnTitle, const std::string &blnText,
                     TBalloonType blnType, int blnDuration, TBalloonPosition blnPosition,
                     TBalloonAnimation AnimationType, uint32_t AnimationSpeed);
    // Points at the edge or middle of blnControl chosen by blnHoriz and blnVert.
    void ShowControlBalloon(QWidget *blnControl, TBalloonHoriz blnHoriz, TBalloonVert blnVert,
                            const std::string &blnTitle, const std::string &blnText, TBalloonType blnType,
                            int blnDuration, TBalloonAnimation AnimationType, uint32_t AnimationSpeed);
    // Points at (x, y) from blnControl's top-left corner.
    void ShowBalloonXY(QWidget *blnControl, int x, int y, TBalloonHoriz blnHoriz, TBalloonVert blnVert,
                       const std::string &blnTitle, const std::string &blnText, TBalloonType blnType,
                       int blnDuration, TBalloonAnimation AnimationType, uint32_t AnimationSpeed);
    static uint32_t TranslateAnimation(TBalloonAnimation Value);

    int Flx = 0, Fly = 0; // cursor position when shown
    QLabel *lblTitle, *lblText;
    QWidget *pnlAlign;
    QLabel *iconBitmap;
    QTimer tmrExit, FTimer;
    QPointer<QWidget> FHWnd; // the window in front when shown
    TBalloonPosition Position() const { return FPosition; }
    uint32_t LastAnimation() const { return FAnimation; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FocusWatch();
    QPainterPath Shape() const;
    TBalloonPosition FPosition = blnArrowTopLeft;
    uint32_t FAnimation = 0;
};

class TBalloonControl : public QObject {
    Q_OBJECT
public:
    explicit TBalloonControl(QObject *owner = nullptr);
    ~TBalloonControl() override;

    std::vector<std::string> Text;
    std::string Title;
    int Duration = 0; // ms; 0 stays
    TBalloonHoriz Horizontal = blnLeft;
    TBalloonVert Vertical = blnTop;
    TBalloonPosition Position = blnArrowTopLeft;
    QWidget *Control = nullptr;
    int PixelCoordinateX = 0, PixelCoordinateY = 0;
    TBalloonType BalloonType = blnInfo;
    TBalloonAnimation AnimationType = baBlend;
    uint32_t AnimationSpeed = 300; // ms

    void ShowControlBalloon();
    void ShowBalloon(int x, int y);
    void ShowPixelBalloon();
    void HideBalloon();
    // Closes every balloon of the process; answers how many.
    static int CloseBalloons();
    TBalloon *Balloon() const { return FBalloon; }

    // A hint at a screen point after fDelay, hidden after fHideAfter; a point inside the area of
    // the hint already asked for keeps it.
    QWidget *fParent = nullptr;
    int fDelay = 500;
    int fHideAfter = 5000;
    void ShowHint(int balloonType, TPoint at, const std::string &text, const std::string &title, TRect area);
    void HideHint();
    // The hint asked for (shown or waiting for its delay); empty when none.
    const std::string &HintText() const { return fHintText; }
    bool Visible() const;

private:
    std::string JoinedText() const;
    QWidget *OwnerWidget() const;
    QPointer<TBalloon> FBalloon;
    QTimer fShowTimer;
    std::string fHintText, fHintTitle, fHintBody;
    int fHintType = blnInfo;
    TPoint fAt;
    TRect fArea;
};
