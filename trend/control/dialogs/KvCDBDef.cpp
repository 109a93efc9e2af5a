// The trend catalog editor.
#include "trend/control/dialogs/KvCDBDef.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/widgets/MOGridColumn.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "trend/control/data/KvChartDB.h"
#include "trend/control/dialogs/KvCatalogSheet.h"
#include "trend/control/dialogs/KvChartUtil.h"
#include "trend/control/dialogs/KvNumberText.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

enum { cName, cShow, cDisp, cMin, cMax, cUnit, cComment, cTag, cZeroP, cCount };

std::string Fixed5(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", v);
    return text;
}

// Cells that are not numbers count as 0.
double Number(const std::string &text) {
    return std::strtod(text.c_str(), nullptr);
}

bool IsTimeColumn(int ftype) {
    return ftype == kfSmallInt || ftype == kfInteger || ftype == kfFloat || ftype == kfTime || ftype == kfDateTime;
}

bool IsNumberColumn(int ftype) {
    return ftype == kfSmallInt || ftype == kfInteger || ftype == kfFloat;
}

} // namespace

TKvCDBDef::TKvCDBDef(QWidget *owner) : TForm(owner) {
    SetCaption("項目設定");
    SetBorderStyle(bsSizeable);
    Position = poOwnerFormCenter;
    SetClientSize(900, 520);
    auto *save = new TButton(this, "Button1", "保存");
    save->setGeometry(8, 6, 80, 28);
    save->OnClick = [this] { Save(); };
    auto *close = new TButton(this, "Button2", "閉じる", mrCancel);
    close->Cancel = true;
    close->setGeometry(94, 6, 80, 28);
    auto *toSheet = new TButton(this, "Button5", "ToExcel");
    toSheet->setGeometry(196, 6, 80, 28);
    toSheet->OnClick = [this] { ToExcel(); };
    auto *fromSheet = new TButton(this, "Button6", "From Excel");
    fromSheet->setGeometry(282, 6, 80, 28);
    fromSheet->OnClick = [this] { FromExcel(); };
    auto *title = new TPanel(this, "Panel1", "テーブル名");
    title->setGeometry(8, 42, 200, 24);
    ListBox1 = new TListBox(this, "ListBox1");
    ListBox1->setGeometry(8, 66, 200, 446);
    ListBox1->OnClick = [this] {
        GridToModel();
        SelectTable(ListBox1->ItemIndex());
    };
    Panel3 = new TPanel(this, "Panel3");
    Panel3->setGeometry(216, 42, 676, 40);
    Panel3->hide();
    (new TLabel(Panel3, "Label1", "ｸﾞﾙｰﾌﾟ名"))->setGeometry(6, 9, 70, 22);
    Edit1 = new TEdit(Panel3, "Edit1");
    Edit1->setGeometry(78, 8, 180, 24);
    Edit1->OnChange = [this] {
        if (selTab)
            selTab->tabDispName = Edit1->Text();
    };
    (new TLabel(Panel3, "Label2", "横軸"))->setGeometry(270, 9, 40, 22);
    ComboBox1 = new TComboBox(Panel3, "ComboBox1");
    ComboBox1->setGeometry(310, 8, 160, 24);
    ComboBox1->OnChange = [this] { TimeColumnChanged(); };
    ComboBox2 = new TComboBox(Panel3, "ComboBox2");
    ComboBox2->hide();
    ComboBox2->OnChange = [this] { TimeColumnChanged(); };
    auto *all = new TButton(Panel3, "Button3", "全選択");
    all->setGeometry(490, 6, 80, 28);
    all->OnClick = [this] { SetAll(true); };
    auto *none = new TButton(Panel3, "Button4", "全解除");
    none->setGeometry(580, 6, 80, 28);
    none->OnClick = [this] { SetAll(false); };

    MOStringGrid1 = new TMOStringGrid(this, "MOStringGrid1");
    MOStringGrid1->setGeometry(216, 88, 676, 424);
    MOStringGrid1->SetColCount(cCount);
    MOStringGrid1->SetRowCount(2);
    const char *headers[cCount] = {"DB列名", "表示", "表示名", "最小値",    "最大値",
                                   "単位",   "備考", "タグ名", "小数点位置"};
    for (int c = 0; c < cCount; ++c) {
        TMOGridColumn *column = (*MOStringGrid1->GridColumns())[c];
        column->SetCaption(headers[c]);
        MOStringGrid1->SetCells(c, 0, headers[c]);
    }
    (*MOStringGrid1->GridColumns())[cName]->SetCanEdit(false);
    (*MOStringGrid1->GridColumns())[cShow]->SetButtonStyle(cbsCheckBox);
    (*MOStringGrid1->GridColumns())[cTag]->SetButtonStyle(cbsEllipsis);
    TMOGridColumn *zerop = (*MOStringGrid1->GridColumns())[cZeroP];
    zerop->SetButtonStyle(cbsSpin);
    zerop->SpinButtonOption().MinValue = 0;
    zerop->SpinButtonOption().MaxValue = 99;
    MOStringGrid1->OnCheckCellClick = [this](QObject *, int, int, bool) { MOStringGrid1->setFocus(); };
    MOStringGrid1->OnEditButtonClick = [this](QObject *, int col, int row, std::string &text) {
        if (col == cTag)
            PickTags(row, text);
    };
}

