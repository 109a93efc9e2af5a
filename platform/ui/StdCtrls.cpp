// The standard controls: object names, UTF-8 texts and the callbacks wired to Qt's signals.
#include "platform/ui/StdCtrls.h"

#include "platform/ui/Form.h"
#include "platform/ui/QtText.h"

#include <QButtonGroup>
#include <QGridLayout>

namespace {

// An empty name leaves the object name unset.
void Name(QWidget *w, const std::string &name) {
    if (!name.empty())
        w->setObjectName(ToQString(name));
}

// Handlers are optional, and calling an empty one would throw.
void Fire(const TNotifyEvent &event) {
    if (event)
        event();
}

// Keeps empty pieces: "a\n\nb" gives three lines, and an empty text gives one empty line, which
// Lines has to rule out beforehand.
std::vector<std::string> Split(const QString &text) {
    std::vector<std::string> lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines.push_back(ToStdString(line));
    return lines;
}

} // namespace

TLabel::TLabel(QWidget *parent, const std::string &name, const std::string &caption)
    : QLabel(ToQString(caption), parent) {
    Name(this, name);
}

std::string TLabel::Caption() const {
    return ToStdString(text());
}

void TLabel::SetCaption(const std::string &caption) {
    setText(ToQString(caption));
}

TEdit::TEdit(QWidget *parent, const std::string &name, const std::string &text) : QLineEdit(ToQString(text), parent) {
    Name(this, name);
    // OnChange is looked up when the signal arrives, so it can be assigned after construction. The
    // signal comes for typed text and for changes made through SetText.
    connect(this, &QLineEdit::textChanged, this, [this] { Fire(OnChange); });
}

std::string TEdit::Text() const {
    return ToStdString(text());
}

void TEdit::SetText(const std::string &text) {
    setText(ToQString(text));
}

TMemo::TMemo(QWidget *parent, const std::string &name) : QPlainTextEdit(parent) {
    Name(this, name);
    // As in TEdit, changes made by code also reach OnChange, including those from SetText and
    // SetLines.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Fire(OnChange); });
}

std::string TMemo::Text() const {
    return ToStdString(toPlainText());
}

void TMemo::SetText(const std::string &text) {
    setPlainText(ToQString(text));
}

std::vector<std::string> TMemo::Lines() const {
    QString text = toPlainText();
    // An empty memo has no lines, not one empty line.
    return text.isEmpty() ? std::vector<std::string>{} : Split(text);
}

// Lines are joined with newlines, so an element containing "\n" reads back as two, and a list
// holding one empty string reads back as an empty list.
void TMemo::SetLines(const std::vector<std::string> &lines) {
    QStringList list;
    for (const std::string &line : lines)
        list << ToQString(line);
    setPlainText(list.join(QLatin1Char('\n')));
}

TButton::TButton(QWidget *parent, const std::string &name, const std::string &caption, int modalResult)
    : QPushButton(ToQString(caption), parent), ModalResult(modalResult) {
    Name(this, name);
    // Qt makes push buttons in a dialog auto-default, which lets Enter press them; here only
    // SetDefault turns that on.
    setAutoDefault(false);
    // The form gets the button's result before OnClick runs, so the handler sees it and can still
    // change it; the form checks the result only afterwards. A ModalResult of 0 leaves the form's
    // result alone.
    connect(this, &QPushButton::clicked, this, [this] {
        // Looked up at each click, so a button moved to another parent finds its present form.
        TForm *form = ParentForm(this);
        if (form && ModalResult != 0)
            form->ButtonResult(ModalResult);
        Fire(OnClick);
        if (form)
            form->CheckModalResult();
    });
}

std::string TButton::Caption() const {
    return ToStdString(text());
}

void TButton::SetCaption(const std::string &caption) {
    setText(ToQString(caption));
}

// Sets both flags, because the constructor switched auto-default off.
void TButton::SetDefault(bool isDefault) {
    setDefault(isDefault);
    setAutoDefault(isDefault);
}

