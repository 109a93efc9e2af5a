/*
 * Edits one rule document as a grid, with the mode deciding the columns and the document name.
 * Execute lays out the grid and loads the caller's text into it; OK writes the grid back to that
 * same text. The form ends in one of two ways: as a modal dialog with a result, or, if a done
 * event was given, by calling that event. TRuleGrid is the form in which rules pass between the
 * grid, the document text and the Excel sheet.
 */
#include "building/viewer/editors/InterDes.h"

#include "building/viewer/model/UnitMas.h"
#include "building/viewer/operation/DialogLaunchers.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const char SheetFilter[] = "Excel ブック (*.xlsx)|*.xlsx|Excel 97-2003 ブック (*.xls)|*.xls";

} // namespace

TFormInterDes::TFormInterDes(QWidget *owner, TRuleMode mode) : TForm(owner), FMode(mode) {
    auto *layout = new QVBoxLayout(this);
    auto *band = new QHBoxLayout;
    SpeedButton2 = new TSpeedButton(this, "SpeedButton2", "OK");
    SpeedButton3 = new TSpeedButton(this, "SpeedButton3", "Cancel");
    SpeedButton4 = new TSpeedButton(this, "SpeedButton4", "ToExcel");
    SpeedButton5 = new TSpeedButton(this, "SpeedButton5", "FromExcel");
    for (TSpeedButton *b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5})
        band->addWidget(b);
    band->addStretch(1);
    layout->addLayout(band);
    MOStringGrid1 = new TMOStringGrid(this, "MOStringGrid1");
    MOStringGrid1->SetOptions(MOStringGrid1->Options() | goEditing | goColSizing | goRowMoving);
    MOStringGrid1->SetGridStyle(mgsStriped);
    MOStringGrid1->SetFixAutoNum(true);
    layout->addWidget(MOStringGrid1, 1);
    SetClientSize(870, 600);
    SpeedButton2->OnClick = [this] { OkClick(); };
    SpeedButton3->OnClick = [this] { CancelClick(); };
    SpeedButton4->OnClick = [this] { ExportToExcel(); };
    SpeedButton5->OnClick = [this] { ImportFromExcel(); };
    MOStringGrid1->OnEditButtonClick = [this](QObject *, int col, int row, std::string &text) {
        EditButtonClick(col, row, text);
    };
    PrepareGrid();
}

// Grid column 0 and row 0 are the fixed headings, so rule column c is grid column c + 1 and rule
// row r is grid row r + 1. Rules, SetRules and EditButtonClick all use this shift.
void TFormInterDes::PrepareGrid() {
    const auto &columns = RuleColumns(FMode);
    TMOStringGrid &g = *MOStringGrid1;
    g.SetColCount(int(columns.size()) + 1);
    g.SetRowCount(RuleRowCount + 1);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    const int h = QFontMetrics(g.font()).height();
    // One and a half text lines plus 4 pixels: a font height of 16 gives 28.
    g.SetDefaultRowHeight(h * 3 / 2 + 4);
    g.SetColWidths(0, 64);
    (*g.GridColumns())[0]->SetCaption("");
    for (size_t c = 0; c < columns.size(); ++c) {
        TMOGridColumn *column = (*g.GridColumns())[int(c) + 1];
        column->SetCaption(columns[c].Caption);
        switch (columns[c].Kind) {
        case rkCheck:
            column->SetButtonStyle(cbsCheckBox);
            break;
        case rkEllipsis:
            column->SetButtonStyle(cbsEllipsis);
            break;
        case rkTiming:
            column->SetButtonStyle(cbsDropList);
            column->SetListStrings(std::vector<std::string>(RuleTimings.begin(), RuleTimings.end()));
            break;
        case rkText:
            column->SetButtonStyle(cbsSimple);
            break;
        }
        // Wide enough for the caption.
        const int caption = QFontMetrics(g.font()).horizontalAdvance(QString::fromStdString(columns[c].Caption)) + 16;
        // The larger width wins: a column set to 60 whose caption needs 70 + 16 = 86 becomes 86
        // wide.
        g.SetColWidths(int(c) + 1, std::max(columns[c].Width, caption));
    }
    // Loading a fresh rule grid overwrites what an earlier use of the form left in the cells.
    SetRules(TRuleGrid(FMode));
}

// Reads the cells as they stand now, so edits not yet confirmed with OK are included, also for an
// export.
TRuleGrid TFormInterDes::Rules() const {
    TRuleGrid rules(FMode);
    for (int r = 1; r <= RuleRowCount; ++r)
        for (size_t c = 0; c < rules.Cells[size_t(r - 1)].size(); ++c)
            rules.Cells[size_t(r - 1)][c] = MOStringGrid1->Cells(int(c) + 1, r);
    return rules;
}

void TFormInterDes::SetRules(const TRuleGrid &rules) {
    for (int r = 1; r <= RuleRowCount; ++r)
        for (size_t c = 0; c < rules.Cells[size_t(r - 1)].size(); ++c)
            MOStringGrid1->SetCells(int(c) + 1, r, rules.Cells[size_t(r - 1)][c]);
}

