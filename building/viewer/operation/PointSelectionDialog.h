// TPointSelDialog ("対象管理点設定ダイアログ"): builds a comma-separated list of point and
// control-group IDs, the targets of an operation, by moving rows between the chosen list and
// the candidates, which a kind filter and an ID mask narrow.
#pragma once

#include "building/viewer/model/UnitMas.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <map>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class TPointSelDialog : public TForm {
    Q_OBJECT
public:
    explicit TPointSelDialog(QWidget *owner = nullptr);

    bool Execute(bool offerGroups, const std::string &title, std::vector<std::unique_ptr<TCGroup1>> &groups,
                 TPointList &points, std::string &result, const std::string &initial);
    // The chosen IDs as OK gives them back.
    std::string ChosenText() const;
    void ApplyFilter();

private:
    void AddRow(QTreeWidget *list, TPointInfo1 *point, TCGroup1 *group, const std::string &first, bool chosen);
    void AddSelected();
    void RemoveSelected();
    void UpdateButtons();
    void OkClick();

    std::map<std::string, std::pair<TPointInfo1 *, TCGroup1 *>> FLookup; // keys in lower case
    QTreeWidget *EasyListview1, *ELKouho;
    TLabel *Panel7, *Panel6;
    TButton *Button1, *Button2, *Button4, *Button3;
    TComboBox *cbxTypeFilter;
    TCheckBox *chkPointMask;
    TEdit *edtPointMask;
};
