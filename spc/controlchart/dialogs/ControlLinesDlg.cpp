/*
 * Lets the user swap a chart's current control lines with four saved sets. ControlLinesSet fills
 * the grid and the three fields, and then Take and Save copy text between the fields and the
 * chosen row without touching the history. Confirm, run by OK, turns that text back into numbers
 * and times and keeps the result in FHistory and FValues, from which ControlLinesSet updates the
 * caller. A time of 0 in a record, or an empty time cell in the grid, marks an unused slot.
 */
#include "spc/controlchart/dialogs/ControlLinesDlg.h"

#include "spc/controlchart/dialogs/DialogCells.h"

#include "platform/system/DateTime.h"
#include "platform/system/DateTimeLabel.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"

#include <QHeaderView>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char *ShownTime = "yy/mm/dd hh:mm:ss";
enum { ColMarker, ColLcl, ColCl, ColUcl, ColTime };

// The time as the grid shows it, two-digit years taken within fifty years of now.
bool ReadShownTime(const std::string &text, TDateTime &value) {
    // Only one or two digits before the first slash count as a short year; other text, such as a
    // four-digit year, is converted as it stands. This test also ensures that stoi below gets
    // nothing but digits.
    size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash > 2 ||
        text.find_first_not_of("0123456789") < slash)
        return TryTextToDateTime(text, value);
    int year = std::stoi(text.substr(0, slash));
    int now = DecodeDateTime(Now()).Year;
    // The year is placed in the hundred years starting fifty years before now. If now is 2024,
    // base is 1974 and its century 1900: 74 becomes 1974, while 73 gives 1973, which is below base
    // and becomes 2073.
    int base = now - 50;
    year += base / 100 * 100;
    if (year < base)
        year += 100;
    return TryTextToDateTime(std::to_string(year) + text.substr(slash), value);
}

} // namespace

TControlLinesDlg::TControlLinesDlg(QWidget *owner) : TForm(owner) {
    setObjectName("ControlLinesDlg");
    SetCaption("管理線選択画面");
    SetBorderStyle(bsDialog);
    resize(420, 280);
    auto *current = new TGroupBox(this, "GroupBox1", "設定値");
    current->setGeometry(8, 8, 404, 60);
    // The table holds the addresses of the member pointers, so the loop can both create the edits
    // and store them in the class. The fields are read-only; Take is how the user changes them.
    struct {
        const char *Label, *Name;
        TEdit **Field;
    } fields[] = {{"LCL", "Edit3", &FLcl}, {"CL", "Edit1", &FCl}, {"UCL", "Edit2", &FUcl}};
    int x = 8;
    for (auto &f : fields) {
        (new TLabel(current, std::string("Lb") + f.Name, f.Label))->setGeometry(x, 26, 34, 20);
        *f.Field = new TEdit(current, f.Name);
        (*f.Field)->setReadOnly(true);
        (*f.Field)->setGeometry(x + 36, 24, 90, 24);
        x += 132;
    }
    FGrid = new QTableWidget(4, 5, this);
    FGrid->setObjectName("StringGrid1");
    FGrid->setHorizontalHeaderLabels({"", "LCL", "CL", "UCL", "登録日"});
    FGrid->verticalHeader()->hide();
    const int widths[] = {20, 80, 80, 80, 120};
    for (int c = 0; c < 5; ++c)
        FGrid->setColumnWidth(c, widths[c]);
    FGrid->setGeometry(8, 76, 404, 150);
    // Qt counts rows from 0, but FRow keeps 0 for the header, so the clicked row is shifted by
    // one.
    connect(FGrid, &QTableWidget::cellClicked, this, [this](int row, int) { ChooseRow(row + 1); });
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { ChooseRow(0); });

    auto *take = new TButton(this, "BtnRead", "読込み");
    take->setGeometry(8, 240, 80, 28);
    take->OnClick = [this] { Take(); };
    auto *save = new TButton(this, "BtnSave", "保存");
    save->setGeometry(94, 240, 80, 28);
    save->OnClick = [this] { Save(); };
    auto *ok = new TButton(this, "OK", "OK");
    ok->setGeometry(236, 240, 85, 28);
    ok->SetDefault(true);
    ok->OnClick = [this] {
        if (Confirm())
            SetModalResult(mrOk);
    };
    auto *cancel = new TButton(this, "Cancel", "CANCEL", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(327, 240, 85, 28);
}

// Clears the four markers before setting the new one, so that at most one row is marked. Row 0
// leaves none marked, and Save and Take then do nothing.
void TControlLinesDlg::ChooseRow(int row) {
    for (int r = 0; r < 4; ++r)
        SetFixedCell(FGrid, r, ColMarker, "");
    FRow = row;
    if (FRow >= 1)
        SetFixedCell(FGrid, FRow - 1, ColMarker, ">>");
}

