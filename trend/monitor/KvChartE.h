// The line-candidate editor of the trend monitor (TKvChartDE, "ライン候補　編集") and its
// catalog column picker (TDialogDBCol, "DB") over the chart's KvTRENDDEF table.
#pragma once

#include "platform/ui/Form.h"
#include "trend/monitor/LineCandidates.h"

#include <functional>
#include <string>
#include <vector>

class QTableWidget;
class QTreeWidget;
class QMenu;
class TButton;
class TCheckBox;
class TKvChartDB;

// The SCADA server's expression builder on text (UTF-8, in and out); false when cancelled or
// the core API is not there.
bool BuildExpression(std::string &text);

using TDBColNotify = std::function<void(QObject *sender, const std::vector<std::string> &sl)>;

class TDialogDBCol : public TForm {
    Q_OBJECT
public:
    explicit TDialogDBCol(QWidget *owner = nullptr);
    TDBColNotify fNotify;
    std::vector<std::string> fsl;
    QTreeWidget *TreeView1 = nullptr;

    // Loads the catalog, fills the tree and shows the picker; returns at once without db.
    void DoEdit(TKvChartDB *db, TDBColNotify notify);
    // Fills the tree from catalog rows (what DoEdit does after loading).
    void FillTree(const std::vector<std::string> &rows);
    // ">>": every chosen column (or every column of a chosen table) in tree order.
    void SendSelected();
};

class TKvChartDE : public TForm {
    Q_OBJECT
public:
    explicit TKvChartDE(QWidget *owner = nullptr);

    TKvChartDB *fDB = nullptr;
    std::string fFileName;
    QTableWidget *NiceGrid1 = nullptr;
    TCheckBox *chkSeparateFile = nullptr;
    TButton *btnSave = nullptr, *btnClose = nullptr, *btnDB = nullptr, *btnRealtime = nullptr;
    TButton *btnFolder = nullptr, *btnReload = nullptr, *btnToExcel = nullptr, *btnFromExcel = nullptr;
    QMenu *PopupMenu1 = nullptr;

    void DoEdit(TKvChartDB *db, bool bReal, const std::string &FileName, bool &bSeparate);
    void DBNotify(QObject *sender, const std::vector<std::string> &sl);
    // The list file the check box chooses.
    std::string ListPath() const;
    void Save();
    void Reload();
    void PickFromDB();
    void BuildRealtime();
    // "ToExcel": the grid onto the sheet "KvLINES", made when missing.
    void ToExcel();
    // "From Excel": the grid from an existing sheet "KvLINES".
    void FromExcel();
    void ClearSelection();
    void DeleteRows();
    bool SelectionIsWholeRows() const;

    TKvLineRow Row(int r) const;
    void SetRow(int r, const TKvLineRow &row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReadList();
};
