// FormShowModalNested: how the settings dialogs are shown, modally over every other window of
// the process (the modal loop disables them while the dialog is open).
#pragma once

class TForm;

int FormShowModalNested(TForm *form);
