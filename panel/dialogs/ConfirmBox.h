// The question box of the panel's "End" command: a caption, the question painted in the box,
// Yes and No; it opens at the mouse position, moved as far as needed to stay on the screen.
#pragma once

#include <QDialog>

#include <string>

class QPushButton;

class CConfirmBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int IdYes = 1, IdNo = 2;

    explicit CConfirmBox(QWidget *parent = nullptr, bool japanese = false);

    std::string m_strCaption;
    std::string m_strQuestion;

    // Runs modally; IdYes or IdNo.
    int Run();
    // Sizes and places the box as its initialisation does (also for tests).
    void Prepare(const QPoint &mouse, const QRect &workArea);
    QPushButton *YesButton() const { return FYes; }
    QPushButton *NoButton() const { return FNo; }

    // The top-left corner for a box of that size at the mouse position, inside the work area.
    static QPoint Place(const QSize &box, const QPoint &mouse, const QRect &workArea);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *FYes;
    QPushButton *FNo;
};
