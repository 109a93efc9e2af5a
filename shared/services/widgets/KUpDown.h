// TKUpDown: a pair of spin arrows as the cell editor and the numeric edits of the settings
// dialogs show them beside a number.
#pragma once

#include <QWidget>
#include <functional>

// Spin arrows: the upper half raises OnUpClick, the lower half OnDownClick, and the focus goes
// back to the parent after either.
class TKUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TKUpDown(QWidget *parent);
    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int fPressed = 0; // 1 up, -1 down
};
