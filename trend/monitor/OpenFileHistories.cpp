// The recent-file list: registry value of CR LF separated paths, merged with this run's
// additions on save, and the menu entries that hand a path back to the host.
#include "trend/monitor/OpenFileHistories.h"

#include "platform/registry/Registry.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cctype>

namespace {

// Keeps a list of file paths, newest first, in one registry value and shows it as menu entries.
// AddHistory only collects paths in memory; UpDate removes the entries, merges the collected paths
// into the loaded list, writes it and builds the entries from what it reads back. The list has to
// be loaded once before the first AddHistory, because saving merges into the list in memory and
// not into the stored one.
const char *const HistoryKey = "\\Software\\OpnFilHs\\OFH";

// Paths are one entry when they differ only in letter case.
bool SamePath(const std::string &a, const std::string &b) {
    // The sizes are compared first because std::equal reads as many bytes of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

long IndexOf(const std::vector<std::string> &list, const std::string &path) {
    for (size_t i = 0; i < list.size(); ++i)
        if (SamePath(list[i], path))
            return static_cast<long>(i);
    return -1;
}

std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The CR LF that ends the last path adds no empty entry: "a\r\nb\r\n" gives "a" and "b", and
    // an empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

TOpenFileHistories::TOpenFileHistories(QObject *owner) : QObject(owner) {}

TOpenFileHistories::~TOpenFileHistories() = default;

// Entries made earlier stay where they are; the next UpDate builds them in the new place.
void TOpenFileHistories::SetSubFileItem(QMenu *item) {
    FSubFileItem = item;
    FUpFileItem = nullptr;
}

void TOpenFileHistories::SetSubFolderItem(QMenu *item) {
    FSubFolderItem = item;
    FUpFolderItem = nullptr;
}

void TOpenFileHistories::SetUpFileItem(QAction *item) {
    FUpFileItem = item;
    FSubFileItem = nullptr;
}

void TOpenFileHistories::SetUpFolderItem(QAction *item) {
    FUpFolderItem = item;
    FSubFolderItem = nullptr;
}

std::string TOpenFileHistories::Prefix(int n) {
    if (n >= 0 && n <= 9)
        return std::string("&") + char('0' + n) + " ";
    // 10 + 55 is 65, the letter A, and 35 + 55 is 90, the letter Z.
    if (n >= 10 && n <= 35)
        return std::string("&") + char(n + 55) + " ";
    return {};
}

// An entry remembers an index into FList and not the path, so it fits only the list it was built
// from. This is why UpDate and ClearHistory remove the entries before they change the list.
QAction *TOpenFileHistories::MakeEntry(const std::string &caption, int tag, bool folder) {
    // The host form owns the entries, as the menus they sit in do.
    QObject *owner = parent() ? parent() : this;
    auto *entry = new QAction(QString::fromStdString(caption), owner);
    entry->setData(tag);
    connect(entry, &QAction::triggered, this, [this, entry, tag, folder] {
        // The index is checked at the click, since FList may have become shorter since the entry
        // was made.
        if (tag < 0 || static_cast<size_t>(tag) >= FList.size())
            return;
        if (folder) {
            if (OnOpenDialog)
                OnOpenDialog(entry, FolderOf(FList[tag]));
        } else if (OnOpenFile) {
            OnOpenFile(entry, FList[tag]);
        }
    });
    FItemList.push_back(entry);
    // The guarded pointer turns null when the owner deletes the entry first, so RemoveItems does
    // not delete it twice.
    FOwned.emplace_back(entry);
    return entry;
}

namespace {

// Inserts entry into the menus that hold the anchor, at the anchor's index + offset.
void InsertBelow(QAction *anchor, QAction *entry, int offset) {
    // An action can also sit in tool bars or other widgets; only menus get the entry.
    for (QObject *object : anchor->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(object);
        if (!menu)
            continue;
        QList<QAction *> actions = menu->actions();
        // With the anchor at index 3, offset 1 gives place 4 and offset 2 place 5, so entries
        // added with rising offsets keep their order.
        int at = static_cast<int>(actions.indexOf(anchor)) + offset;
        if (at < actions.size())
            menu->insertAction(actions[at], entry);
        else
            menu->addAction(entry);
    }
}

} // namespace

// Replaces FList with the stored list and adds entries for it. Existing entries are not removed
// here, so a second call without RemoveItems would show them twice. A given name is kept in
// SelfKeyName and used when a later call passes an empty one.
void TOpenFileHistories::GetHistories(const std::string &KeyName) {
    std::string name = KeyName.empty() ? SelfKeyName : KeyName;
    SelfKeyName = name;
    std::string text;
    TRegistry registry(THive::HKCU);
    if (registry.OpenKeyReadOnly(HistoryKey))
        registry.TryReadString(name, text);
    FList = SplitLines(text);
    if (FList.empty())
        return;
    std::vector<std::string> folders;
    for (size_t i = 0; i < FList.size(); ++i) {
        int tag = static_cast<int>(i);
        std::string caption = Prefix(tag) + FList[i];
        if (FSubFileItem) {
            FSubFileItem->addAction(MakeEntry(caption, tag, false));
            FSubFileItem->setEnabled(true);
        }
        if (FUpFileItem) {
            FUpFileItem->setVisible(true);
            InsertBelow(FUpFileItem, MakeEntry(caption, tag, false), tag + 1);
        }
        std::string folder = FolderOf(FList[i]);
        bool listed = IndexOf(folders, folder) >= 0;
        int k = static_cast<int>(folders.size());
        // Folder entries are numbered by distinct folder but tagged with the first file found in
        // it: for /a/1, /a/2 and /b/3 they are "&0 /a" with tag 0 and "&1 /b" with tag 2. The
        // click gets the folder back from that file.
        if (FSubFolderItem && !listed) {
            FSubFolderItem->addAction(MakeEntry(Prefix(k) + folder, tag, true));
            folders.push_back(folder);
            listed = true;
            FSubFolderItem->setEnabled(true);
        }
        if (FUpFolderItem) {
            FUpFolderItem->setVisible(true);
            if (!listed) {
                InsertBelow(FUpFolderItem, MakeEntry(Prefix(k) + folder, tag, true), k + 1);
                folders.push_back(folder);
            }
        }
    }
}

void TOpenFileHistories::AddHistory(const std::string &FileName) {
    FHasNewHistory = true;
    // A path added again moves to the front instead of appearing twice.
    long at = IndexOf(FNewHistory, FileName);
    if (at >= 0)
        FNewHistory.erase(FNewHistory.begin() + at);
    FNewHistory.insert(FNewHistory.begin(), FileName);
}

void TOpenFileHistories::SaveHistories(const std::string &KeyName) {
    std::string name = KeyName.empty() ? SelfKeyName : KeyName;
    // With nothing added there is nothing to write. This also protects the stored list in the
    // first UpDate, which saves while FList is still empty.
    if (!FHasNewHistory)
        return;
    // Goes from oldest to newest, so the newest ends up in front: C, B merged into A, B gives B, A
    // and then C, B, A.
    for (auto it = FNewHistory.rbegin(); it != FNewHistory.rend(); ++it) {
        long at = IndexOf(FList, *it);
        if (at >= 0)
            FList.erase(FList.begin() + at);
        FList.insert(FList.begin(), *it);
    }
    // A negative MaxHistory counts as 0. The cut comes after the merge, so the oldest paths drop
    // out.
    size_t keep = static_cast<size_t>(std::max(MaxHistory, 0));
    if (FList.size() > keep)
        FList.resize(keep);
    std::string text;
    for (const std::string &path : FList)
        text += path + "\r\n";
    TRegistry registry(THive::HKCU);
    registry.OpenKey(HistoryKey, true);
    registry.WriteString(name, text);
}

void TOpenFileHistories::RemoveItems() {
    for (QPointer<QAction> &entry : FOwned)
        delete entry.data();
    FOwned.clear();
    FItemList.clear();
}

void TOpenFileHistories::UpDate() {
    RemoveItems();
    // Saved before reading, because GetHistories replaces FList and the menu would otherwise lack
    // the new paths.
    SaveHistories(SelfKeyName);
    GetHistories(SelfKeyName);
}

void TOpenFileHistories::ClearHistory() {
    RemoveItems();
    // This run's additions go too, or the next save would bring them back.
    FNewHistory.clear();
    FList.clear();
    TRegistry registry(THive::HKCU);
    if (registry.OpenKey(HistoryKey, false))
        registry.DeleteValue(SelfKeyName);
}
