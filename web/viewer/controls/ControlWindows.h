// The child windows of the live controls: the coloured combo box, list box and scroll bar
// windows with their keyboard rules, the picture window, and the numeric key-filter edit. Each
// tells the viewer window what the operator did (ControlMessages.h).
#pragma once

#include "platform/ui/Color.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>

#include <string>

// The text and back colour of a coloured window, with the palette that shows them.
void SetWindowColors(QWidget *window, TColor text, TColor back);

class TComboWindow : public QComboBox {
public:
    explicit TComboWindow(QWidget *parent);
    void SetColors(TColor text, TColor back);
    // The edit field of an editable combo box reports its keys as the combo box's.
    void AttachEditField();
    // A simple combo box: under its edit field the list is shown at all times, never as a popup.
    void ShowListAlways();
    QListView *List() const { return FList; }
    void showPopup() override;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    bool HandleKey(QKeyEvent *key);
    void LayOutSimple();
    QListView *FList = nullptr;
};

class TListWindow : public QListWidget {
public:
    explicit TListWindow(QWidget *parent);
    void SetColors(TColor text, TColor back);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool) override { return false; }
};

class TScrollWindow : public QScrollBar {
public:
    TScrollWindow(Qt::Orientation orientation, QWidget *parent);
    void SetColors(TColor text, TColor back);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool) override { return false; }
    // A position the operator moved the bar to is reported once the bar holds it.
    void sliderChange(SliderChange change) override;

private:
    bool FOperatorMove = false;
};

// The static window of the picture control and of the placeholder host; red text on yellow.
// Without notify, clicks pass through it to the viewer window.
class TPictureWindow : public QLabel {
public:
    TPictureWindow(QWidget *parent, bool notify);
    // The grey rectangle of a picture that did not load.
    void ShowGrayRect();
    // A picture in place of what was shown, the grey rectangle too.
    void ShowPicture(const QPixmap &picture);
    bool IsGrayRect() const { return FGray; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool FGray = false;
};

// The edit of the value entry: digits, a leading minus, "+" to drop the sign, "C" to clear and,
// for decimals, one decimal separator (a second one beeps); anything else is dropped.
class TNumericKeyEdit : public QLineEdit {
public:
    explicit TNumericKeyEdit(QWidget *parent, bool decimals = true);
    // The text as a decimal number: leading blanks skipped, reading stops at the first character
    // that does not fit.
    double GetNumber() const;
    // "%*.*f" with width intDigits + decimals; empty for the no-value marker.
    void SetNumber(double x, int intDigits, int decimals);
    // Times the filter refused a key.
    int Beeps() const { return FBeeps; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Beep();
    bool FDecimals;
    int FBeeps = 0;
};
