/*
 * Builds the settings dialog in code and moves values between its controls and a TDataObject.
 * EditSettings fills the controls and runs the dialog with a close query that calls TakeValues, so
 * OK closes it only when the grid's numbers parse. TakeValues works on a copy and assigns it at
 * the end, so a refused or cancelled dialog leaves the caller's settings untouched. Grid row r
 * holds rule entry r - 1, because row 0 is the heading.
 */
#include "spc/tools/loggerlink/FrmMDLSetting.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/xml/DomHelpers.h"
#include "spc/tools/common/SpcToolProgram.h"

#include <QFontMetrics>

#include <filesystem>

namespace {

const char *const DialogCaption = "各種設定";
const char *const RuleMessage = "Ruleには整数を入力してください";
const char *const LevelMessage = "Levelには1から3の整数を入力してください";

// Grid columns. Column 0 is the narrow one without a heading, so the values start at 1 and must
// stay in the order of heads and widths in the constructor.
enum { colRule = 1, colSub, colComment, colLevel, colExec };

// Sizes the label to its text at once, because the constructor places the neighbouring edit from
// the label's x and width.
TLabel *Label(QWidget *parent, const char *name, const char *text, int x, int y) {
    auto *l = new TLabel(parent, name, text);
    l->adjustSize();
    l->move(x, y + 3);
    return l;
}

} // namespace

