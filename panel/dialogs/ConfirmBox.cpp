// The panel's question box.
#include "panel/dialogs/ConfirmBox.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

// Shows a modal yes/no question and returns the answer as one of two ids. The constructor makes
// the buttons and a minimum size, and Run finds the screen under the mouse, has Prepare fit and
// place the box, then blocks in exec. Prepare reads the caption and question, so both must be set
// before Run. The question has no label widget; paintEvent draws it on the box itself.
CConfirmBox::CConfirmBox(QWidget *parent, bool japanese) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(japanese ? "ﾀﾞｲｱﾛｸﾞ" : "Dialog"));
    FYes = new QPushButton(QString::fromUtf8(japanese ? "はい(&Y)" : "&Yes"), this);
    FNo = new QPushButton(QString::fromUtf8(japanese ? "いいえ(&N)" : "&No"), this);
    FYes->setDefault(true);
    connect(FYes, &QPushButton::clicked, this, [this] { done(IdYes); });
    connect(FNo, &QPushButton::clicked, this, [this] { done(IdNo); });
    // The template: 88 x 36 dialog units, the buttons side by side below the question.
    const QFontMetrics metrics(font());
    const int unitX = metrics.averageCharWidth(), unitY = metrics.height();
    // A horizontal dialog unit is a quarter of the average character width, a vertical one an
    // eighth of the font height. With an average width of 6, 36 units give 54 pixels, and a longer
    // button text widens both buttons alike.
    const QSize button(std::max({36 * unitX / 4, metrics.horizontalAdvance(FYes->text()) + 16,
                                 metrics.horizontalAdvance(FNo->text()) + 16}),
                       14 * unitY / 8);
    resize(std::max(88 * unitX / 4, 2 * button.width() + 24), 10 + metrics.height() + 12 + button.height() + 8);
    FYes->resize(button);
    FNo->resize(button);
}

QPoint CConfirmBox::Place(const QSize &box, const QPoint &mouse, const QRect &workArea) {
    QPoint corner = mouse;
    // QRect::right() is the last pixel inside, hence the + 1. In a work area 1024 wide from 0, a
    // 200 wide box at mouse x 1000 moves to 824.
    if (corner.x() + box.width() > workArea.right() + 1)
        corner.setX(workArea.right() + 1 - box.width());
    if (corner.y() + box.height() > workArea.bottom() + 1)
        corner.setY(workArea.bottom() + 1 - box.height());
    // Applied last so that a box larger than the work area keeps its top-left corner visible.
    corner.setX(std::max(corner.x(), workArea.left()));
    corner.setY(std::max(corner.y(), workArea.top()));
    return corner;
}

void CConfirmBox::Prepare(const QPoint &mouse, const QRect &workArea) {
    setWindowTitle(QString::fromStdString(m_strCaption));
    const int textWidth = QFontMetrics(font()).horizontalAdvance(QString::fromStdString(m_strQuestion));
    const int room = width() - 2 * 4;
    // The box only grows: at width 150 with a text of 200, room is 142 and the new width 228. The
    // button positions below depend on this final width.
    if (textWidth + 20 > room)
        resize(width() + textWidth + 20 - room, height());
    const int gap = (width() - FYes->width() - FNo->width()) / 3;
    const int top = height() - FYes->height() - 8;
    FYes->move(gap, top);
    FNo->move(2 * gap + FYes->width(), top);
    move(Place(size(), mouse, workArea));
    raise();
}

int CConfirmBox::Run() {
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    Prepare(QCursor::pos(), screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768));
    const int result = exec();
    // Escape or closing the window ends exec with 0, which counts as No.
    return result == IdYes ? IdYes : IdNo;
}

void CConfirmBox::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // drawText takes the baseline, so adding the ascent puts the top of the text at 10.
    painter.drawText(10, 10 + metrics.ascent(), QString::fromStdString(m_strQuestion));
}
