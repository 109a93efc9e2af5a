// TDlgSearch: the value-list filter of a grid column: a check list of the column's values, with
// select-all, a search box narrowing the list, and the blank cells.
#pragma once

#include "grid/control/GridParam.h"
#include "platform/ui/Form.h"

#include <QLineEdit>
#include <QListWidget>

namespace kvgrid {

class TDlgSearch : public TForm {
    Q_OBJECT
public:
    // Roles of the check list's items.
    enum TRole { roleValue = 0, roleAll = 1, roleAllResults = 2, roleBlank = 3 };

    explicit TDlgSearch(QWidget *owner = nullptr);
    bool DoEdit(const std::vector<std::string> &values, bool blanksExist, TNullType &nullType,
                std::vector<std::string> &filterList);

    QLineEdit *ButtonedEdit1;
    QListWidget *EasyListview1;

    // After the dialog: reads the visible items into the result.
    void ReadResult(TNullType &nullType, std::vector<std::string> &filterList) const;
    void ButtonedEdit1Change();

private:
    void ItemCheckChange(QListWidgetItem *item);
    bool FChanging = false;
};

} // namespace kvgrid
