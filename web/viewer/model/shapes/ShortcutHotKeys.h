// The function keys of the hot-key table as Qt shortcuts of the viewer's window: a key pressed
// while the window is active reports its hot-key id.
#pragma once

#include "web/viewer/model/shapes/HotKeyTable.h"

#include <functional>
#include <map>
#include <memory>

class QObject;
class QShortcut;

class TShortcutHotKeys : public THotKeyWindow {
public:
    // window: the QWidget or QWindow the keys belong to.
    TShortcutHotKeys(QObject *window, std::function<void(int id)> onHotKey);
    ~TShortcutHotKeys() override;

    bool RegisterHotKey(int id, int virtualKey) override;
    void UnregisterHotKey(int id) override;

private:
    QObject *FWindow;
    std::function<void(int)> FOnHotKey;
    std::map<int, std::unique_ptr<QShortcut>> FShortcuts;
};