TCheckBox::TCheckBox(QWidget *parent, const std::string &name, const std::string &caption)
    : QCheckBox(ToQString(caption), parent) {
    Name(this, name);
    // The signal follows the state, not the mouse, so SetState also runs OnClick when it changes
    // the box.
    connect(this, &QCheckBox::stateChanged, this, [this] { Fire(OnClick); });
}

TCheckBoxState TCheckBox::State() const {
    switch (checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

// Setting cbGrayed turns on the third state and nothing here turns it off again, so later user
// clicks can reach it too.
void TCheckBox::SetState(TCheckBoxState state) {
    if (state == cbGrayed)
        setTristate(true);
    setCheckState(state == cbChecked ? Qt::Checked : state == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

TRadioButton::TRadioButton(QWidget *parent, const std::string &name, const std::string &caption)
    : QRadioButton(ToQString(caption), parent) {
    Name(this, name);
    // Qt signals both the button losing the check and the one gaining it; passing on only the gain
    // gives one OnClick per switch.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Fire(OnClick);
    });
}

TComboBox::TComboBox(QWidget *parent, const std::string &name, TComboBoxStyle style) : QComboBox(parent) {
    Name(this, name);
    setEditable(style == csDropDown);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Fire(OnChange); });
    // Picking an item changes both the index and the edit text. Text equal to the current item's
    // is left to the index signal: picking "B" fires once, while typing "Bx" fires from here.
    if (style == csDropDown)
        connect(this, &QComboBox::editTextChanged, this, [this] {
            if (currentIndex() < 0 || currentText() != itemText(currentIndex()))
                Fire(OnChange);
        });
}

std::vector<std::string> TComboBox::Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < count(); ++i)
        items.push_back(ToStdString(itemText(i)));
    return items;
}

void TComboBox::SetItems(const std::vector<std::string> &items) {
    // Refilling must not look like a user's choice, so OnChange stays silent throughout.
    QSignalBlocker block(this);
    clear();
    for (const std::string &item : items)
        addItem(ToQString(item));
    // Qt selects the first item added to an empty box; this undoes it, so a fresh list starts with
    // nothing chosen.
    setCurrentIndex(-1);
}

// Unlike SetItems this does not block signals: the first item added to an empty box becomes
// current and fires OnChange.
void TComboBox::AddItem(const std::string &item) {
    addItem(ToQString(item));
}

std::string TComboBox::Text() const {
    return ToStdString(currentText());
}

// An editable box takes any text and keeps its index. A fixed list selects the matching item, or
// nothing when findText returns -1.
void TComboBox::SetText(const std::string &text) {
    QString q = ToQString(text);
    if (isEditable()) {
        setEditText(q);
        return;
    }
    setCurrentIndex(findText(q));
}

TListBox::TListBox(QWidget *parent, const std::string &name) : QListWidget(parent) {
    Name(this, name);
    // These signals come from the mouse, so SetItemIndex and SetSelected do not run OnClick.
    connect(this, &QListWidget::itemClicked, this, [this] { Fire(OnClick); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { Fire(OnDblClick); });
}

std::vector<std::string> TListBox::Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < count(); ++i)
        items.push_back(ToStdString(item(i)->text()));
    return items;
}

// Clearing deletes the old items, and the selection goes with them.
void TListBox::SetItems(const std::vector<std::string> &items) {
    clear();
    for (const std::string &i : items)
        addItem(ToQString(i));
}

void TListBox::AddItem(const std::string &item) {
    addItem(ToQString(item));
}

// A negative index means no item: the current row is dropped and any remaining highlight is
// cleared as well.
void TListBox::SetItemIndex(int index) {
    setCurrentRow(index);
    if (index < 0)
        clearSelection();
}

void TListBox::SetMultiSelect(bool multi) {
    // Extended selection adds items with Ctrl and ranges with Shift, while a plain click still
    // selects just one.
    setSelectionMode(multi ? ExtendedSelection : SingleSelection);
}

