// CScrollOleControl: the scrolling surface of the operator panel control. It keeps a total
// content size, shows a horizontal and a vertical bar when the client area is smaller, scrolls
// its content widget with the bars, the scroll codes and the mouse wheel, and lays the bars out
// again after every size change.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <climits>
#include <cstdint>

class QScrollBar;

struct TScrollSize {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const TScrollSize &) const = default;
};

// Mapping modes of the sizes a caller gives; the panel uses the text mode (1 unit = 1 pixel).
inline constexpr int MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6;

// Scroll codes, one byte per direction in OnScroll.
inline constexpr unsigned SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                          SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8, SB_NOCHANGE = 0xFF;

// The wheel lines value that means "one page per notch".
inline constexpr unsigned WHEEL_PAGESCROLL = UINT_MAX;

// What the scroll base computes once per process: the wheel lines per notch and the widths of
// the bars (the style's extent + 1).
struct TScrollMetrics {
    bool WheelLinesKnown = false;
    unsigned WheelLines = 3;
    int VerticalBarWidth = 0; // 0 until first used
    int HorizontalBarHeight = 0;
};
TScrollMetrics &ScrollMetrics();

class CScrollOleControl : public QWidget {
public:
    explicit CScrollOleControl(QWidget *parent = nullptr);

    // Sizes of 0 select defaults: a page is a tenth of the total, a line a tenth of the page.
    void SetScrollSizes(int mapMode, TScrollSize total, TScrollSize page = {}, TScrollSize line = {});
    // The widget that scrolls; it is kept at least as large as the client area.
    void SetContent(QWidget *content);

    virtual bool OnScroll(unsigned code, int position, bool doScroll);
    virtual bool OnScrollBy(TScrollSize distance, bool doScroll);
    // True when the wheel moved the content; with Shift or Ctrl the wheel is not handled.
    bool DoMouseWheel(Qt::KeyboardModifiers keys, int delta);
    // outside: the window rectangle around a client rectangle, with room for the bars the total
    // needs; other kinds add no borders here.
    void CalcWindowRect(QRect &rect, bool outside) const;

    int m_nMapMode = 0;
    TScrollSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
    bool m_bInsideUpdate = false;

    QPoint ScrollPosition() const { return FPosition; }
    bool HorizontalBarShown() const;
    bool VerticalBarShown() const;
    QScrollBar *HorizontalBar() const { return FHorizontal; }
    QScrollBar *VerticalBar() const { return FVertical; }
    // The client area left beside the shown bars.
    QSize ClientSize() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void UpdateBars();
    void ScrollContentTo(QPoint position);
    void BarAction(QScrollBar *bar, int action);
    static unsigned WheelLinesPerNotch();

    QScrollBar *FHorizontal;
    QScrollBar *FVertical;
    QPointer<QWidget> FContent;
    QPoint FPosition;
    TScrollSize FLimit; // the largest scroll position in each direction
};
