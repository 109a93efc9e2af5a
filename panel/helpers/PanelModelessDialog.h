// CPanelModelessDialog: a dialog of the panel created modeless inside its owner window (the
// keypad login, template 165, sits in the panel's view this way). It keeps its owner and one
// 32-bit value given at creation.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

// x, y, width and height added to the position; the size stays the dialog's own.
struct TDialogOffset {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

class CPanelModelessDialog : public QWidget {
public:
    using QWidget::QWidget;

    // Makes the dialog a child of owner and places it at position + offset (no offset: all 0).
    void CreateAt(QWidget *owner, QPoint position, int32_t value, const TDialogOffset *offset = nullptr);

    QWidget *Owner() const { return m_pOwner; }
    int32_t Value() const { return m_nValue; }

private:
    QPointer<QWidget> m_pOwner;
    int32_t m_nValue = 0;
};