// item gives null for an index outside the list, which counts as not selected; SetSelected ignores
// such an index.
bool TListBox::Selected(int index) const {
    QListWidgetItem *i = item(index);
    return i && i->isSelected();
}

void TListBox::SetSelected(int index, bool selected) {
    if (QListWidgetItem *i = item(index))
        i->setSelected(selected);
}

TGroupBox::TGroupBox(QWidget *parent, const std::string &name, const std::string &caption)
    : QGroupBox(ToQString(caption), parent) {
    Name(this, name);
}

std::string TGroupBox::Caption() const {
    return ToStdString(title());
}

void TGroupBox::SetCaption(const std::string &caption) {
    setTitle(ToQString(caption));
}

TRadioGroup::TRadioGroup(QWidget *parent, const std::string &name, const std::string &caption)
    : QGroupBox(ToQString(caption), parent) {
    Name(this, name);
    // The grid and the button group are children of this box, which deletes them. Both must exist
    // before SetItems, SetColumns or SetItemIndex, which look them up without a null check.
    new QGridLayout(this);
    // The group's own exclusive set: auto-exclusive radio buttons would count these as siblings of
    // loose radio buttons in the same parent and leave those unexclusive.
    new QButtonGroup(this);
}

void TRadioGroup::SetItems(const std::vector<std::string> &items) {
    fItems = items;
    Rebuild();
}

void TRadioGroup::SetColumns(int columns) {
    // At least one column, because Rebuild divides by it.
    fColumns = std::max(1, columns);
    Rebuild();
}

// Asks the buttons themselves, so there is no stored index to keep in step; -1 when none is
// checked.
int TRadioGroup::ItemIndex() const {
    for (size_t i = 0; i < fButtons.size(); ++i)
        if (fButtons[i]->isChecked())
            return int(i);
    return -1;
}

// An index outside the list, such as -1, leaves every button unchecked. A button that becomes
// checked here runs OnClick just as a user's choice does.
void TRadioGroup::SetItemIndex(int index) {
    // An exclusive group cannot release all its buttons, so none checked needs this dance.
    auto *group = findChild<QButtonGroup *>(QString(), Qt::FindDirectChildrenOnly);
    group->setExclusive(false);
    for (size_t i = 0; i < fButtons.size(); ++i)
        fButtons[i]->setChecked(int(i) == index);
    // Exclusivity has to come back on, or the user could check several buttons at once.
    group->setExclusive(true);
}

QRadioButton *TRadioGroup::Button(int index) const {
    return index >= 0 && index < int(fButtons.size()) ? fButtons[size_t(index)] : nullptr;
}

// Makes the buttons anew from fItems and fColumns, keeping the choice by position and not by
// caption.
void TRadioGroup::Rebuild() {
    // Read before the buttons are deleted, as they alone hold the choice.
    int selected = ItemIndex();
    // A deleted button leaves its layout and button group by itself, so only fButtons needs
    // clearing.
    for (QRadioButton *b : fButtons)
        delete b;
    fButtons.clear();
    auto *grid = static_cast<QGridLayout *>(layout());
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    int rows = (int(fItems.size()) + fColumns - 1) / fColumns;
    for (size_t i = 0; i < fItems.size(); ++i) {
        auto *b = new QRadioButton(ToQString(fItems[i]), this);
        b->setObjectName(objectName() + QStringLiteral("_%1").arg(i));
        findChild<QButtonGroup *>(QString(), Qt::FindDirectChildrenOnly)->addButton(b);
        // Fills downwards first, then to the right: with 3 rows, item 4 lands in row 1, column 1.
        grid->addWidget(b, int(i) % std::max(1, rows), int(i) / std::max(1, rows));
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Fire(OnClick);
        });
        fButtons.push_back(b);
    }
    // A position that is gone after the list shrank becomes none. Since the new buttons are
    // already connected, restoring a choice runs OnClick.
    SetItemIndex(selected < int(fButtons.size()) ? selected : -1);
}
