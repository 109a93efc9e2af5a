// HotKeyTable: the function keys of a shown screen. An object whose name begins with "@", a
// letter from a to t and "@" gets the key F1 to F20 of that letter (the first in document order
// wins); the viewer window registers the keys and hands a pressed key's object to its actions.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

class CData;
class CGroup;

// The window the keys are registered for.
class THotKeyWindow {
public:
    virtual ~THotKeyWindow() = default;
    // Key F1 + i (virtual-key code 0x70 + i) without modifiers under the id; false when the key
    // cannot be had.
    virtual bool RegisterHotKey(int id, int virtualKey) = 0;
    virtual void UnregisterHotKey(int id) = 0;
};

// The bytes of the function-key marker a text begins with: "@", one character and "@"; 0 when the
// text begins with none. The tool tip drops any such marker, the table keys only letters a to t.
size_t HotKeyMarkerSize(std::string_view text);

class HotKeyTable {
public:
    static constexpr int EntryCount = 20;
    static constexpr int FirstId = 4000;
    static constexpr int FirstVirtualKey = 0x70; // F1

    explicit HotKeyTable(THotKeyWindow *window) : FWindow(window) {}
    ~HotKeyTable() { Clear(); }
    HotKeyTable(const HotKeyTable &) = delete;
    HotKeyTable &operator=(const HotKeyTable &) = delete;

    // Unregisters every key held and empties the entries.
    void Clear();
    // The keys of the objects of the group and its groups; with clear the old ones go first.
    void Rebuild(CGroup &root, bool clear);
    CData *Entry(int i) const { return i >= 0 && i < EntryCount ? FEntries[static_cast<size_t>(i)] : nullptr; }
    // The object of a hot-key id, none for an id that is not one of the table's.
    CData *ObjectOf(int id) const { return Entry(id - FirstId); }

private:
    void Consider(CData &object);

    THotKeyWindow *FWindow;
    std::array<CData *, EntryCount> FEntries{};
};
