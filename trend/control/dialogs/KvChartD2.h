// TKvChartD2: the pen selection dialog over a database. In column mode the pens take value
// columns offered by the trend catalog KvTRENDDEF; in SQL mode the user writes select
// statements (or has TDBTableSet write them) and every result column becomes a pen of the
// group "***SQL***" with the statement as its table.
#pragma once

#include "platform/ui/Form.h"
#include "shared/services/widgets/Grids.h"
#include "trend/control/chart/KvSeriesAttributes.h"

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TButton;
class TCheckBox;
class TKvChartDB;
class TMemo;
class TPageControl;
class TTabSheet;

// The candidate grid: whole rows, with a block of selected rows (shift extends it) that the
// take command copies in order. The remark column takes the rest of the width, so that the
// data columns behind it (widths 0) stay out of sight.
class TKvCandidateGrid : public TStringGrid {
    Q_OBJECT
public:
    explicit TKvCandidateGrid(QWidget *parent, const std::string &name);
    int SelTop() const { return fSelTop; }
    int SelBottom() const { return fSelBottom; }
    // Makes top the current row and top..bottom the selected block.
    void SelectRows(int top, int bottom);

protected:
    bool SelectCell(int ACol, int ARow) override;
    void DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) override;
    void KeyDown(int &key, TShiftState shift) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ExtendTo(int row);
    int fAnchor = 1, fSelTop = 1, fSelBottom = 1;
    bool fExtending = false;
};

class TKvChartD2 : public TForm {
    Q_OBJECT
public:
    explicit TKvChartD2(QWidget *owner = nullptr);

    // True when confirmed; only then are the pens, the direct SQL text and the SQL mode flag
    // written back. Without a catalog "項目設定を行ってください" is shown and the answer is false.
    bool DOSelect(TKvChartDB &db, TSerAttrs &ser, std::string &sDirectSQL, bool &bDirectSQL);

    // Column mode: ">" takes the selected candidates from the current pen row on, "<" removes
    // the current pen row, "<<" removes all.
    void AddSelected();
    void RemoveRow();
    void RemoveAll();
    // A tree node was selected: its candidate row, or the block of its group.
    void SelectTreeNode(QTreeWidgetItem *node);
    // SQL mode: "表・列選択" appends a statement written by TDBTableSet; ">>" takes the columns
    // of every statement of the memo.
    void ChooseTableAndColumns();
    void TakeMemoColumns();
    // The result columns of one statement into the pen rows from row on (row moves along).
    void TakeColumns(const std::string &statement, int &row);
    // Applies the SQL input check box to the pages.
    void ApplyMode();

    TPageControl *PageControl1;
    TTabSheet *TabSheet1, *TabSheet2; // "COLUMN", "SQL"
    QTreeWidget *TreeView1a;
    TKvCandidateGrid *SrcGrid;
    TButton *Button3, *Button4, *Button5; // ">", "<", "<<"
    TMemo *Memo1;
    TButton *Button6, *Button7; // "表・列選択", ">>"
    TStringGrid *SGrid;         // a TMOStringGrid (CreatePenSelectGrid)
    TCheckBox *CheckBox1;
    TButton *Button1, *Button2; // OK, Cancel

    TSerAttrs *m_pSer = nullptr;
    TKvChartDB *FDb = nullptr;

private:
    bool LoadCandidates(bool haveZerop);
    void BuildTree();
    void FillPens();
    void Button1Click();
    bool NumbersValid();
    void Confirm(std::string &sDirectSQL, bool &bDirectSQL);
    void ClearPenRow(int row);
    std::vector<std::string> MemoLines() const;
};
