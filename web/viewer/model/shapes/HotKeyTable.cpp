// The function-key table: entries by the marked object names, registered with the window.
#include "web/viewer/model/shapes/HotKeyTable.h"

#include "web/viewer/model/shapes/CGroup.h"

void HotKeyTable::Clear() {
    for (int i = 0; i < EntryCount; ++i) {
        if (FEntries[static_cast<size_t>(i)] && FWindow)
            FWindow->UnregisterHotKey(FirstId + i);
        FEntries[static_cast<size_t>(i)] = nullptr;
    }
}

void HotKeyTable::Consider(CData &object) {
    const std::string *name = object.FIdentity.FNamePart ? &object.FIdentity.FNamePart->FName : nullptr;
    if (!name || name->size() < 3 || (*name)[0] != '@' || (*name)[2] != '@')
        return;
    const char letter = (*name)[1];
    if (letter < 'a' || letter > 't')
        return;
    const int i = letter - 'a';
    if (FEntries[static_cast<size_t>(i)] || !FWindow)
        return;
    if (FWindow->RegisterHotKey(FirstId + i, FirstVirtualKey + i))
        FEntries[static_cast<size_t>(i)] = &object;
}

void HotKeyTable::Rebuild(CGroup &root, bool clear) {
    if (clear)
        Clear();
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
