// The function-key table: entries by the marked object names, registered with the window.
#include "web/viewer/model/shapes/HotKeyTable.h"

#include "web/viewer/model/shapes/CGroup.h"

size_t HotKeyMarkerSize(std::string_view text) {
    if (text.size() < 3 || text[0] != '@')
        return 0;
    // The middle character is one UTF-16 unit: a sequence of up to three bytes.
    const auto lead = static_cast<unsigned char>(text[1]);
    // A continuation byte or the lead of a four-byte sequence gives width 0, which the next test
    // turns into no marker.
    const size_t width = lead < 0x80 ? 1 : lead >= 0xC0 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : 0;
    if (width == 0 || text.size() < width + 2)
        return 0;
    for (size_t i = 2; i <= width; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    }
    return text[width + 1] == '@' ? width + 2 : 0;
}

// An entry is set only once its key is registered, so a filled entry marks a key to give back.
void HotKeyTable::Clear() {
    for (int i = 0; i < EntryCount; ++i) {
        if (FEntries[static_cast<size_t>(i)] && FWindow)
            FWindow->UnregisterHotKey(FirstId + i);
        FEntries[static_cast<size_t>(i)] = nullptr;
    }
}

void HotKeyTable::Consider(CData &object) {
    const std::string *name = object.FIdentity.FNamePart ? &object.FIdentity.FNamePart->FName : nullptr;
    // Size 3 means a one-byte middle character, so the next byte is the whole letter. "@c@Pump"
    // gives i = 2: id 4002, key code 0x72.
    if (!name || HotKeyMarkerSize(*name) != 3)
        return;
    const char letter = (*name)[1];
    if (letter < 'a' || letter > 't')
        return;
    const int i = letter - 'a';
    // A failed registration leaves the entry empty, so a later object with the same letter tries
    // again.
    if (FEntries[static_cast<size_t>(i)] || !FWindow)
        return;
    if (FWindow->RegisterHotKey(FirstId + i, FirstVirtualKey + i))
        FEntries[static_cast<size_t>(i)] = &object;
}

void HotKeyTable::Rebuild(CGroup &root, bool clear) {
    if (clear)
        Clear();
    // A group without a parent is not considered itself. Nested groups come through here by
    // recursion, with clear off so that keys already taken stay.
    if (root.FParent)
        Consider(root);
    for (int i = 0; i < root.MemberCount(); ++i) {
        CData *m = root.Member(i);
        if (auto *g = dynamic_cast<CGroup *>(m))
            Rebuild(*g, false);
        else
            Consider(*m);
    }
}