void TControlLinesDlg::Save() {
    if (FRow == 0)
        return;
    SetFixedCell(FGrid, FRow - 1, ColLcl, FLcl->Text());
    SetFixedCell(FGrid, FRow - 1, ColCl, FCl->Text());
    SetFixedCell(FGrid, FRow - 1, ColUcl, FUcl->Text());
    // The time stamp is what makes the row count as filled: Confirm skips rows without one.
    SetFixedCell(FGrid, FRow - 1, ColTime, FormatDateTimeLabel(ShownTime, Now()));
}

void TControlLinesDlg::Take() {
    if (FRow == 0)
        return;
    const int r = FRow - 1;
    // A set is taken whole or not at all, so an empty or half-filled row leaves the current values
    // alone.
    if (CellText(FGrid, r, ColLcl).empty() || CellText(FGrid, r, ColCl).empty() || CellText(FGrid, r, ColUcl).empty())
        return;
    FCl->SetText(CellText(FGrid, r, ColCl));
    FUcl->SetText(CellText(FGrid, r, ColUcl));
    FLcl->SetText(CellText(FGrid, r, ColLcl));
}

bool TControlLinesDlg::Confirm() {
    // Everything is read before anything is kept, so a value that does not read changes nothing.
    TControlValHistory history = FHistory;
    for (int r = 0; r < 4; ++r) {
        const std::string time = CellText(FGrid, r, ColTime);
        if (time.empty())
            continue;
        TControlValRec rec;
        std::string bad;
        if (!TryTextToFloat(CellText(FGrid, r, ColLcl), rec.lcl))
            bad = CellText(FGrid, r, ColLcl);
        else if (!TryTextToFloat(CellText(FGrid, r, ColCl), rec.cl))
            bad = CellText(FGrid, r, ColCl);
        else if (!TryTextToFloat(CellText(FGrid, r, ColUcl), rec.ucl))
            bad = CellText(FGrid, r, ColUcl);
        else if (!ReadShownTime(time, rec.time))
            bad = time;
        // A time that reads as 0 is refused as well, since a record stored with it would count as
        // an empty slot.
        if (!bad.empty() || rec.time == 0) {
            KvMessageBox("'" + (bad.empty() ? time : bad) + "' is not a valid value", Caption(), MB_OK | MB_ICONERROR);
            return false;
        }
        history[static_cast<size_t>(r)] = rec;
    }
    double values[3];
    for (int i = 0; i < 3; ++i) {
        // The order cl, ucl, lcl is the one FValues uses when ControlLinesSet hands the results
        // out.
        TEdit *field = i == 0 ? FCl : i == 1 ? FUcl : FLcl;
        if (!TryTextToFloat(field->Text(), values[i])) {
            KvMessageBox("'" + field->Text() + "' is not a valid value", Caption(), MB_OK | MB_ICONERROR);
            return false;
        }
    }
    FHistory = std::move(history);
    std::copy(values, values + 3, FValues);
    return true;
}

bool TControlLinesDlg::ControlLinesSet(double &cl, double &ucl, double &lcl, int, TControlValHistory &history) {
    FHistory = history;
    // Padding makes the four slots addressable. A longer history is not cut, and its entries
    // beyond the fourth pass through unchanged.
    if (FHistory.size() < KControlValEntries)
        FHistory.resize(KControlValEntries);
    ChooseRow(1);
    for (int r = 0; r < 4; ++r) {
        const TControlValRec &rec = FHistory[static_cast<size_t>(r)];
        if (rec.time == 0)
            continue;
        SetFixedCell(FGrid, r, ColLcl, GeneralText(rec.lcl));
        SetFixedCell(FGrid, r, ColCl, GeneralText(rec.cl));
        SetFixedCell(FGrid, r, ColUcl, GeneralText(rec.ucl));
        SetFixedCell(FGrid, r, ColTime, FormatDateTimeLabel(ShownTime, rec.time));
    }
    FCl->SetText(GeneralText(cl));
    FUcl->SetText(GeneralText(ucl));
    FLcl->SetText(GeneralText(lcl));
    if (ShowModal() != mrOk)
        return false;
    // Slots the dialog left empty keep their place in a shorter history.
    size_t used = history.size();
    for (size_t i = 0; i < FHistory.size(); ++i)
        if (FHistory[i].time != 0)
            used = std::max(used, i + 1);
    FHistory.resize(used);
    history = FHistory;
    cl = FValues[0];
    ucl = FValues[1];
    lcl = FValues[2];
    return true;
}
