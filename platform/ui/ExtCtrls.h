// Panels, paint boxes, speed buttons, spin edits and page controls: the containers and
// special inputs of the suite's forms, as thin Qt widgets like those of StdCtrls.h.
#pragma once

#include "platform/ui/Align.h"
#include "platform/ui/Color.h"
#include "platform/ui/StdCtrls.h"

#include <QFrame>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

class TCanvas;

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = unsigned; // TShiftFlag bits

class QMouseEvent;
// The shift state (keys, buttons, ssDouble on a double click) and the button of a Qt mouse event.
TShiftState MouseShiftState(const QMouseEvent *event);
TMouseButton MouseButtonOf(const QMouseEvent *event);

using TMouseEvent = std::function<void(TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TShiftState shift, int x, int y)>;

// A container with an optional centred caption, a colour and a bevel; arranges its aligned
// children (SetAlign) whenever it is resized.
class TPanel : public QFrame {
    Q_OBJECT
public:
    TPanel(QWidget *parent, const std::string &name, const std::string &caption = {});
    std::string Caption() const { return fCaption; }
    void SetCaption(const std::string &caption);
    TColor Color() const { return fColor; }
    void SetColor(TColor color); // clBtnFace by default
    void SetBevelOuter(TBevelCut bevel);
    TNotifyEvent OnClick;
    TNotifyEvent OnResize;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::string fCaption;
    TColor fColor = clBtnFace;
};

// A surface the owner paints on: OnPaint gets a canvas on the widget in pixels.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    TPaintBox(QWidget *parent, const std::string &name);
    void Invalidate() { update(); }
    std::function<void(TCanvas &canvas)> OnPaint;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A flat button that stays down: buttons of one parent with the same nonzero GroupIndex
// release each other; AllowAllUp lets the pressed one be released too.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    TSpeedButton(QWidget *parent, const std::string &name, const std::string &caption);
    std::string Caption() const;
    void SetCaption(const std::string &caption);
    int GroupIndex() const { return fGroupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllUp = false;
    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    TNotifyEvent OnClick;

protected:
    void nextCheckState() override;

private:
    int fGroupIndex = 0;
};

// A number box with arrows that can also be empty (an undecided value in multi-item forms).
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TSpinEdit(QWidget *parent, const std::string &name, int minValue = 0, int maxValue = 100);
    int Value() const { return value(); }
    void SetValue(int value);
    void SetRange(int minValue, int maxValue) { setRange(minValue, maxValue); }
    void SetIncrement(int step) { setSingleStep(step); }
    bool IsEmpty() const;
    void SetEmpty();
    std::string Text() const;
    // Typing stops at this many characters (0: no limit); the arrows and SetValue are not held.
    void SetMaxLength(int length) { FMaxLength = length; }
    int MaxLength() const { return FMaxLength; }
    TNotifyEvent OnChange;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    // Leaving or confirming an empty box keeps it empty instead of showing the minimum.
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int FMaxLength = 0;
};

class TTabSheet : public QWidget {
    Q_OBJECT
public:
    TTabSheet(QWidget *parent, const std::string &name) : QWidget(parent) {
        setObjectName(QString::fromStdString(name));
    }

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    TPageControl(QWidget *parent, const std::string &name);
    TTabSheet *AddPage(const std::string &name, const std::string &caption);
    TTabSheet *Page(int index) const;
    int PageCount() const { return count(); }
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index) { setCurrentIndex(index); }
    TNotifyEvent OnChange;
};
