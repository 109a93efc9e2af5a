// The text filter dialog: predefined choices become list items, an "@" choice makes the combo
// editable and its condition a template for the typed text.
#include "events/list/view/DlgQueryStr.h"

#include "events/list/view/ModalTrace.h"
#include "events/list/view/SqlLiteral.h"
#include "platform/ui/StdCtrls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <vector>

namespace {

// Lets the user pick or type a filter and turns the answer into filter text and a where-condition.
// The custom string is parsed into label and condition pairs, which fill the combo box before the
// dialog runs and are searched again by label afterwards. Without a custom string the answer is
// plain text and the condition stays empty. Cancel leaves the caller's three values as they were.
struct TChoice {
    std::string Label;
    std::string Where;
};

// Entries of "label|condition;label|condition"; only entries of exactly two parts count.
std::vector<TChoice> ParseChoices(const std::string &custom) {
    std::vector<TChoice> choices;
    size_t at = 0;
    // The loop also runs at the very end of the text, where it finds an empty entry, and stops
    // once at has passed the size.
    while (at <= custom.size()) {
        size_t end = custom.find(';', at);
        if (end == std::string::npos)
            end = custom.size();
        const std::string entry = custom.substr(at, end - at);
        const size_t bar = entry.find('|');
        // "a|x=1" gives label a with condition x=1, while "a" and "a|b|c" are dropped.
        if (bar != std::string::npos && entry.find('|', bar + 1) == std::string::npos)
            choices.push_back({entry.substr(0, bar), entry.substr(bar + 1)});
        at = end + 1;
    }
    return choices;
}

} // namespace

TDlgQueryStr::TDlgQueryStr(QWidget *owner) : TForm(owner) {
    setObjectName("DlgQueryStr");
    SetBorderStyle(bsToolWindow);
    ComboBox1 = new TComboBox(this, "ComboBox1", csDropDown);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setMinimumWidth(220);
    auto *filter = new TButton(this, "Button1", "絞込", mrYes);
    filter->SetDefault(true);
    auto *release = new TButton(this, "Button2", "解除", mrNo);
    auto *cancel = new TButton(this, "Button3", "Cancel", mrCancel);
    cancel->Cancel = true;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(filter);
    buttons->addWidget(release);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ComboBox1);
    layout->addLayout(buttons);
}

int TDlgQueryStr::DoEdit(bool &bFilter, std::string &strFilter, std::string &strWhere, const std::string &strCustom) {
    const std::string before = strFilter;
    fbRequery = false;
    const std::vector<TChoice> choices = ParseChoices(strCustom);
    const TChoice *pattern = nullptr;
    // Without a custom string the list is left alone, so items put in before the call remain.
    if (!strCustom.empty()) {
        ComboBox1->SetItems({});
        ComboBox1->setEditable(false);
        for (const TChoice &choice : choices) {
            if (choice.Label == "@") {
                // Qt gives an editable combo box a new completer, so it has to be removed again
                // after this call.
                ComboBox1->setEditable(true);
                ComboBox1->setCompleter(nullptr);
                // Points into choices, which is not changed after parsing. With several "@"
                // entries the last one counts.
                pattern = &choice;
            } else {
                ComboBox1->AddItem(choice.Label);
            }
        }
        if (ComboBox1->isEditable()) {
            // The index goes first because selecting an item changes the edit text; the text set
            // next then also holds for a filter that is no item.
            ComboBox1->setCurrentIndex(ComboBox1->findText(QString::fromStdString(strFilter)));
            ComboBox1->SetText(strFilter);
        } else {
            ComboBox1->SetItemIndex(ComboBox1->findText(QString::fromStdString(strFilter)));
            // A list that cannot be typed in starts on its first choice when no filter was set.
            if (strFilter.empty() && ComboBox1->count() > 0)
                ComboBox1->SetItemIndex(0);
        }
    } else {
        ComboBox1->SetText(strFilter);
    }

    const int result = ShowModalTraced(this);
    if (result == mrYes) {
        strFilter = ComboBox1->Text();
        bFilter = true;
        strWhere.clear();
        if (!strCustom.empty()) {
            bool taken = false;
            for (const TChoice &choice : choices)
                if (choice.Label != "@" && choice.Label == strFilter) {
                    strWhere = choice.Where;
                    taken = true;
                    break;
                }
            // Text that is no label fills the "@" in the template's condition. With no template
            // the condition stays empty.
            if (!taken && pattern)
                strWhere = ReplaceMarkerText(pattern->Where, '@', strFilter);
        }
    } else if (result == mrNo) {
        bFilter = false;
        strWhere.clear();
        // A release without predefined choices keeps the text and only switches the filter off.
        if (!strCustom.empty())
            strFilter.clear();
    }
    fbRequery = strWhere != before;
    return result;
}
