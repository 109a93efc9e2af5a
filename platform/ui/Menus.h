// Popup menus of charts and lists: items with captions, check marks and OnClick, shown at a
// point of a control. Items stay reachable by index so that code and tests can run them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;

struct TMenuItem {
    std::string Caption; // "-" is a separator
    std::function<void()> OnClick;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
};

class TPopupMenu {
public:
    TPopupMenu();
    ~TPopupMenu();
    TPopupMenu(const TPopupMenu &) = delete;
    TPopupMenu &operator=(const TPopupMenu &) = delete;

    std::vector<TMenuItem> Items;
    TMenuItem &Add(const std::string &caption, std::function<void()> onClick = {});
    void Clear() { Items.clear(); }
    // Shows the menu at (x, y) of control (pixels) and runs the chosen item; false if none.
    bool Popup(QWidget *control, int x, int y);
    // Runs the item as if chosen; false for a separator, a disabled or hidden item.
    bool Click(size_t index);

private:
    std::unique_ptr<QMenu> fMenu;
};
