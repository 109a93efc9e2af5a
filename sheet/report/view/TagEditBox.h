// The live sheet's tag editor: an editable combo box whose list opens only when the cell's
// validation offers one (a list that shows its in-cell drop-down); otherwise it is a plain edit,
// the items kept for the arrow keys to step through.
#pragma once

#include <QComboBox>

namespace sheet {

class TTagEditBox : public QComboBox {
public:
    explicit TTagEditBox(QWidget *parent) : QComboBox(parent) { setEditable(true); }

    // Plain: no drop-down button and no list to open.
    void SetPlain(bool plain) {
        FPlain = plain;
        setStyleSheet(plain ? QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }") : QString());
    }
    bool IsPlain() const { return FPlain; }
    void showPopup() override {
        if (!FPlain)
            QComboBox::showPopup();
    }

private:
    bool FPlain = false;
};

} // namespace sheet
