// Drawing pieces of the controls' static images.
#include "web/viewer/controls/StaticParts.h"

#include "web/viewer/controls/SystemMetrics.h"

#include <QPainter>
#include <QPolygon>

// Paints flat fills and one-pixel rings, and builds bevels, arrow buttons and scroll bars from
// them, on a painter that belongs to the caller. Colours go through ColorToRGB first, so system
// colours such as clBtnFace can be passed in. Rectangles are half-open: Right and Bottom lie one
// past the last pixel painted. Later calls paint over earlier ones, so a face has to be filled
// before its edges are drawn.
void FillRgb(QPainter &p, const TRect &r, TColor colour) {
    p.fillRect(r.Left, r.Top, r.Width(), r.Height(), ToQColor(ColorToRGB(colour)));
}

void Ring(QPainter &p, const TRect &r, TColor topLeft, TColor bottomRight) {
    const QColor tl = ToQColor(ColorToRGB(topLeft)), br = ToQColor(ColorToRGB(bottomRight));
    p.fillRect(r.Left, r.Top, r.Width(), 1, tl);
    p.fillRect(r.Left, r.Top, 1, r.Height(), tl);
    // Bottom and right come last, so the top right and bottom left corner pixels take the
    // bottomRight colour.
    p.fillRect(r.Left, r.Bottom - 1, r.Width(), 1, br);
    p.fillRect(r.Right - 1, r.Top, 1, r.Height(), br);
}

void SunkenEdge(QPainter &p, const TRect &r) {
    Ring(p, r, clBtnShadow, clBtnHighlight);
    Ring(p, InflateRect(r, -1, -1), cl3DDkShadow, clBtnFace);
}

void RaisedEdge(QPainter &p, const TRect &r) {
    Ring(p, r, clBtnHighlight, cl3DDkShadow);
    Ring(p, InflateRect(r, -1, -1), clBtnFace, clBtnShadow);
}

void BorderBevel(QPainter &p, TRect &r, int borderStyle) {
    struct TLine {
        TColor TopLeft, BottomRight;
    };
    static const std::vector<TLine> styles[4] = {
        {},
        {{clWindowFrame, clWindowFrame}},
        {{clBtnFace, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}, {clBtnFace, clBtnFace}},
        {{clBtnShadow, clBtnHighlight}, {cl3DDkShadow, clBtnFace}},
    };
    // A style outside 0 to 3 has no row in the table: nothing is drawn and r stays as it was.
    if (borderStyle < 0 || borderStyle > 3)
        return;
    for (const TLine &line : styles[borderStyle]) {
        Ring(p, r, line.TopLeft, line.BottomRight);
        // Each ring moves r one pixel inward: style 2 on {0, 0, 100, 50} draws three rings and
        // leaves {3, 3, 97, 47}.
        r = InflateRect(r, -SM_CXBORDER, -SM_CYBORDER);
    }
}

void ArrowButton(QPainter &p, const TRect &r, TArrow arrow, bool inactive) {
    FillRgb(p, r, clBtnFace);
    RaisedEdge(p, r);
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // At least 2, so that a tiny button still shows an arrow. A 16 x 16 button at the origin gives
    // s = 4: the up arrow has its base from (4, 10) to (12, 10) and its tip at (8, 6).
    const int s = std::max(2, std::min(r.Width(), r.Height()) / 4);
    QPolygon tri;
    switch (arrow) {
    case ArrowUp:
        tri << QPoint(cx - s, cy + s / 2) << QPoint(cx + s, cy + s / 2) << QPoint(cx, cy - s / 2);
        break;
    case ArrowDown:
        tri << QPoint(cx - s, cy - s / 2) << QPoint(cx + s, cy - s / 2) << QPoint(cx, cy + s / 2);
        break;
    case ArrowLeft:
        tri << QPoint(cx + s / 2, cy - s) << QPoint(cx + s / 2, cy + s) << QPoint(cx - s / 2, cy);
        break;
    case ArrowRight:
        tri << QPoint(cx - s / 2, cy - s) << QPoint(cx - s / 2, cy + s) << QPoint(cx + s / 2, cy);
        break;
    }
    const QColor c = ToQColor(ColorToRGB(inactive ? clGrayText : clBtnText));
    p.setPen(c);
    p.setBrush(c);
    p.drawPolygon(tri);
    // The caller goes on using the painter, and a brush left set would fill its later shapes. The
    // pen keeps the arrow's colour.
    p.setBrush(Qt::NoBrush);
}

void ScrollBarImage(QPainter &p, const TRect &r, bool vertical, bool inactive, int thumbOffset, int thumbLength,
                    TColor track) {
    FillRgb(p, r, track);
    if (vertical) {
        // Half the length at most, so the two buttons never overlap: a bar 20 high gets 10 for
        // each instead of 16.
        const int a = std::min<int>(SM_CYVSCROLL, r.Height() / 2);
        ArrowButton(p, {r.Left, r.Top, r.Right, r.Top + a}, ArrowUp, inactive);
        ArrowButton(p, {r.Left, r.Bottom - a, r.Right, r.Bottom}, ArrowDown, inactive);
        if (thumbLength > 0) {
            const TRect t{r.Left, r.Top + a + thumbOffset, r.Right, r.Top + a + thumbOffset + thumbLength};
            FillRgb(p, t, clBtnFace);
            RaisedEdge(p, t);
        }
    } else {
        const int a = std::min<int>(SM_CXHSCROLL, r.Width() / 2);
        ArrowButton(p, {r.Left, r.Top, r.Left + a, r.Bottom}, ArrowLeft, inactive);
        ArrowButton(p, {r.Right - a, r.Top, r.Right, r.Bottom}, ArrowRight, inactive);
        if (thumbLength > 0) {
            const TRect t{r.Left + a + thumbOffset, r.Top, r.Left + a + thumbOffset + thumbLength, r.Bottom};
            FillRgb(p, t, clBtnFace);
            RaisedEdge(p, t);
        }
    }
}

std::vector<std::string> SplitItemLines(const std::string &items) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = items.find('\n', start)) != std::string::npos; start = at + 1) {
        size_t end = at;
        // The test against start keeps the look back within this line. "a\r\n\nb" gives "a", an
        // empty line and "b".
        if (end > start && items[end - 1] == '\r')
            --end;
        lines.push_back(items.substr(start, end - start));
    }
    lines.push_back(items.substr(start));
    return lines;
}
