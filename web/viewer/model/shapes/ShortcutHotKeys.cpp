// Hot keys as window shortcuts: one QShortcut per registered id.
#include "web/viewer/model/shapes/ShortcutHotKeys.h"

#include <QShortcut>

TShortcutHotKeys::TShortcutHotKeys(QObject *window, std::function<void(int id)> onHotKey)
    : FWindow(window), FOnHotKey(std::move(onHotKey)) {}

// Defined here because the header only forward-declares QShortcut, and the map's unique_ptrs need
// the complete type to delete it.
TShortcutHotKeys::~TShortcutHotKeys() = default;

bool TShortcutHotKeys::RegisterHotKey(int id, int virtualKey) {
    // The offset from the table's first key picks the Qt key: 0 gives Qt::Key_F1, 2 gives
    // Qt::Key_F3.
    const int f = virtualKey - HotKeyTable::FirstVirtualKey;
    // An id already registered is refused and keeps its key until UnregisterHotKey.
    if (!FWindow || f < 0 || f >= HotKeyTable::EntryCount || FShortcuts.count(id))
        return false;
    auto shortcut = std::make_unique<QShortcut>(QKeySequence(Qt::Key_F1 + f), FWindow);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut.get(), &QShortcut::activated, [this, id] {
        if (FOnHotKey)
            FOnHotKey(id);
    });
    FShortcuts.emplace(id, std::move(shortcut));
    return true;
}

void TShortcutHotKeys::UnregisterHotKey(int id) {
    FShortcuts.erase(id);
}