TFrmMDLSetting::TFrmMDLSetting(QWidget *owner) : TForm(owner) {
    setObjectName("FrmMDLSetting");
    SetCaption(DialogCaption);
    SetBorderStyle(bsDialog);
    resize(709, 435);

    auto *chart = new TGroupBox(this, "GroupBox1", "工程管理図ファイル設定");
    chart->setGeometry(8, 6, 693, 88);
    TLabel *xml = Label(chart, "Label1", "XML File", 10, 24);
    const int editLeft = xml->x() + xml->width() + 8;
    EdXMLFile = new TEdit(chart, "EdXMLFile");
    EdXMLFile->setGeometry(editLeft, 24, 600 - editLeft, 24);
    auto *browse = new TButton(chart, "Button1", "...");
    browse->setGeometry(606, 24, 32, 24);
    browse->OnClick = [this] { Button1Click(); };
    auto *open = new TButton(chart, "btnOpenCChart", "工程管理図を開く");
    open->setToolTip("XMLファイルを読み込み工程管理図を表示します");
    open->setGeometry(editLeft, 54, QFontMetrics(open->font()).horizontalAdvance(open->text()) + 32, 28);
    // The exception is caught here so that a failed start of the chart program ends in a message
    // box and does not leave the click handler.
    open->OnClick = [this] {
        try {
            BtnOpenCChartClick();
        } catch (const std::exception &e) {
            KvMessageBox(e.what(), DialogCaption, MB_OK | MB_ICONERROR);
        }
    };

    auto *take = new TGroupBox(this, "GroupBox2", "取得設定");
    take->setGeometry(8, 98, 693, 56);
    TLabel *target = Label(take, "Label2", "対象ファイル名", 10, 22);
    EdTrigger = new TEdit(take, "EdTrigger");
    EdTrigger->setGeometry(target->x() + target->width() + 8, 22, 360, 24);
    TLabel *column = Label(take, "Label3", "データ列", EdTrigger->x() + EdTrigger->width() + 20, 22);
    SpEdDataCol = new TSpinEdit(take, "SpEdDataCol", 2, 100);
    SpEdDataCol->setGeometry(column->x() + column->width() + 8, 22, 64, 24);
    SpEdDataCol->SetValue(2);

    MOStringGrid1 = new TMOStringGrid(this, "MOStringGrid1");
    MOStringGrid1->setGeometry(8, 160, 693, 232);
    MOStringGrid1->SetColCount(6);
    MOStringGrid1->SetRowCount(meldl::RuleEntries + 1);
    MOStringGrid1->SetDefaultRowHeight(20);
    MOStringGrid1->SetOptions(MOStringGrid1->Options() | goEditing | goColSizing);
    const char *heads[] = {"", "Rule", "Sub", "Comment", "Level", "Exec"};
    const int widths[] = {10, 60, 150, 200, 60, 180};
    for (int c = 0; c < 6; ++c) {
        MOStringGrid1->SetCells(c, 0, heads[c]);
        MOStringGrid1->SetColWidths(c, widths[c]);
    }
    // The spin range set here binds the Level buttons; typed text is dealt with by the get-text
    // handler below and by TakeValues.
    TMOGridColumns &columns = *MOStringGrid1->GridColumns();
    columns[colRule]->SetButtonStyle(cbsSpin);
    columns[colLevel]->SetButtonStyle(cbsSpin);
    columns[colLevel]->SpinButtonOption().MinValue = 1;
    columns[colLevel]->SpinButtonOption().MaxValue = 3;
    columns[colExec]->SetButtonStyle(cbsEllipsis);
    MOStringGrid1->OnEditButtonClick = [this](QObject *, int col, int row, std::string &) {
        EditButtonClick(col, row);
    };
    // A level other than 1, 2 or 3 shows (and is taken) as 1.
    MOStringGrid1->fOnGetTextEvent = [](QObject *, int col, int row, std::string &text) {
        // Row 0 is exempt, or the heading "Level" would itself turn into 1.
        if (col == colLevel && row > 0 && text != "1" && text != "2" && text != "3")
            text = "1";
    };

    auto *rules = new TButton(this, "btnGetXMLRule", "ルール取得");
    rules->setGeometry(8, 400, 100, 28);
    rules->OnClick = [this] { BtnGetXMLRuleClick(); };
    auto *ok = new TButton(this, "BtnOK", "OK");
    ok->SetDefault(true);
    ok->setGeometry(526, 400, 85, 28);
    // Checks nothing itself: the close query that EditSettings installs decides whether the dialog
    // may close with this result.
    ok->OnClick = [this] { SetModalResult(mrOk); };
    auto *cancel = new TButton(this, "BtnCancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(616, 400, 85, 28);
}

bool TFrmMDLSetting::EditSettings(meldl::TDataObject &settings) {
    EdXMLFile->SetText(settings.XML);
    EdTrigger->SetText(settings.FTPFile);
    SpEdDataCol->SetValue(settings.DataCol);
    for (int r = 1; r <= meldl::RuleEntries; ++r) {
        const meldl::TRuleParam &rule = settings.Rules[static_cast<size_t>(r - 1)];
        MOStringGrid1->SetCells(colRule, r, std::to_string(rule.RULENO));
        MOStringGrid1->SetCells(colSub, r, rule.SUB);
        MOStringGrid1->SetCells(colComment, r, rule.COMMENT);
        MOStringGrid1->SetCells(colLevel, r, std::to_string(rule.LEVEL));
        MOStringGrid1->SetCells(colExec, r, rule.EXEC);
    }
    // A result other than OK may close at once. With OK, TakeValues has to succeed, and by then it
    // has already written settings, so no copying is left to do after ShowModal.
    OnCloseQuery = [this, &settings] { return ModalResult() != mrOk || TakeValues(settings); };
    const bool accepted = ShowModal() == mrOk;
    // The handler holds a reference to the caller's settings, which need not outlive this call.
    OnCloseQuery = nullptr;
    return accepted;
}

// Stops at the first bad cell, going down the rows and checking Rule before Level. Values read up
// to then are in the copy and are dropped with it.
bool TFrmMDLSetting::TakeValues(meldl::TDataObject &settings) {
    meldl::TDataObject read = settings;
    for (int r = 1; r <= meldl::RuleEntries; ++r) {
        meldl::TRuleParam &rule = read.Rules[static_cast<size_t>(r - 1)];
        if (!TryWholeInt(MOStringGrid1->Cells(colRule, r), rule.RULENO)) {
            KvMessageBox(RuleMessage, DialogCaption, MB_OK | MB_ICONERROR);
            MOStringGrid1->FocusCell(colRule, r);
            return false;
        }
        // Level is read with CellText where the other columns use Cells, so that the get-text
        // handler's replacement counts: a cell holding 7 is taken as 1.
        if (!TryWholeInt(MOStringGrid1->CellText(colLevel, r), rule.LEVEL)) {
            KvMessageBox(LevelMessage, DialogCaption, MB_OK | MB_ICONERROR);
            MOStringGrid1->FocusCell(colLevel, r);
            return false;
        }
        rule.SUB = MOStringGrid1->Cells(colSub, r);
        rule.COMMENT = MOStringGrid1->Cells(colComment, r);
        rule.EXEC = MOStringGrid1->Cells(colExec, r);
    }
    read.XML = EdXMLFile->Text();
    read.FTPFile = EdTrigger->Text();
    read.DataCol = SpEdDataCol->Value();
    // The one write to the caller's object, made after all rows have parsed.
    settings = std::move(read);
    return true;
}

void TFrmMDLSetting::Button1Click() {
    TOpenDialog dialog(this);
    dialog.DefaultExt = ".xml";
    dialog.Filter = "XML files (*.xml)|*.XML";
    if (dialog.Execute())
        EdXMLFile->SetText(dialog.FileName);
}

void TFrmMDLSetting::BtnOpenCChartClick() {
    // Passes the file name as it stands in the edit, so a chart file can be looked at before the
    // settings are accepted with OK.
    RunToolProgram({(std::filesystem::path(ProgramFolder) / "KspcShewhart").string(), EdXMLFile->Text()});
}

// Called for edit buttons of the whole grid, hence the column test. The chosen path replaces the
// cell's full text, including any arguments typed after an earlier program name.
void TFrmMDLSetting::EditButtonClick(int col, int row) {
    if (col != colExec)
        return;
    TOpenDialog dialog(this);
    dialog.DefaultExt = ".exe";
    dialog.Filter = "EXE files (*.exe)|*.EXE";
    if (dialog.Execute())
        MOStringGrid1->SetCells(colExec, row, dialog.FileName);
}

// Takes the grid's current rows as the base, lets the chart file named in the edit change them,
// and writes back the rows that differ. Level and Exec are neither read nor written, so they keep
// what the user typed.
void TFrmMDLSetting::BtnGetXMLRuleClick() {
    std::array<meldl::TRuleParam, meldl::RuleEntries> rules;
    for (int r = 1; r <= meldl::RuleEntries; ++r) {
        meldl::TRuleParam &rule = rules[static_cast<size_t>(r - 1)];
        // No message for a Rule cell that is no integer: the number serves here as a base for the
        // comparison below, and TakeValues does the checking on OK.
        TryWholeInt(MOStringGrid1->Cells(colRule, r), rule.RULENO);
        rule.SUB = MOStringGrid1->Cells(colSub, r);
        rule.COMMENT = MOStringGrid1->Cells(colComment, r);
    }
    // Taken before the chart file is read, as the measure of which rows it changed.
    const auto before = rules;
    if (!meldl::ReadRulesFromChartFile(EdXMLFile->Text(), rules))
        return;
    // Only the rows the chart names change, so a row the chart leaves keeps its typed text.
    for (int r = 1; r <= meldl::RuleEntries; ++r) {
        const meldl::TRuleParam &rule = rules[static_cast<size_t>(r - 1)];
        if (rule == before[static_cast<size_t>(r - 1)])
            continue;
        MOStringGrid1->SetCells(colRule, r, std::to_string(rule.RULENO));
        MOStringGrid1->SetCells(colSub, r, rule.SUB);
        MOStringGrid1->SetCells(colComment, r, rule.COMMENT);
    }
}
