// The panel's menu tree window.
#include "panel/menu/MenuTreeCtrl.h"

#include "panel/menu/MenuCommandSink.h"

#include <QFont>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

constexpr int ImageRole = Qt::UserRole + 1;
constexpr int ItemRole = Qt::UserRole + 2;

int s_nDefaultHeight = 0;

QColor PlatformColor(uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The tree's three images: closed folder, open folder, entry.
QIcon Image(int index) {
    static QIcon images[3];
    if (images[index].isNull()) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setPen(QColor(120, 90, 0));
        if (index == CMenuTreeCtrl::imEntry) {
            p.setBrush(Qt::white);
            p.setPen(QColor(64, 64, 64));
            p.drawRect(3, 1, 10, 13);
            p.drawLine(5, 5, 11, 5);
            p.drawLine(5, 8, 11, 8);
            p.drawLine(5, 11, 9, 11);
        } else {
            p.setBrush(QColor(240, 200, 80));
            p.drawRect(1, 4, 13, 10);
            p.drawRect(1, 2, 5, 2);
            if (index == CMenuTreeCtrl::imGroupOpen) {
                p.setBrush(QColor(255, 230, 140));
                p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(13, 14), QPoint(1, 14)}));
            }
        }
        images[index] = QIcon(pixmap);
    }
    return images[index];
}

void SetImage(QTreeWidgetItem *item, int image) {
    item->setData(0, ImageRole, image);
    item->setIcon(0, Image(image));
}

} // namespace

std::string CMenuTreeCtrl::s_strCommand;
std::string CMenuTreeCtrl::s_strArgument;

CMenuTreeCtrl::CMenuTreeCtrl(TMenuCommandSink *sink, QWidget *parent) : QTreeWidget(parent), FSink(sink) {
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        // Single-expand: opening a group closes its open siblings.
        if (FSingleExpandStyle) {
            QTreeWidgetItem *parent = item->parent() ? item->parent() : invisibleRootItem();
            for (int i = 0; i < parent->childCount(); ++i)
                if (parent->child(i) != item && parent->child(i)->isExpanded())
                    parent->child(i)->setExpanded(false);
        }
        UpdateGroupImages();
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *) { UpdateGroupImages(); });
}

int CMenuTreeCtrl::DefaultFontHeight() {
    return s_nDefaultHeight;
}

void CMenuTreeCtrl::ResetDefaultFontHeight() {
    s_nDefaultHeight = 0;
}

int CMenuTreeCtrl::ImageOf(const QTreeWidgetItem *item) {
    return item->data(0, ImageRole).toInt();
}

const MenuItemData *CMenuTreeCtrl::ItemData(const QTreeWidgetItem *item) const {
    return item ? static_cast<const MenuItemData *>(item->data(0, ItemRole).value<void *>()) : nullptr;
}

void CMenuTreeCtrl::SetColors(uint32_t back, uint32_t text) {
    QPalette p = palette();
    p.setColor(QPalette::Base, PlatformColor(back));
    p.setColor(QPalette::Text, PlatformColor(text));
    setPalette(p);
}

void CMenuTreeCtrl::LoadMenuFile(const std::string &path, bool inBrowser, const std::string &folder,
                                 const TDownload &download) {
    const TMenuLocation location = ResolveMenuPath(path, inBrowser, folder);
    SetColors(0xFFFFFF, 0);
    // The first menu of the process fixes the default height: twice the tree's own.
    if (s_nDefaultHeight == 0)
        s_nDefaultHeight = 2 * QFontInfo(font()).pixelSize();

    std::string bytes;
    if (inBrowser) {
        if (!download || !download(location.FullPath, bytes) || bytes.empty()) {
            FLoadError = location.FullPath + ": the menu file could not be downloaded";
            return;
        }
    } else if (!ReadMenuFileBytes(location.FullPath, bytes, FLoadError))
        return;
    ApplyTree(ReadMenuTree(bytes, location.FullPath, location.Folder, inBrowser));
}

void CMenuTreeCtrl::ApplyTree(const TMenuTree &tree) {
    FLoadError = tree.Error;
    m_bSingleExpand = tree.SingleExpand;
    QPalette p = palette();
    if (tree.BackColor)
        p.setColor(QPalette::Base, PlatformColor(*tree.BackColor));
    if (tree.TextColor)
        p.setColor(QPalette::Text, PlatformColor(*tree.TextColor));
    setPalette(p);
    if (!tree.Complete)
        return;

    // The default height unless a Font element gives its own (0: the platform's default); the
    // weight stays the tree's own.
    QFont menuFont = font();
    int height = s_nDefaultHeight;
    if (tree.Font) {
        const TMenuLogFont &record = *tree.Font;
        height = record.Height < 0 ? -record.Height : record.Height;
        if (!record.FaceName.empty())
            menuFont.setFamily(QString::fromStdString(record.FaceName));
        menuFont.setItalic(record.Italic != 0);
        menuFont.setUnderline(record.Underline != 0);
        menuFont.setStrikeOut(record.StrikeOut != 0);
    }
    if (height > 0)
        menuFont.setPixelSize(height);
    setFont(menuFont);

    AddNodes(invisibleRootItem(), tree.Nodes);
    FSingleExpandStyle = m_bSingleExpand;
}

void CMenuTreeCtrl::AddNodes(QTreeWidgetItem *parent, const std::vector<TMenuNode> &nodes) {
    for (const TMenuNode &node : nodes) {
        auto *item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(node.Name)));
        if (node.IsGroup) {
            SetImage(item, imGroupClosed);
            AddNodes(item, node.Children);
        } else {
            SetImage(item, imEntry);
            FItems.push_back(std::make_unique<MenuItemData>(node.Item));
            item->setData(0, ItemRole, QVariant::fromValue(static_cast<void *>(FItems.back().get())));
        }
    }
}

void CMenuTreeCtrl::UpdateGroupImages() {
    std::vector<QTreeWidgetItem *> stack{invisibleRootItem()};
    while (!stack.empty()) {
        QTreeWidgetItem *node = stack.back();
        stack.pop_back();
        for (int i = node->childCount() - 1; i >= 0; --i)
            stack.push_back(node->child(i));
        if (node != invisibleRootItem() && ImageOf(node) != imEntry)
            SetImage(node, node->isExpanded() ? imGroupOpen : imGroupClosed);
    }
}

void CMenuTreeCtrl::ClickItem(QTreeWidgetItem *item) {
    const MenuItemData *data = ItemData(item);
    if (!data || !FSink)
        return;
    s_strCommand = MenuEntryCommand(data->m_nWindow);
    s_strArgument = data->m_strPath;
    FSink->RunMenuCommand(s_strCommand, s_strArgument);
}

void CMenuTreeCtrl::mouseReleaseEvent(QMouseEvent *event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Anywhere on the row counts.
    QTreeWidgetItem *item = itemAt(QPoint(viewport()->width() / 2, event->position().toPoint().y()));
    if (!item)
        item = itemAt(event->position().toPoint());
    ClickItem(item);
}
