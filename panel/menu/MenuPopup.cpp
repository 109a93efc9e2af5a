// The "ShowMenu" popup over a menu file.
#include "panel/menu/MenuPopup.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

void Fill(QMenu &menu, const std::vector<TMenuPopup> &nodes) {
    for (const TMenuPopup &node : nodes) {
        // Menu captions keep their "&" as written: the menu shows it as a mnemonic, as the
        // platform's menus do.
        const QString caption = QString::fromStdString(node.Name);
        if (node.Id == 0) {
            QMenu *sub = menu.addMenu(caption);
            Fill(*sub, node.Children);
        } else
            menu.addAction(caption)->setData(node.Id);
    }
}

int RunAtMouse(QMenu &menu) {
    QAction *chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace

bool ShowMenuPopup(QWidget *owner, const std::string &path, bool inBrowser, const std::string &folder,
                   std::string &command, std::string &argument, std::string *error, const TPopupRunner &runner,
                   const TMenuDownload &download) {
    const TMenuLocation location = ResolveMenuPath(path, inBrowser, folder);
    std::string bytes, failure;
    TMenuPopupTree popup;
    bool read;
    if (location.FullPath.starts_with("http://")) {
        read = download && download(location.FullPath, bytes) && !bytes.empty();
        if (!read)
            failure = location.FullPath + ": the menu file could not be downloaded";
    } else
        read = ReadMenuFileBytes(location.FullPath, bytes, failure);
    if (read) {
        popup = ReadMenuPopup(bytes, location.FullPath);
        failure = popup.Error;
    }
    if (error)
        *error = failure;
    if (popup.Nodes.empty())
        return false;
    QMenu menu(owner);
    Fill(menu, popup.Nodes);
    const int id = runner ? runner(menu) : RunAtMouse(menu);
    if (id <= 0 || id >= static_cast<int>(popup.Names.size()))
        return false;
    command = popup.Names[id];
    argument.clear();
    return true;
}
