// TInterlockSelDialog: edits an interlock condition as free text and inserts at the caret the
// references to point states ("[[ID:CLASS]]"), the date and time functions and the operators.
// It neither parses nor checks the text.
#pragma once

#include "building/viewer/model/UnitMas.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class QTreeWidget;
class QTreeWidgetItem;

class TInterlockSelDialog : public TForm {
    Q_OBJECT
public:
    explicit TInterlockSelDialog(QWidget *owner = nullptr);

    bool Execute(const std::string &title, const std::string &text, bool analogOnly, TPointList &points,
                 std::string &result);
    void FilterPoints();
    // The double-click on a row of the point list (null: an empty part of the list).
    void PointDoubleClick(QTreeWidgetItem *item);
    void Insert(const std::string &text);

private:
    TMemo *mSelectedList;
    QWidget *Panel5;
    TButton *btnOK, *btnCancel, *btnClearAll;
    QTreeWidget *elClassListView, *elPointListView;
    TComboBox *cbxTypeFilter;
    TCheckBox *chkPointMask;
    TEdit *edtPointMask;
};
