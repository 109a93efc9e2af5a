// The slider window of the slider control: a track with tick marks, an optional selection band
// and a thumb, drawn by itself; the thumb is dragged with the mouse or moved with the arrow and
// page keys, and each move is reported to the viewer window.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Types.h"

#include <QWidget>

class QPainter;

// What the slider draws, shared by the window and the control's static image.
struct TSliderLook {
    TColor ThumbColor = clWindowText;
    TColor BackColor = clWindow;
    TColor TickColor = clWindowText;
    TColor RangeColor = clActiveCaption;
    uint8_t Vertical = 0;
    uint8_t ShowTicks = 0;
    uint8_t TickSide = 0; // 0 top (left), 1 bottom (right), 2 both
    uint8_t ShowRange = 0;
    int32_t Minimum = 0;
    int32_t Maximum = 100;
    int32_t RangeStart = 0;
    int32_t RangeEnd = 0;
    int32_t TickCount = 0;
    int32_t Position = 0;
};

// Paints the slider into body. offsetBase: the value the offsets count from (the window counts
// from the minimum, the static image from 0). Answers the thumb's rectangle.
TRect PaintSlider(QPainter &p, const TRect &body, const TSliderLook &look, int shownValue, bool enabled,
                  int offsetBase);
// A colour with every channel raised by 80 (channels of 176 and above become 255).
TColor RaiseBy80(TColor colour);

class TSliderWindow : public QWidget {
public:
    explicit TSliderWindow(QWidget *parent);

    TSliderLook Look;
    int32_t LineSize = 1;
    int32_t PageSize = 10;
    int32_t Focused = 0;
    int32_t Enabled = 1;
    int32_t Dragging = 0;
    TPoint DragStart{};
    TPoint DragCurrent{};
    int32_t DragDelta = 0;
    TRect ThumbRect{};

    void SetColors(TColor thumb, TColor back);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    // The position moved by delta and kept within the range (a sum that leaves int included).
    void MoveTo(double position);
    // The value change of the drag so far: the pixels moved along the track in value steps.
    void UpdateDragDelta();
    // The lane length over which values are laid out.
    int LaneLength() const;
};
