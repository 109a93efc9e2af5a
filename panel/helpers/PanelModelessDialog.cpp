/*
 * Stores the owner and value, then embeds, moves and shows the dialog.
 */
#include "panel/helpers/PanelModelessDialog.h"

void CPanelModelessDialog::CreateAt(QWidget *owner, QPoint position, int32_t value, const TDialogOffset *offset) {
    m_pOwner = owner;
    m_nValue = value;
    // Qt hides a widget when its parent is set, so show has to follow.
    setParent(owner, Qt::Widget);
    const TDialogOffset none;
    const TDialogOffset &o = offset ? *offset : none;
    move(position.x() + o.X, position.y() + o.Y);
    show();
    repaint();
}
