// The lower part the group editors share: the candidate list in its box with the add button and
// the kind filter, then the ID mask and OK and Cancel.
#pragma once

#include <string>

class QVBoxLayout;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TEditorList;
class TForm;
class TGroupBox;

struct TCandidateArea {
    TGroupBox *Box;
    TEditorList *List;
    TButton *Add;
    TComboBox *Filter;
    TCheckBox *Mask;
    TEdit *MaskText;
    TButton *OK, *Cancel;
};

TCandidateArea AddCandidateArea(TForm &form, QVBoxLayout &layout, const std::string &addCaption);
