// TOpenFileHistories: the recent-file list of a desktop program, kept in the current user's
// registry under \Software\OpnFilHs\OFH (one value per program) and shown as menu entries,
// either as children of a submenu or inserted below an anchor entry of a menu.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

using TOnOpenFile = std::function<void(QObject *Sender, const std::string &FileName)>;
using TOnOpenDialog = std::function<void(QObject *Sender, const std::string &Directory)>;

class TOpenFileHistories : public QObject {
public:
    explicit TOpenFileHistories(QObject *owner = nullptr);
    ~TOpenFileHistories() override;

    // Setting a submenu clears the anchor of the same kind and the other way round.
    void SetSubFileItem(QMenu *item);
    void SetSubFolderItem(QMenu *item);
    // An anchor is an entry of a menu; the created entries go directly below it.
    void SetUpFileItem(QAction *item);
    void SetUpFolderItem(QAction *item);
    QMenu *SubFileItem() const { return FSubFileItem; }
    QMenu *SubFolderItem() const { return FSubFolderItem; }
    QAction *UpFileItem() const { return FUpFileItem; }
    QAction *UpFolderItem() const { return FUpFolderItem; }

    int MaxHistory = 10;
    TOnOpenFile OnOpenFile;
    TOnOpenDialog OnOpenDialog;
    std::string SelfKeyName;

    const std::vector<std::string> &List() const { return FList; }
    // Every entry made so far, in the order made.
    const std::vector<QAction *> &Items() const { return FItemList; }

    void GetHistories(const std::string &KeyName);
    void AddHistory(const std::string &FileName);
    void SaveHistories(const std::string &KeyName);
    void UpDate();
    void ClearHistory();

    // "&0 " .. "&9 ", "&A " .. "&Z ", then nothing.
    static std::string Prefix(int n);

private:
    void RemoveItems();
    QAction *MakeEntry(const std::string &caption, int tag, bool folder);

    QPointer<QMenu> FSubFileItem, FSubFolderItem;
    QPointer<QAction> FUpFileItem, FUpFolderItem;
    std::vector<std::string> FList;
    std::vector<std::string> FNewHistory;
    bool FHasNewHistory = false;
    std::vector<QAction *> FItemList;
    std::vector<QPointer<QAction>> FOwned;
};
