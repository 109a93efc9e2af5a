// The standard controls of the suite's dialogs as thin Qt widgets with the members the forms
// use: UTF-8 texts, item indexes (-1 for none) and On... callbacks. Each takes its parent and
// an object name, by which tests and TForm::Press find it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

using TNotifyEvent = std::function<void()>;

class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(QWidget *parent, const std::string &name, const std::string &caption = {});
    std::string Caption() const;
    void SetCaption(const std::string &caption);
};

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(QWidget *parent, const std::string &name, const std::string &text = {});
    std::string Text() const;
    void SetText(const std::string &text);
    void SetPasswordChar(bool hidden) { setEchoMode(hidden ? Password : Normal); }
    TNotifyEvent OnChange; // on every edit by the user or by SetText
};

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    TMemo(QWidget *parent, const std::string &name);
    std::string Text() const;
    void SetText(const std::string &text);
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string> &lines);
    TNotifyEvent OnChange;
};

// A push button. A nonzero ModalResult closes its form with that result after OnClick ran
// (OnClick may set the form's result back to mrNone to keep it open). Default answers Enter,
// Cancel answers Escape.
class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(QWidget *parent, const std::string &name, const std::string &caption, int modalResult = 0);
    std::string Caption() const;
    void SetCaption(const std::string &caption);
    void SetDefault(bool isDefault);
    int ModalResult = 0;
    bool Cancel = false;
    TNotifyEvent OnClick;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TCheckBox(QWidget *parent, const std::string &name, const std::string &caption);
    bool Checked() const { return checkState() == Qt::Checked; }
    void SetChecked(bool checked) { setCheckState(checked ? Qt::Checked : Qt::Unchecked); }
    // Grayed is the undecided state; setting it allows the user to come back to it.
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    void SetAllowGrayed(bool allow) { setTristate(allow); }
    TNotifyEvent OnClick; // when the state changes
};

class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    TRadioButton(QWidget *parent, const std::string &name, const std::string &caption);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
    TNotifyEvent OnClick;
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public QComboBox {
    Q_OBJECT
public:
    TComboBox(QWidget *parent, const std::string &name, TComboBoxStyle style = csDropDownList);
    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string> &items); // keeps no selection
    void AddItem(const std::string &item);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    // The edit text (csDropDown) or the selected item's text.
    std::string Text() const;
    void SetText(const std::string &text);
    TNotifyEvent OnChange;
};

class TListBox : public QListWidget {
    Q_OBJECT
public:
    TListBox(QWidget *parent, const std::string &name);
    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string> &items);
    void AddItem(const std::string &item);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    void SetMultiSelect(bool multi);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
};

class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    TGroupBox(QWidget *parent, const std::string &name, const std::string &caption);
    std::string Caption() const;
    void SetCaption(const std::string &caption);
};

// A group of radio buttons built from Items, laid out in Columns; ItemIndex is -1 when none.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(QWidget *parent, const std::string &name, const std::string &caption);
    std::vector<std::string> Items() const { return fItems; }
    void SetItems(const std::vector<std::string> &items);
    int Columns() const { return fColumns; }
    void SetColumns(int columns);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton *Button(int index) const;
    TNotifyEvent OnClick;

private:
    void Rebuild();
    std::vector<std::string> fItems;
    std::vector<QRadioButton *> fButtons;
    int fColumns = 1;
};
