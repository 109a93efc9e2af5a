// The text filter dialog of an event grid column: a combo box with the column's predefined
// choices (label|condition entries, "@" marking a typed template) or its distinct texts, and
// the buttons 絞込 (filter), 解除 (release) and Cancel.
#pragma once

#include "platform/ui/Form.h"

#include <string>

class TComboBox;

class TDlgQueryStr : public TForm {
    Q_OBJECT
public:
    explicit TDlgQueryStr(QWidget *owner = nullptr);

    TComboBox *ComboBox1;
    // The caller should run the query again: the where-condition changed.
    bool fbRequery = false;

    // Runs the dialog on a column's filter state; answers mrYes, mrNo or mrCancel.
    int DoEdit(bool &bFilter, std::string &strFilter, std::string &strWhere, const std::string &strCustom);
};
