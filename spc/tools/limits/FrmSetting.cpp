#include "spc/tools/limits/FrmSetting.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/xml/DomHelpers.h"
#include "spc/tools/common/SpcToolProgram.h"
#include "spc/tools/limits/LineTable.h"

#include <cstdio>

namespace {

// A table list that fills itself each time it drops down.
class TTableCombo : public TComboBox {
public:
    TTableCombo(QWidget *parent, std::function<std::vector<std::string>()> list)
        : TComboBox(parent, "CbxTable", csDropDown), FList(std::move(list)) {}
    void showPopup() override {
        const std::string typed = Text();
        SetItems(FList());
        SetText(typed);
        TComboBox::showPopup();
    }

private:
    std::function<std::vector<std::string>()> FList;
};

TLabel *Label(QWidget *parent, const char *name, const char *text, int x, int y, int w = 110) {
    auto *l = new TLabel(parent, name, text);
    l->setGeometry(x, y + 3, w, 20);
    return l;
}

const char *const WidthMessage = "列幅には数値を入力してください";

} // namespace

TFrmSetting::TFrmSetting(QWidget *owner) : TForm(owner) {
    setObjectName("FrmSetting");
    SetCaption("設定");
    SetBorderStyle(bsDialog);
    resize(520, 470);
    PageControl1 = new TPageControl(this, "PageControl1");
    PageControl1->setGeometry(8, 8, 504, 414);

    TTabSheet *basic = PageControl1->AddPage("TabBasic", "基本設定");
    auto *files = new TGroupBox(basic, "GroupFiles", "ファイル設定");
    files->setGeometry(8, 8, 480, 100);
    Label(files, "LblXML", "XMLFile", 10, 26, 70);
    EdXMLFile = new TEdit(files, "EdXMLFile");
    EdXMLFile->setGeometry(80, 26, 350, 24);
    auto *browse = new TButton(files, "btnOpenXMLDlg", "...");
    browse->setGeometry(436, 26, 32, 24);
    browse->OnClick = [this] { BtnOpenXMLDlgClick(); };
    auto *open = new TButton(files, "btnOpenCChart", "工程管理図を開く");
    open->setToolTip("XMLファイルを読み込み工程管理図を表示します");
    open->setGeometry(80, 60, 160, 28);
    open->OnClick = [this] {
        try {
            BtnOpenCChartClick();
        } catch (const std::exception &e) {
            KvMessageBox(e.what(), "KorSPCLineCalc", MB_OK | MB_ICONERROR);
        }
    };
    RdGrCalcType = new TRadioGroup(basic, "RdGrCalcType", "計算方法");
    RdGrCalcType->SetItems({"管理限界係数使用", "3σ計算使用"});
    RdGrCalcType->setGeometry(8, 116, 480, 76);
    RdGrCalcType->SetItemIndex(0);

    TTabSheet *db = PageControl1->AddPage("TabDB", "DB設定");
    auto *source = new TGroupBox(db, "GroupSource", "データソース設定");
    source->setGeometry(8, 8, 480, 108);
    Label(source, "LblDSN", "DSN", 10, 22, 60);
    CbxDSN = new TComboBox(source, "CbxDSN", csDropDown);
    CbxDSN->setGeometry(80, 22, 220, 24);
    Label(source, "LblUSER", "USER", 10, 50, 60);
    EdUSER = new TEdit(source, "EdUSER");
    EdUSER->setGeometry(80, 50, 220, 24);
    Label(source, "LblPWD", "PWD", 10, 78, 60);
    EdPWD = new TEdit(source, "EdPWD");
    EdPWD->SetPasswordChar(true);
    EdPWD->setGeometry(80, 78, 220, 24);
    auto *table = new TGroupBox(db, "GroupTable", "テーブル設定");
    table->setGeometry(8, 120, 480, 60);
    Label(table, "LblTable", "保存テーブル", 10, 24, 90);
    CbxTable =
        new TTableCombo(table, [this] { return DataSource.ListTables(CbxDSN->Text(), EdUSER->Text(), EdPWD->Text()); });
    CbxTable->setGeometry(100, 24, 150, 24);
    auto *create = new TButton(table, "BtnCreateTable", "作成");
    create->setGeometry(256, 24, 50, 24);
    create->OnClick = [this] { BtnCreateTableClick(); };
    Label(table, "LblPeriod", "保存期間（日）", 314, 24, 100);
    SpEdDataperiod = new TSpinEdit(table, "SpEdDataperiod", 0, 65535);
    SpEdDataperiod->setGeometry(414, 24, 58, 24);
    auto *layout = new TGroupBox(db, "GroupLayout", "テーブル構成");
    layout->setGeometry(8, 184, 480, 196);
    RadioGroup1 = new TRadioGroup(layout, "RadioGroup1", "データ型選択");
    RadioGroup1->SetColumns(3);
    RadioGroup1->SetItems(LineDialectNames());
    RadioGroup1->setGeometry(8, 18, 260, 80);
    RadioGroup1->SetItemIndex(ldMDB);
    RadioGroup1->OnClick = [this] { FillTableTypes(RadioGroup1->ItemIndex()); };
    mgCreateTable = new TMOStringGrid(layout, "mgCreateTable");
    mgCreateTable->setGeometry(276, 18, 196, 170);
    mgCreateTable->SetColCount(2);
    mgCreateTable->SetRowCount(LineTableColumns + 1);
    mgCreateTable->SetDefaultRowHeight(20);
    mgCreateTable->SetOptions(mgCreateTable->Options() | goEditing);
    mgCreateTable->SetColWidths(0, 60);
    mgCreateTable->SetColWidths(1, 110);
    mgCreateTable->SetCells(1, 0, "データ型");
    for (int r = 0; r < LineTableColumns; ++r)
        mgCreateTable->SetCells(0, r + 1, LineTableRowLabels()[static_cast<size_t>(r)]);
    FillTableTypes(ldMDB);

    TTabSheet *disp = PageControl1->AddPage("TabDisp", "表示設定");
    auto *digits = new TGroupBox(disp, "GroupDigits", "桁数設定");
    digits->setGeometry(8, 8, 480, 56);
    Label(digits, "LblDecimal", "小数点以下の桁数", 10, 22, 130);
    SpEdlblDecimalPlace = new TSpinEdit(digits, "SpEdlblDecimalPlace", 0, 18);
    SpEdlblDecimalPlace->setGeometry(144, 22, 58, 24);
    auto *cols = new TGroupBox(disp, "GroupCols", "列設定");
    cols->setGeometry(8, 70, 480, 310);
    mgDispName = new TMOStringGrid(cols, "mgDispName");
    mgDispName->setGeometry(8, 20, 464, 282);
    mgDispName->SetColCount(4);
    mgDispName->SetRowCount(LineColumnKinds + 1);
    mgDispName->SetFixedCols(1);
    mgDispName->SetDefaultRowHeight(20);
    // A row dragged by its fixed cell moves its column to that place in the main window.
    mgDispName->SetOptions(mgDispName->Options() | goEditing | goRowMoving);
    (*mgDispName->GridColumns())[1]->SetButtonStyle(cbsCheckBox);
    const char *heads[] = {"デフォルト", "表示", "名前", "列幅"};
    const int widths[] = {140, 44, 170, 70};
    for (int c = 0; c < 4; ++c) {
        mgDispName->SetCells(c, 0, heads[c]);
        mgDispName->SetColWidths(c, widths[c]);
    }

    auto *ok = new TButton(this, "BtnOK", "OK");
    ok->SetDefault(true);
    ok->setGeometry(332, 432, 85, 28);
    ok->OnClick = [this] { SetModalResult(mrOk); };
    auto *cancel = new TButton(this, "BtnCancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(427, 432, 85, 28);

    std::vector<std::string> names = TLocalODBC::SystemDataSourceNames();
    CbxDSN->SetItems(names);
    CbxDSN->SetText("KorVozo");
    CbxTable->SetText("KP_StaticLine");
    SpEdDataperiod->OnChange = [this] {
        if (SpEdDataperiod->Value() < 0)
            SpEdDataperiod->SetValue(0);
    };
}

void TFrmSetting::FillTableTypes(int dialect) {
    const auto types = LineDialectTypes(dialect);
    for (int r = 0; r < LineTableColumns; ++r)
        mgCreateTable->SetCells(1, r + 1, types[static_cast<size_t>(r)]);
}

bool TFrmSetting::EditSettings(TDataObject &data) {
    EdXMLFile->SetText(data.XmlFile);
    RdGrCalcType->SetItemIndex(data.CalcType == 1 ? 1 : 0);
    CbxDSN->SetText(data.DB.DSN);
    EdUSER->SetText(data.DB.USER);
    EdPWD->SetText(data.DB.PWD);
    CbxTable->SetText(data.DB.TABLE);
    SpEdDataperiod->SetValue(data.DB.DATAPERIOD);
    SpEdlblDecimalPlace->SetValue(data.DecPlace);
    for (int r = 1; r <= LineColumnKinds; ++r) {
        const TColDef &c = data.Cols[static_cast<size_t>(r - 1)];
        char head[300];
        std::snprintf(head, sizeof head, "%02d:%s", c.Kind, DefaultColumnCaption(c.Kind).c_str());
        mgDispName->SetCells(0, r, head);
        mgDispName->SetCells(1, r, std::string(1, c.Visible));
        mgDispName->SetCells(2, r, c.Caption);
        mgDispName->SetCells(3, r, std::to_string(c.Width));
    }
    OnCloseQuery = [this, &data] { return ModalResult() != mrOk || TakeValues(data); };
    const bool accepted = ShowModal() == mrOk;
    OnCloseQuery = nullptr;
    return accepted;
}

bool TFrmSetting::TakeValues(TDataObject &data) {
    TColsDef cols;
    for (int r = 1; r <= LineColumnKinds; ++r) {
        int width = 0;
        if (!TryWholeInt(mgDispName->Cells(3, r), width) || width < 0) {
            KvMessageBox(WidthMessage, "設定", MB_OK | MB_ICONERROR);
            PageControl1->SetActivePageIndex(2);
            mgDispName->FocusCell(3, r);
            return false;
        }
        const std::string head = mgDispName->Cells(0, r);
        int kind = r;
        TryWholeInt(head.substr(0, head.find(':')), kind);
        const std::string visible = mgDispName->Cells(1, r);
        cols[static_cast<size_t>(r - 1)] = {kind, r, Utf8Prefix(mgDispName->Cells(2, r), LineTextLimit),
                                            visible.empty() ? '0' : visible[0], width};
    }
    data.Cols = cols;
    data.XmlFile = EdXMLFile->Text();
    data.CalcType = RdGrCalcType->ItemIndex() == 1 ? 1 : 0;
    data.DB.DSN = CbxDSN->Text();
    data.DB.USER = EdUSER->Text();
    data.DB.PWD = EdPWD->Text();
    data.DB.TABLE = CbxTable->Text();
    data.DB.DATAPERIOD = SpEdDataperiod->Value();
    data.DecPlace = SpEdlblDecimalPlace->Value();
    return true;
}

void TFrmSetting::BtnOpenXMLDlgClick() {
    TOpenDialog dialog(this);
    dialog.DefaultExt = "xml";
    dialog.Filter = "XML files (*.xml)|*.XML";
    if (dialog.Execute())
        EdXMLFile->SetText(dialog.FileName);
}

void TFrmSetting::BtnOpenCChartClick() {
    RunToolProgram({ProgramFolder + "/KspcShewhart", EdXMLFile->Text()});
}

void TFrmSetting::BtnCreateTableClick() {
    if (KvMessageBox("テーブルを作成しますか？", "設定", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    const std::string table = CbxTable->Text();
    if (std::string problem = LineTableNameProblem(table); !problem.empty()) {
        KvMessageBox(problem, "Error", MB_OK | MB_ICONERROR);
        return;
    }
    if (!DataSource.ConnectDataSource(CbxDSN->Text(), EdUSER->Text(), EdPWD->Text()))
        return;
    std::array<std::string, LineTableColumns> types;
    for (int r = 0; r < LineTableColumns; ++r)
        types[static_cast<size_t>(r)] = mgCreateTable->Cells(1, r + 1);
    auto run = [this](const std::string &sql) {
        try {
            TAbstractSQL &db = DataSource.Db();
            db.Exec(sql, 0);
            if (auto *odbc = dynamic_cast<TLocalODBC *>(&db); odbc && odbc->fbError)
                throw ESQLerror(odbc->fErrorInfo.ErrorMsg);
            db.Final();
            return true;
        } catch (const std::exception &e) {
            DataSource.Db().Final();
            KvMessageBox(std::string(e.what()) + "\r\n" + sql, "Error", MB_OK | MB_ICONERROR);
            return false;
        }
    };
    if (run(CreateLineTableStatement(table, types, DataSource.Remote())))
        KvMessageBox(table + "テーブルを作成しました", "設定", MB_OK | MB_ICONINFORMATION);
    run(CreateLineIndexStatement(table));
    DataSource.DisconnectDataSource();
}
