// TKvCDBDef: the trend catalog editor ("項目設定"). Lists the database's tables; for the chosen
// table the user names its group, picks its time column and ticks and describes the columns
// offered as pens, and exchanges the catalog with a workbook's sheet. Nothing reaches the
// database until "保存", which saves in one transaction.
#pragma once

#include "platform/ui/Form.h"
#include "trend/control/dialogs/KvTrendCatalog.h"

class TKvChartDB;
class TListBox;
class TEdit;
class TComboBox;
class TPanel;
class TMOStringGrid;

class TKvCDBDef : public TForm {
    Q_OBJECT
public:
    explicit TKvCDBDef(QWidget *owner = nullptr);
    // The whole editing run over db (nothing without a connected database); always false.
    bool DoEdit(TKvChartDB *adb);

    TListBox *ListBox1;
    TPanel *Panel3;
    TEdit *Edit1;
    TComboBox *ComboBox1, *ComboBox2;
    TMOStringGrid *MOStringGrid1;
    TInfoList DataList;

    // The grid's rows back into the chosen table's columns.
    void GridToModel();
    void SelectTable(int index);
    bool Save();
    // "ToExcel": the whole model onto the workbook's sheet "KvTRENDDEF", made when missing.
    void ToExcel();
    // "From Excel": an existing sheet "KvTRENDDEF" back into the model and the grid.
    void FromExcel();

    // The tag name cell's button: the runtime's tag picker over the cell; each further name
    // chosen goes into the rows below.
    void PickTags(int row, std::string &text);

private:
    void TimeColumnChanged();
    void SetAll(bool on);
    TKvChartDB *Fdb = nullptr;
    TTabList *selTab = nullptr;
    std::vector<std::string> fTimeCols, fSecondCols;
};

// The chart's SetDef: the editor over the chart's database.
void ShowCatalogEditor(QWidget *owner, TKvChartDB *db);
