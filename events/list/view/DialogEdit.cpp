// The record view: a two-column grid of captions and values; row entries "E<length>:<column>"
// mark the editable rows and the database columns their values are written to.
#include "events/list/view/DialogEdit.h"

#include "events/list/grid/GridText.h"
#include "events/list/view/SqlLiteral.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Shows one record as caption and value rows and turns the edited values into a statement. DoEdit
// splits the row entries into input lengths and column names, which then steer the edit check, the
// cell colours and the assignment list. Saving reads the values from the grid itself, hands the
// finished statement to the callback and closes the window. The caller's in-edit flag is cleared
// through a stored pointer, so that flag must live as long as the window can still be closed.
constexpr int ColumnNameMax = 99;
constexpr TColor ReadOnlyColor = 13158600; // light grey

} // namespace

TDialogEdit::TDialogEdit(QWidget *owner) : TForm(owner) {
    setObjectName("DialogEdit");
    SetCaption("単票表示");
    SetFormStyle(fsStayOnTop);
    Position = poOwnerFormCenter;
    SetClientSize(407, 484);
    MOStringGrid1 = new TMOStringGrid(this, "MOStringGrid1");
    MOStringGrid1->SetDefaultRowHeight(20);
    MOStringGrid1->SetColCount(2);
    // The cells are painted by the handler below, which needs the row's edit state for its
    // background.
    MOStringGrid1->DefaultDrawing = false;
    MOStringGrid1->OnDrawCell = [this](QObject *, int ACol, int ARow, TRect rect, TGridDrawState) {
        MOStringGrid1DrawCell(ACol, ARow, rect);
    };
    MOStringGrid1->fOnCanEdit = [this](TMOStringGrid *, int ACol, int ARow, bool &bCanEdit) {
        DoCanEdit(ACol, ARow, bCanEdit);
    };
    Button1 = new TButton(this, "Button1", "保存");
    Button2 = new TButton(this, "Button2", "閉じる");
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MOStringGrid1, 1);
    layout->addLayout(bar);
    OnClose = [this](TCloseAction &) { EndEdit(); };
}

void TDialogEdit::DoEdit(const std::vector<std::string> &sl1, const std::vector<std::string> &sl2,
                         const std::vector<std::string> &sl3, const std::string &wh, TDbEditNotify noti,
                         bool *pbInEdit) {
    fpbInEdit = pbInEdit;
    if (isVisible()) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        // The rows, statement and callback of the earlier call stay in force while the window is
        // open.
        return;
    }
    fsl1 = sl1;
    fsl2 = sl2;
    fsl3 = sl3;
    // Both lists are brought to the number of captions so that one index fits all three: a missing
    // value shows as empty, a missing entry makes the row read-only.
    fsl2.resize(fsl1.size());
    fsl3.resize(fsl1.size());
    fCanEdit.assign(fsl1.size(), -1);
    fbEditable = false;
    MOStringGrid1->SetColCount(2);
    MOStringGrid1->SetRowCount(static_cast<int>(fsl1.size()) + 1);
    MOStringGrid1->SetColWidths(0, 80);
    MOStringGrid1->SetColWidths(1, 1000);
    for (size_t i = 0; i < fsl1.size(); ++i) {
        std::string &entry = fsl3[i];
        const size_t colon = entry.find(':');
        // The entry "E20:Kv_NOTE" gives length 20 and column Kv_NOTE. The colon is looked for
        // first, so entry[0] is read only when the entry is not empty.
        if (colon != std::string::npos && entry[0] == 'E') {
            int length = -1;
            if (!TryTextToInt(entry.substr(1, colon - 1), length))
                length = 0;
            // A length that could not be read is 0, which keeps the row read-only in the grid,
            // while its column name still takes part in the assignments.
            fCanEdit[i] = length;
            entry = entry.substr(colon + 1, ColumnNameMax);
            fbEditable = true;
        } else {
            // An empty name is what makes Assignments pass over this row.
            entry.clear();
        }
        const int row = static_cast<int>(i) + 1;
        MOStringGrid1->SetCells(0, row, " " + fsl1[i]);
        MOStringGrid1->SetCells(1, row, fsl2[i]);
    }
    fWhere = wh;
    fNotify = std::move(noti);
    // Saving needs a statement and at least one marked row. A statement that begins with "--", an
    // SQL comment, also keeps the button off.
    Button1->setEnabled(!fWhere.empty() && fbEditable && fWhere.rfind("--", 0) != 0);
    Show();
}

void TDialogEdit::DoCanEdit(int ACol, int ARow, bool &bCanEdit) {
    // Grid row 0 is the header, so data index 0 is row 1. For the header this wraps to a huge
    // number, which the row and size checks reject.
    const size_t i = static_cast<size_t>(ARow - 1);
    bCanEdit = ACol == 1 && ARow >= 1 && i < fCanEdit.size() && fCanEdit[i] > 0;
    // The limit belongs to the column editor, which all rows share, so it is set anew for the row
    // about to be edited.
    if (bCanEdit && MOStringGrid1->GridColumns()->Count() > 1)
        MOStringGrid1->GridColumns()->GetItems(1)->fMaxLength = fCanEdit[i];
}

void TDialogEdit::MOStringGrid1DrawCell(int ACol, int ARow, const TRect &rect) {
    TCanvas &c = *MOStringGrid1->Canvas();
    const TBrush brush = c.Brush;
    const size_t i = static_cast<size_t>(ARow - 1);
    if (ARow > 0) {
        c.Brush.Color = i < fCanEdit.size() && fCanEdit[i] > 0 && ACol == 1 ? clWhite : ReadOnlyColor;
        c.Brush.Style = bsSolid;
        c.FillRect(rect);
    }
    c.SetBkMode(bkTransparent);
    TRect r = InflateRect(rect, -2, -2);
    c.DrawText(MOStringGrid1->Cells(ACol, ARow), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    c.Brush = brush;
}

std::string TDialogEdit::Assignments() const {
    std::string params;
    for (size_t i = 0; i < fsl3.size(); ++i) {
        if (fsl3[i].empty())
            continue;
        if (!params.empty())
            params += ",";
        // Two marked rows give a list such as Kv_ACK='1',Kv_NOTE='abc', whether or not the user
        // changed them.
        params += fsl3[i] + "='" + DoubleQuotes(MOStringGrid1->Cells(1, static_cast<int>(i) + 1)) + "'";
    }
    return params;
}

std::string TDialogEdit::SaveStatement() const {
    const std::string params = Assignments();
    std::string statement = fWhere;
    const size_t at = statement.find("/*PARAM*/");
    // 9 is the length of the marker. Only its first occurrence is replaced, and a statement
    // without one is returned as it stands.
    if (at != std::string::npos)
        statement.replace(at, 9, params);
    return statement;
}

void TDialogEdit::Button1Click() {
    const std::string params = Assignments();
    const std::string statement = SaveStatement();
    // Called before closing, while the dialog is still in its editing state.
    if (fNotify)
        fNotify(this, statement, params);
    Close();
    EndEdit();
}

void TDialogEdit::Button2Click() {
    Close();
    EndEdit();
}

void TDialogEdit::EndEdit() {
    if (fpbInEdit)
        *fpbInEdit = false;
}
