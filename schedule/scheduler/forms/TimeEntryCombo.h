// Time entry through drop-down lists in place of spin edits (for touch panels), chosen by the
// basic settings: a list of a spin edit's values laid over it and kept in step with it.
#pragma once

class QComboBox;
class TSpinHexEdit;

// With drop-down entry on: the combo (made once on the spin edit's parent, at its place, with
// its values) shows the spin edit's text and replaces it; otherwise the spin edit shows.
void ShowSpinAsCombo(QComboBox *&combo, TSpinHexEdit *spin);
// Both combos (when the first exists) take their spin edits' texts.
void SyncSpinCombos(QComboBox *combo1, QComboBox *combo2);
// The spin edit when it shows, else its combo.
void FocusTimeEntry(QComboBox *combo, TSpinHexEdit *spin);
