// TIntegrationDialog: the operating counts and hours the BA server keeps per point, with their
// warning values; filtered by kind and point ID, sorted by a clicked column, and reset on the
// server for the selected points.
#pragma once

#include "building/viewer/editors/EditorList.h"
#include "building/viewer/model/UnitMas.h"
#include "platform/ui/Form.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;

class TIntegrationDialog : public TForm {
    Q_OBJECT
public:
    explicit TIntegrationDialog(QWidget *owner = nullptr);

    TMaster *Master = nullptr;
    // The list (sorted by point ID on the way) and its records stay the caller's.
    bool Execute(std::vector<std::unique_ptr<TINTEG2>> &totals);
    void ApplyFilter();
    void btnIntegResetClick();

    TEditorList *ELIntegration;
    TComboBox *cbxTypeFilter;
    TCheckBox *chkSearch;
    TEdit *edtSearch;
    TButton *btnIntegReset, *btnClose;

private:
    std::vector<std::unique_ptr<TINTEG2>> *FTotals = nullptr;
};