void TKvCDBDef::PickTags(int row, std::string &text) {
    TMOStringGrid &g = *MOStringGrid1;
    std::string names = g.Cells(cTag, row);
    if (!KorCoreApiD::CoreApiPickTag(names))
        return;
    // Several names fill the rows from the edited one down, while rows remain.
    names = TrimRightBlanks(names);
    size_t at = 0;
    for (int r = row; r < g.RowCount() && at <= names.size(); ++r) {
        size_t lf = names.find('\n', at);
        std::string name = names.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (r == row)
            text = name;
        g.SetCells(cTag, r, name);
        if (lf == std::string::npos)
            break;
        at = lf + 1;
    }
}

bool TKvCDBDef::DoEdit(TKvChartDB *adb) {
    Fdb = adb;
    if (!adb || !adb->Connected())
        return false;
    // The wait cursor stays only while the database works.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool waiting = true;
    auto stopWaiting = [&waiting] {
        if (waiting)
            QApplication::restoreOverrideCursor();
        waiting = false;
    };
    try {
        if (!CatalogExists(*adb)) {
            stopWaiting();
            if (KvMessageBox("KvTRENDDEF テーブルが見つかりません。作成しますか？", "確認", MB_OKCANCEL) != IDOK)
                return false;
            CreateCatalog(*adb);
        } else {
            UpgradeCatalog(*adb);
        }
        DataList = LoadCatalogModel(*adb);
    } catch (...) {
        stopWaiting();
        throw;
    }
    stopWaiting();
    std::vector<std::string> names;
    for (const TTabList &t : DataList)
        names.push_back(t.tabName);
    ListBox1->SetItems(names);
    ShowModal();
    DataList.clear();
    selTab = nullptr;
    return false;
}

void TKvCDBDef::SelectTable(int index) {
    if (index < 0 || index >= static_cast<int>(DataList.size()))
        return;
    Panel3->show();
    selTab = nullptr; // no change events into the table while the boxes fill
    TTabList &tab = DataList[index];
    Edit1->SetText(tab.tabDispName);
    std::string first = tab.tabXCol.substr(0, tab.tabXCol.find(','));
    std::string second =
        tab.tabXCol.find(',') == std::string::npos ? "" : tab.tabXCol.substr(tab.tabXCol.find(',') + 1);
    fTimeCols = {"<表示しない>"};
    fSecondCols = {""};
    int timeIndex = -1, fallback = 0, secondIndex = 0;
    for (const TColList &c : tab.Cols) {
        if (IsTimeColumn(c.ftype)) {
            if (c.colName == first)
                timeIndex = static_cast<int>(fTimeCols.size());
            if (!fallback && (c.ftype == kfTime || c.ftype == kfDateTime))
                fallback = static_cast<int>(fTimeCols.size());
            fTimeCols.push_back(c.colName);
        }
        if (IsNumberColumn(c.ftype)) {
            if (c.colName == second)
                secondIndex = static_cast<int>(fSecondCols.size());
            fSecondCols.push_back(c.colName);
        }
    }
    ComboBox1->SetItems(fTimeCols);
    ComboBox1->SetItemIndex(timeIndex >= 0 ? timeIndex : fallback);
    ComboBox2->SetItems(fSecondCols);
    ComboBox2->SetItemIndex(secondIndex);
    TMOStringGrid &g = *MOStringGrid1;
    g.SetRowCount(std::max<int>(2, static_cast<int>(tab.Cols.size()) + 1));
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 0; c < cCount; ++c)
            g.SetCells(c, r, std::string());
    int r = 1;
    for (const TColList &c : tab.Cols) {
        g.SetCells(cName, r, c.colName);
        g.SetCells(cShow, r, c.canSelect ? "1" : "0");
        g.SetCells(cDisp, r, c.colDispName);
        g.SetCells(cMin, r, Fixed5(c.minvalue));
        g.SetCells(cMax, r, Fixed5(c.maxvalue));
        g.SetCells(cUnit, r, c.strUnit);
        g.SetCells(cComment, r, c.strComment);
        g.SetCells(cTag, r, c.tagName);
        g.SetCells(cZeroP, r, std::to_string(c.zerop));
        ++r;
    }
    selTab = &tab;
    // What the time box shows is what is saved, the proposed date-time column included.
    TimeColumnChanged();
}

