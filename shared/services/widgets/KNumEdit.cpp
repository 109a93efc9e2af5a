/*
 * Filters typed characters before they reach TEdit, dropping a rejected one with a beep.
 */
#include "shared/services/widgets/KNumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

TKNumEdit::TKNumEdit(QWidget *parent, const std::string &name, const std::string &text) : TEdit(parent, name, text) {}

void TKNumEdit::keyPressEvent(QKeyEvent *event) {
    const QString typed = event->text();
    // Backspace, arrows and other keys without one printable character skip the check and keep
    // their TEdit behaviour.
    if (typed.size() == 1 && typed[0].isPrint()) {
        const QChar c = typed[0];
        const bool number = c.isDigit() || c == '+' || c == '-' || c == '.' || c == QLocale().decimalPoint();
        if (!number) {
            QApplication::beep();
            return;
        }
    }
    TEdit::keyPressEvent(event);
}
