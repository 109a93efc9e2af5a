// TInplaceEdit3D: the editable grid's cell editor, a sunken edit with a button at its right edge
// chosen by the column: a drop-down list (free or fixed choice), an ellipsis button handed to
// the owner, a check box, spin arrows, a drop-down month calendar or a push button. TPopListBox
// is its floating drop-down list; its spin arrows are a TKUpDown.
#pragma once

#include "platform/system/DateTime.h"
#include "shared/services/widgets/Grids.h"
#include "shared/services/widgets/KUpDown.h"
#include "shared/services/widgets/MOGridColumn.h"

#include <QListWidget>
#include <QWidget>
#include <array>
#include <functional>

class TMOStringGrid;
class TMOInplaceCalender;
class TMOPopupPanel;
class TMOStatusPanel;
class TMOSpeedButton;
class TPanel;
class TLabel;

enum TMOEditStyle { mesSimple, mesEllipsis, mesList, mesDropList, mesCheckBox, mesSpin, mesCalendar, mesButton };

TMOEditStyle EditStyleOf(TMOColumnButtonStyle style);

// The drop-down list: a floating window that never takes the focus from the editor.
class TPopListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TPopListBox(QWidget *owner);
    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string> &items);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index); }
    std::string ChosenText() const; // empty when none is chosen
    int ItemHeight() const { return fItemHeight; }
    void SetItemHeight(int height);
    std::function<void(QObject *)> OnClick;
    std::function<void()> OnMouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int fItemHeight = 11;
};

class TInplaceEdit3D : public TInplaceEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit3D(TMOStringGrid *grid);
    ~TInplaceEdit3D() override;

    TMOStringGrid *MOGrid() const;
    TMOEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TMOEditStyle style);
    bool Check() const { return FCheck; }
    void SetCheck(bool check);
    // The text as an integer (the column's spin minimum when it is not one); writing clamps.
    int Value() const;
    void SetValue(int value);
    virtual void SpinStepDown();
    virtual void SpinStepUp();
    int ButtonWidth() const { return FButtonWidth; }
    TRect ButtonRect() const;

    void UpdateContents() override;
    void Move(const TRect &r) override;
    void SetPasswordChar(bool hidden) { setEchoMode(hidden ? Password : Normal); }
    void SetImeMode(TImeMode mode) { fImeMode = mode; }
    void SetBackColor(TColor color);

    // The drop-down list.
    TPopListBox *PopList() const { return FPopList; }
    bool ListVisible() const { return FListVisible; }
    void DropDown();
    void CloseUp(bool accept);
    TKUpDown *SpinButton() const { return FSpinButton; }

    // The calendar road.
    static std::string EditMask(TMODateFormat format);
    static std::string EmptyDateText(TMODateFormat format);
    static std::string DateText(TDateTime date, TMODateFormat format);
    // Sets the mask, takes the editor date from the cell and answers the editor text.
    std::string LoadCalendarCell(const std::string &cellText, TMODateFormat format);
    TDateTime EditorDate() const { return FDate; }
    bool CalendarVisible() const { return FPopCalVisible; }
    TMOInplaceCalender *Calendar() const { return FCalendar; }
    TMOPopupPanel *CalendarPopup() const { return FPopCalPanel; }
    TMOSpeedButton *CalendarButton(int index) const { return FButton[index]; }
    TLabel *CalendarTitle() const { return FTitleLabel; }
    TMOStatusPanel *CalendarStatus() const { return FStatusPanel; }
    void DropDownCalendar();
    void CloseCalendar();

    std::function<void(QObject *)> FOnKillFocus;
    std::function<void(QObject *, int, int, std::vector<std::string> &)> FOnDropDown;
    std::function<void(QObject *, int, int, TPopListBox *)> FOnDropDown2;
    std::function<void(QObject *)> FPopClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMOGridColumn *CurrentColumn() const;
    bool InButtonArea(const QPoint &p) const;
    void SetTextArea();
    void SetPressed(bool pressed);
    void StopTracking();
    // Clicks anywhere in the program are watched while a list or the calendar is down.
    void WatchOutside();
    void StopWatching();
    void RefreshTitle();
    void PaintButton(QPainter &p);
    void ChooseByType(QChar ch, bool &consumed);

    TMOEditStyle FEditStyle = mesSimple;
    int FButtonWidth;
    bool FCheck = false;
    bool FPressed = false;
    bool FTracking = false;
    bool FListVisible = false;
    TPopListBox *FPopList = nullptr;
    TPopListBox *FActiveList = nullptr;
    TKUpDown *FSpinButton = nullptr;
    TMOInplaceCalender *FCalendar = nullptr;
    TMOPopupPanel *FPopCalPanel = nullptr;
    bool FPopCalVisible = false;
    TPanel *FBackPanel = nullptr;
    TMOStatusPanel *FStatusPanel = nullptr;
    std::array<TMOSpeedButton *, 4> FButton{};
    TLabel *FTitleLabel = nullptr;
    TDateTime FDate;
    TMODateFormat fDateFormat = dtShort;
    TImeMode fImeMode = imDontCare;
    bool fWatching = false;
};
