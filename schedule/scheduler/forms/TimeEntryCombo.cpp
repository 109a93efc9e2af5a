// The drop-down lists standing in for spin edits.
#include "schedule/scheduler/forms/TimeEntryCombo.h"

#include "schedule/scheduler/model/TimeEntry.h"
#include "shared/services/widgets/SpinHexEdit.h"

#include <QComboBox>
#include <QVariant>

namespace {

// Puts a drop-down list in the place of a spin edit and keeps the two in step. The list remembers
// its spin edit in the property "Spin"; a choice is written to the spin edit at once, and Sync
// carries the text the other way, so callers can go on reading the hidden spin edit.
TSpinHexEdit *SpinOf(QComboBox *combo) {
    return combo ? static_cast<TSpinHexEdit *>(combo->property("Spin").value<QObject *>()) : nullptr;
}

void Sync(QComboBox *combo) {
    if (TSpinHexEdit *spin = SpinOf(combo)) {
        // Without the block the list would write the text straight back to the spin edit.
        QSignalBlocker block(combo);
        combo->setCurrentText(QString::fromStdString(spin->Text()));
    }
}

} // namespace

void ShowSpinAsCombo(QComboBox *&combo, TSpinHexEdit *spin) {
    if (!scheduler::ComboTimeEntry()) {
        spin->show();
        if (combo)
            combo->hide();
        return;
    }
    if (!combo) {
        combo = new QComboBox(spin->parentWidget());
        combo->setObjectName(spin->objectName() + "Combo");
        combo->setFont(spin->font());
        combo->setGeometry(spin->geometry());
        for (int v = spin->MinValue(); v <= spin->MaxValue(); ++v)
            combo->addItem(QString::number(v));
        combo->setProperty("Spin", QVariant::fromValue<QObject *>(spin));
        // Connected after the list is filled: the first addItem selects its entry and would
        // otherwise overwrite the spin edit's text with the minimum.
        QObject::connect(combo, &QComboBox::currentTextChanged, spin,
                         [spin](const QString &text) { spin->SetText(text.toStdString()); });
    }
    Sync(combo);
    combo->show();
    spin->hide();
}

void SyncSpinCombos(QComboBox *combo1, QComboBox *combo2) {
    if (!combo1)
        return;
    Sync(combo1);
    Sync(combo2);
}

void FocusTimeEntry(QComboBox *combo, TSpinHexEdit *spin) {
    // A spin edit hidden behind its list cannot take the focus.
    if (spin->isVisibleTo(spin->window()))
        spin->setFocus();
    else if (combo && combo->isVisibleTo(combo->window()))
        combo->setFocus();
}