// The address of stream is kept for OkClick. When a done event is given the call returns before
// the user has finished, so the string has to outlive it.
bool TFormInterDes::Execute(const std::string &caption, std::string &stream, TDoneEvent done) {
    FDone = std::move(done);
    FStream = &stream;
    PrepareGrid();
    // The caption is set before loading because the error box in LoadFromStream uses it as its
    // title.
    SetCaption(caption);
    if (!stream.empty())
        LoadFromStream(stream);
    // With a done event the form is not shown here, and false does not mean cancelled. The outcome
    // arrives later through the event.
    if (FDone)
        return false;
    return FormShowModalNested(this) == mrOk;
}

// The text is read into a separate rule grid and shown only once all of it has loaded. A document
// that fails halfway leaves the cells as they were and gives a message and false.
bool TFormInterDes::LoadFromStream(const std::string &stream) {
    TRuleGrid rules(FMode);
    try {
        LoadRuleDocument(rules, stream);
    } catch (const ERuleDocument &e) {
        KvMessageBox("The " + RuleDocumentName(FMode) + " document from the BA server was not loaded: " + e.what(),
                     Caption(), MB_OK | MB_ICONERROR);
        return false;
    }
    SetRules(rules);
    return true;
}

void TFormInterDes::SaveToStream(std::string &stream) {
    stream = SaveRuleDocument(Rules());
}

void TFormInterDes::OkClick() {
    if (!FStream)
        return;
    // The text is saved before the event or the modal result, so whoever is told finds the new
    // rules already in the string.
    SaveToStream(*FStream);
    if (FDone)
        FDone(FStream);
    else
        SetModalResult(mrOk);
}

void TFormInterDes::CancelClick() {
    // A null pointer tells the receiver that the user cancelled; the caller's string has not been
    // touched.
    if (FDone)
        FDone(nullptr);
    else
        SetModalResult(mrCancel);
}

void TFormInterDes::EditButtonClick(int col, int row, std::string &text) {
    // Heading cells and columns outside the rule columns have no editor. The column check also
    // protects the index col - 1 below.
    if (!Master || row < 1)
        return;
    const auto &columns = RuleColumns(FMode);
    if (col < 1 || size_t(col) > columns.size())
        return;
    const std::string &attribute = columns[size_t(col - 1)].Attribute;
    const bool demand = FMode == rmDemand;
    std::string edited;
    int16_t result = 0;
    // The column's attribute name picks the dialog. "Item" opens the operation dialog in interlock
    // mode, so that test has to come before the general "Item" one. The operation dialog also gets
    // the text of grid column 4 in the same row, so moving rule columns in that mode would hand it
    // another cell. Level columns are matched by how the name begins, so "Level1" and "Level2"
    // both count.
    if (attribute == "Terms")
        result = ShowInterlockSelDialog(*Master, this, "条件設定ダイアログ", text, edited, demand);
    else if (attribute == "Point" || attribute == "StatusPoint")
        result = ShowPointSelDialog(*Master, this, true, "対象管理点設定ダイアログ", text, edited);
    else if (attribute == "Item" && FMode == rmInterlock)
        result = ShowOperationDialog(*Master, this, "設定ダイアログ", MOStringGrid1->Cells(4, row), text, edited);
    else if (attribute == "Item")
        result = ShowUnitInterlockDialog(*Master, this, "省エネ設定ダイアログ", text, edited, false);
    else if (attribute.rfind("Level", 0) == 0)
        result = ShowUnitInterlockDialog(*Master, this, "デマンド設定ダイアログ", text, edited, true);
    // Only -1 means the dialog was accepted. Any other result, including the initial 0 when no
    // attribute matched, leaves the cell text alone.
    if (result == -1)
        text = edited;
}

void TFormInterDes::ExportToFile(const std::string &fileName) {
    TWaitCursor wait;
    try {
        ExportRuleSheet(fileName, Rules());
    } catch (const ERuleDocument &e) {
        KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
    }
}

void TFormInterDes::ImportFromFile(const std::string &fileName) {
    TWaitCursor wait;
    TRuleGrid rules(FMode);
    try {
        // A missing sheet is reported as a warning and a failed read as an error. Either way the
        // grid is left alone, since the rules are read into a separate object first.
        if (!ImportRuleSheet(fileName, rules)) {
            KvMessageBox(fileName + " has no sheet named " + RuleDocumentName(FMode) + "; the rules stay as they are.",
                         Caption(), MB_OK | MB_ICONWARNING);
            return;
        }
    } catch (const ERuleDocument &e) {
        KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
        return;
    }
    // The imported rules replace the whole grid but reach the caller's text only with OK, so
    // Cancel still drops them.
    SetRules(rules);
}

void TFormInterDes::ExportToExcel() {
    TSaveDialog dialog(this);
    dialog.Filter = SheetFilter;
    dialog.DefaultExt = "xlsx";
    // The suggested name comes from the same document name that the import looks for as the sheet
    // name.
    dialog.FileName = RuleDocumentName(FMode) + ".xlsx";
    if (dialog.Execute())
        ExportToFile(dialog.FileName);
}

void TFormInterDes::ImportFromExcel() {
    TOpenDialog dialog(this);
    dialog.Filter = SheetFilter;
    // The flag is added to the options the dialog already has instead of replacing them.
    dialog.Options |= ofFileMustExist;
    if (dialog.Execute())
        ImportFromFile(dialog.FileName);
}
