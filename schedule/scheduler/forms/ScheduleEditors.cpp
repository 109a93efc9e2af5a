// The master and day schedule forms.
#include "schedule/scheduler/forms/ScheduleEditors.h"

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/forms/TimeBarGrid.h"
#include "shared/services/widgets/SpinHexEdit.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

using namespace scheduler;

namespace {

// The scroll area takes ownership of the content, which is why both forms create their grid with a
// null parent. With the widget resizable the grid follows the width of the viewport, while the
// minimum height it sets for its rows brings the vertical scrolling.
QScrollArea *Scrolled(QWidget *parent, QWidget *content) {
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

// A month or day field running from 1 to max. The limits go in before the value, so the value is
// set against the field's own range.
TSpinHexEdit *PeriodSpin(QWidget *parent, const char *name, int max, int value) {
    auto *spin = new TSpinHexEdit(parent, name);
    spin->SetMinValue(1);
    spin->SetMaxValue(max);
    spin->SetValue(value);
    spin->setFixedWidth(45);
    return spin;
}

} // namespace

// The controls are built first and the handlers connected last. Adding the first tab already makes
// it current and emits currentChanged, so an earlier connection would run ShowGroup before Grid
// exists. The period panel starts hidden because the standard tab has no period header.
TFormSche::TFormSche(QWidget *owner) : TForm(owner) {
    setObjectName("FormSche");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListBox1 = new TListBox(this, "ListBox1");
    ListBox1->setFixedWidth(121);
    layout->addWidget(ListBox1);
    auto *right = new QWidget(this);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    TabControl1 = new QTabBar(right);
    TabControl1->setObjectName("TabControl1");
    for (const char *tab : {"標準", "期間指定1", "期間指定2"})
        TabControl1->addTab(tab);
    column->addWidget(TabControl1);
    Panel1 = new TPanel(right, "Panel1");
    Panel1->setFixedHeight(34);
    auto *row = new QHBoxLayout(Panel1);
    CheckBox1 = new TCheckBox(Panel1, "CheckBox1", "有効");
    row->addWidget(CheckBox1);
    row->addWidget(new TLabel(Panel1, "Label1", "期間指定"));
    SpinEdit1 = PeriodSpin(Panel1, "SpinEdit1", 12, 1);
    SpinEdit2 = PeriodSpin(Panel1, "SpinEdit2", 31, 1);
    SpinEdit3 = PeriodSpin(Panel1, "SpinEdit3", 12, 12);
    SpinEdit4 = PeriodSpin(Panel1, "SpinEdit4", 31, 31);
    row->addWidget(SpinEdit1);
    row->addWidget(new TLabel(Panel1, "Label2", "/"));
    row->addWidget(SpinEdit2);
    row->addWidget(new TLabel(Panel1, "Label3", "-"));
    row->addWidget(SpinEdit3);
    row->addWidget(new TLabel(Panel1, "Label4", "/"));
    row->addWidget(SpinEdit4);
    row->addStretch();
    column->addWidget(Panel1);
    Grid = new TKGanttGrid(nullptr);
    Grid->SetNameColWidth(150);
    column->addWidget(Scrolled(right, Grid), 1);
    layout->addWidget(right, 1);
    Panel1->hide();
    // Filling the list and selecting its first entry in LoadPatterns also change the current row.
    // The flag holds those changes back, so the form is not shown from a half-filled list.
    QObject::connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        if (!FUpdating)
            ShowGroup();
    });
    QObject::connect(TabControl1, &QTabBar::currentChanged, this, [this] { ShowGroup(); });
    CheckBox1->OnClick = [this] { HeaderChanged(); };
    for (TSpinHexEdit *spin : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4})
        spin->OnChange = [this] { HeaderChanged(); };
}

// Fills the form in one go: list changes are ignored while FUpdating is set, and one ShowGroup at
// the end draws the result. That last call also gives the grid a pointer into the newly loaded
// Patterns in place of the old one.
void TFormSche::LoadPatterns(const std::vector<std::string> &names, const std::string *scheduleText,
                             const std::vector<std::string> *displayNames, const std::string *specialDayText,
                             const std::string *basicText) {
    Grid->PatternMode = Patterns.PatternMode;
    FUpdating = true;
    // A null text leaves the grid's colours as they are; handing the null on to
    // LoadDisplaySettings would reset them instead.
    if (basicText)
        Grid->LoadDisplaySettings(basicText);
    Patterns.LoadPatterns(names, scheduleText, displayNames, specialDayText);
    ListBox1->SetItems(Patterns.ListTexts);
    if (!Patterns.ListTexts.empty())
        ListBox1->SetItemIndex(0);
    FUpdating = false;
    ShowGroup();
}