void TKvCDBDef::TimeColumnChanged() {
    if (!selTab)
        return;
    int index = ComboBox1->ItemIndex();
    if (index <= 0) {
        selTab->tabXCol.clear();
        return;
    }
    selTab->tabXCol = ComboBox1->Text();
    if (ComboBox2->ItemIndex() > 0)
        selTab->tabXCol += "," + ComboBox2->Text();
}

void TKvCDBDef::GridToModel() {
    if (!selTab)
        return;
    TMOStringGrid &g = *MOStringGrid1;
    for (int r = 1; r < g.RowCount(); ++r) {
        TColList *c = selTab->Find(g.Cells(cName, r));
        if (!c)
            continue;
        c->canSelect = g.Cells(cShow, r) == "1";
        c->colDispName = g.Cells(cDisp, r);
        c->minvalue = Number(g.Cells(cMin, r));
        c->maxvalue = Number(g.Cells(cMax, r));
        c->strUnit = g.Cells(cUnit, r);
        c->strComment = g.Cells(cComment, r);
        c->tagName = g.Cells(cTag, r);
        c->zerop = static_cast<int>(std::strtol(g.Cells(cZeroP, r).c_str(), nullptr, 10));
    }
}

void TKvCDBDef::SetAll(bool on) {
    for (int r = 1; r < MOStringGrid1->RowCount(); ++r)
        if (!MOStringGrid1->Cells(cName, r).empty())
            MOStringGrid1->SetCells(cShow, r, on ? "1" : "0");
    GridToModel();
}

bool TKvCDBDef::Save() {
    GridToModel();
    if (!Fdb || !Fdb->Connected())
        return false;
    try {
        SaveCatalog(*Fdb, DataList);
        return true;
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), "ERROR", MB_OK | MB_ICONERROR);
        return false;
    }
}

void TKvCDBDef::ToExcel() {
    GridToModel();
    std::unique_ptr<TWorksheet> sheet;
    ExcelGetApplication(CatalogSheetName, true, sheet);
    if (!sheet)
        return;
    try {
        sheet->SetBlock(1, 1, CatalogToSheet(DataList));
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), "ERROR", MB_OK | MB_ICONERROR);
    }
}

void TKvCDBDef::FromExcel() {
    if (DataList.empty())
        return;
    GridToModel();
    std::unique_ptr<TWorksheet> sheet;
    ExcelGetApplication(CatalogSheetName, false, sheet);
    if (!sheet)
        return;
    // The import replaces the model whole: the grid's table is found again by its place.
    const int selected = selTab ? static_cast<int>(selTab - DataList.data()) : -1;
    try {
        CatalogFromSheet(DataList, sheet->Block(1, 1, CatalogSheetRows(DataList), CatalogSheetColumns));
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), "ERROR", MB_OK | MB_ICONERROR);
        return;
    }
    selTab = nullptr;
    if (selected >= 0)
        SelectTable(selected);
}

void ShowCatalogEditor(QWidget *owner, TKvChartDB *db) {
    TKvCDBDef editor(owner);
    editor.DoEdit(db);
}
