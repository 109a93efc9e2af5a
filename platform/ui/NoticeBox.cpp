/*
 * Measures the wrapped bold text within the area, draws a red-edged box around it and restores the
 * painter's state.
 */
#include "platform/ui/NoticeBox.h"

#include <QPainter>

void PaintNotice(QPainter &p, const QRect &area, const QString &text, QFont font) {
    p.save();
    font.setBold(true);
    p.setFont(font);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // Text wraps 20 units inside each side and the box adds 10 back: an area 200 wide wraps at
    // 160.
    const QRect box = p.boundingRect(area.adjusted(20, 0, -20, 0), flags, text).adjusted(-10, -6, 10, 6);
    p.setPen(QPen(QColor(0xC0, 0, 0), 2));
    p.setBrush(QColor(0xFF, 0xF4, 0xF4));
    p.drawRect(box);
    p.drawText(box, flags, text);
    p.restore();
}