// Puts the selected group and period into the controls and points the grid straight at that
// period's rows. What the user edits in the grid is therefore already in Patterns when
// SavePatterns writes it; there is no step that copies it back.
void TFormSche::ShowGroup() {
    // The earlier value is kept and put back at the end, so a call made while an update is running
    // does not end that update's protection.
    bool updating = FUpdating;
    FUpdating = true;
    if (Patterns.Master.empty()) {
        Grid->SetPatterns(nullptr);
    } else {
        // Without a selection the index would be -1 and could not index Master, so the first group
        // is taken.
        if (ListBox1->ItemIndex() < 0)
            ListBox1->SetItemIndex(0);
        int tab = TabControl1->currentIndex();
        TMasterGroup &group = Patterns.Master[ListBox1->ItemIndex()];
        // A tab bar without a current tab reports -1, which is read as the standard period at
        // index 0.
        TPeriodEntry &period = group.Periods[tab < 0 ? 0 : tab];
        Panel1->setVisible(tab > 0);
        if (tab > 0) {
            // Filling these controls can raise their change events. HeaderChanged ignores them
            // while FUpdating is set; otherwise the first one would write a header mixed from the
            // new check mark and the dates of the group shown before.
            TPeriodHeader h = ParsePeriodHeader(period.Header, false);
            CheckBox1->SetChecked(h.Enabled);
            SpinEdit1->SetValue(h.StartMonth);
            SpinEdit2->SetValue(h.StartDay);
            SpinEdit3->SetValue(h.EndMonth);
            SpinEdit4->SetValue(h.EndDay);
        }
        // Handed on at each display, so a callback assigned after construction still reaches the
        // grid.
        Grid->OnGetCommandInfo = OnGetCommandInfo;
        // The group name goes along because the rows here are day types: the grid asks for command
        // information under this name and not under the row's.
        Grid->SetPatterns(&period.Rows, nullptr, group.Name);
    }
    FUpdating = updating;
}

// Writes the check mark and the four numbers back into the shown period's header at every change.
// Checked with 4/1 - 9/30 becomes the header {true, 4, 1, 9, 30} in text form. The standard tab,
// index 0, has no header and is left alone.
void TFormSche::HeaderChanged() {
    int tab = TabControl1->currentIndex();
    if (FUpdating || Patterns.Master.empty() || tab <= 0 || ListBox1->ItemIndex() < 0)
        return;
    TPeriodHeader h{CheckBox1->Checked(), SpinEdit1->Value(), SpinEdit2->Value(), SpinEdit3->Value(),
                    SpinEdit4->Value()};
    Patterns.Master[ListBox1->ItemIndex()].Periods[tab].Header = PeriodHeaderText(h);
}

TFormSpSche::TFormSpSche(QWidget *owner) : TForm(owner) {
    setObjectName("FormSpSche");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFixedHeight(33);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 2, 4, 2);
    LbStaticText1 = new TLabel(Panel1, "LbStaticText1", "----/--/--");
    LbStaticText1->setFixedWidth(150);
    LbStaticText1->setAlignment(Qt::AlignCenter);
    LbStaticText1->setStyleSheet("QLabel { background: #464646; color: white; font-weight: bold; }");
    row->addWidget(LbStaticText1);
    Button1 = new TButton(Panel1, "Button1", "マスタースケジュールから反映");
    row->addWidget(Button1);
    row->addStretch();
    LbButton1 = new TButton(Panel1, "LbButton1", "Save");
    LbButton2 = new TButton(Panel1, "LbButton2", "Close");
    LbButton2->setProperty("Tag", 1);
    row->addWidget(LbButton1);
    row->addWidget(LbButton2);
    LbButton1->hide();
    LbButton2->hide();
    layout->addWidget(Panel1);
    Grid = new TKGanttGrid(nullptr);
    Grid->SetNameColWidth(150);
    layout->addWidget(Scrolled(this, Grid), 1);
    Button1->OnClick = [this] { Button1Click(); };
    LbButton1->OnClick = [this] {
        if (OnSaveClose)
            OnSaveClose(0);
    };
    LbButton2->OnClick = [this] {
        if (OnSaveClose)
            OnSaveClose(1);
    };
}

// The rows arrive by value and are moved into DayRows, so edits in the grid change this form's
// copy and DayRows is where the caller finds the result. OnSaveClose and OnGetCommandInfo must be
// assigned before this call: the first decides whether Save and Close are shown, the second is
// passed to the grid here.
void TFormSpSche::LoadDay(TDaySchedule rows, const std::vector<std::string> *displayNames, double date) {
    LbButton1->setVisible(bool(OnSaveClose));
    LbButton2->setVisible(bool(OnSaveClose));
    // The time of day is dropped, so OnGenerateDay later receives the plain date.
    DayDate = std::floor(date);
    TCalendarTime t = DecodeDateTime(DayDate);
    LbStaticText1->SetCaption(QString::asprintf("%04d/%02d/%02d", t.Year, t.Month, t.Day).toStdString());
    DayRows = std::move(rows);
    Grid->OnGetCommandInfo = OnGetCommandInfo;
    // No name is passed, so the command lookup falls back to the row's own name, which here is the
    // group.
    Grid->SetPatterns(&DayRows, displayNames);
}

void TFormSpSche::ApplyDisplaySettings(const std::string *basicText) {
    Grid->LoadDisplaySettings(basicText);
}

// Replaces the whole day, including edits made in the grid since LoadDay. Without a generator
// nothing happens.
void TFormSpSche::Button1Click() {
    if (!OnGenerateDay)
        return;
    DayRows = OnGenerateDay(DayDate);
    // The pointer is the same, but the number of rows may not be: the call renews the grid's
    // height and keeps the selected row in range. Without display names the grid keeps those it
    // got from LoadDay.
    Grid->SetPatterns(&DayRows);
}
