// TPopupMenu over QMenu; the QMenu is rebuilt from Items at each Popup.
#include "platform/ui/Menus.h"

#include "platform/ui/QtText.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

// Defined here, where QMenu is a complete type, because the header only declares it and destroying
// fMenu needs the full class.
TPopupMenu::TPopupMenu() = default;

TPopupMenu::~TPopupMenu() = default;

// The reference points into Items, so a later Add or a Clear can invalidate it; set the item's
// fields before adding the next one.
TMenuItem &TPopupMenu::Add(const std::string &caption, std::function<void()> onClick) {
    Items.push_back({caption, std::move(onClick)});
    return Items.back();
}

bool TPopupMenu::Popup(QWidget *control, int x, int y) {
    fMenu = std::make_unique<QMenu>(control);
    // Keeps each action's index in Items, since hidden items and separators get no entry: for A,
    // "-", B the second action maps to index 2.
    std::vector<std::pair<QAction *, size_t>> actions;
    for (size_t i = 0; i < Items.size(); ++i) {
        const TMenuItem &item = Items[i];
        if (!item.Visible)
            continue;
        if (item.Caption == "-") {
            fMenu->addSeparator();
            continue;
        }
        QAction *a = fMenu->addAction(ToQString(item.Caption));
        a->setCheckable(item.Checked);
        a->setChecked(item.Checked);
        a->setEnabled(item.Enabled);
        actions.emplace_back(a, i);
    }
    QPoint global = control ? control->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    // exec blocks until the menu closes and gives null when it is dismissed; null matches no
    // action, so Popup then returns false.
    QAction *chosen = fMenu->exec(global);
    for (auto [action, index] : actions)
        if (action == chosen)
            return Click(index);
    return false;
}

bool TPopupMenu::Click(size_t index) {
    if (index >= Items.size())
        return false;
    TMenuItem item = Items[index]; // the handler may rebuild the menu
    if (item.Caption == "-" || !item.Enabled || !item.Visible)
        return false;
    if (item.OnClick)
        item.OnClick();
    return true;
}
