// The menu window of a panel window or panel dialog window: a tree of a menu file's groups and
// entries; a click on an entry hands the entry's ShowFile command to the hosting window.
#pragma once

#include "panel/menu/MenuFile.h"

#include <QTreeWidget>

#include <functional>
#include <string>

class TMenuCommandSink;

class CMenuTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    using TDownload = TMenuDownload;

    explicit CMenuTreeCtrl(TMenuCommandSink *sink, QWidget *parent = nullptr);

    // Fills the empty tree from a menu file; folder is the panel's document folder (a URL
    // prefix in a browser page, where download fetches the file).
    void LoadMenuFile(const std::string &path, bool inBrowser, const std::string &folder,
                      const TDownload &download = {});

    bool SingleExpand() const { return m_bSingleExpand; }
    bool SingleExpandStyle() const { return FSingleExpandStyle; }
    // Why the last load showed nothing or only part; empty after a complete load.
    const std::string &LoadError() const { return FLoadError; }
    // The record of an entry node, null for groups.
    const MenuItemData *ItemData(const QTreeWidgetItem *item) const;
    // What a click on the item does (also the mouse handler's action).
    void ClickItem(QTreeWidgetItem *item);

    // The module-wide default font height, shared by the menus of the process; 0 while unset.
    static int DefaultFontHeight();
    static void ResetDefaultFontHeight();

    enum TImage { imGroupClosed = 0, imGroupOpen = 1, imEntry = 2 };
    static int ImageOf(const QTreeWidgetItem *item);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ApplyTree(const TMenuTree &tree);
    void AddNodes(QTreeWidgetItem *parent, const std::vector<TMenuNode> &nodes);
    void UpdateGroupImages();
    void SetColors(uint32_t back, uint32_t text);

    TMenuCommandSink *FSink;
    bool m_bSingleExpand = true;
    bool FSingleExpandStyle = true;
    std::string FLoadError;
    std::vector<std::unique_ptr<MenuItemData>> FItems;
    // The texts of the last click, valid until the next.
    static std::string s_strCommand, s_strArgument;
};
