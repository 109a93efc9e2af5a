/*
 * Lists running totals per point and resets them through Master. Each row holds the index of its
 * record in the caller's list, and filtering, resetting and updating all find the record through
 * that index. The list must therefore keep its order and stay alive while the dialog is in use.
 * Filtering only hides rows and never removes them.
 */
#include "building/viewer/editors/IntegrationDialog.h"

#include "building/viewer/editors/EditorText.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order has to match the captions set in the constructor. The sort setup counts on columns 5
// to 8 being numbers, and the reset writes to columns 5 and 7.
std::vector<std::string> RowTexts(const TINTEG2 &t) {
    std::string kind;
    KindName(t.Kind, kind);
    return {t.Name,
            t.ShortName,
            t.PointId,
            t.Place,
            kind,
            TotalsCountText(t.RunCount),
            TotalsLimitText(t.RunCountLimit),
            TotalsCountText(t.RunHours),
            TotalsLimitText(t.RunHoursLimit)};
}

} // namespace

TIntegrationDialog::TIntegrationDialog(QWidget *owner) : TForm(owner) {
    SetCaption("積算情報ダイアログ");
    Position = poOwnerFormCenter;
    auto *layout = new QVBoxLayout(this);
    ELIntegration = new TEditorList(this, "ELIntegration", true);
    ELIntegration->SetColumns({"名前", "略称", "ポイントID", "位置", "種別", "運転回数", "運転回数警告値",
                               "運転時間[h]", "運転時間警告値[h]"});
    ELIntegration->SetSortable({5, 6, 7, 8});
    ELIntegration->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    QAction *n1 = menu->addAction("積算値をリセットする");
    n1->setObjectName("N1");
    connect(n1, &QAction::triggered, this, [this] { btnIntegResetClick(); });
    connect(ELIntegration, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(ELIntegration->viewport()->mapToGlobal(at)); });
    layout->addWidget(ELIntegration, 1);
    auto *filters = new QHBoxLayout;
    cbxTypeFilter = new TComboBox(this, "cbxTypeFilter");
    chkSearch = new TCheckBox(this, "chkSearch", "管理番号絞込");
    edtSearch = new TEdit(this, "edtSearch");
    btnIntegReset = new TButton(this, "btnIntegReset", "積算値リセット");
    filters->addWidget(cbxTypeFilter);
    filters->addWidget(chkSearch);
    filters->addWidget(edtSearch);
    filters->addStretch(1);
    filters->addWidget(btnIntegReset);
    layout->addLayout(filters);
    auto *bottom = new QHBoxLayout;
    btnClose = new TButton(this, "btnClose", "Close", mrCancel);
    btnClose->Cancel = true;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
    SetClientSize(763, 540);
    FillKindFilter(*cbxTypeFilter);
    cbxTypeFilter->OnChange = [this] { ApplyFilter(); };
    chkSearch->OnClick = [this] { ApplyFilter(); };
    // Typing unticks the mask box, so a new text takes effect when the user ticks the box again.
    edtSearch->OnChange = [this] { chkSearch->SetChecked(false); };
    btnIntegReset->OnClick = [this] { btnIntegResetClick(); };
}

bool TIntegrationDialog::Execute(std::vector<std::unique_ptr<TINTEG2>> &totals) {
    FTotals = &totals;
    // Rows from an earlier run hold indexes into the previous list. They have to be gone before
    // ApplyFilter can read them through the new FTotals.
    ELIntegration->clear();
    FillKindFilter(*cbxTypeFilter);
    // Sorting comes before the rows are made because each row stores its index in the sorted list.
    // Points with equal IDs keep their order.
    std::stable_sort(totals.begin(), totals.end(),
                     [](const auto &a, const auto &b) { return a->PointId < b->PointId; });
    for (size_t i = 0; i < totals.size(); ++i)
        ELIntegration->AddRow(RowTexts(*totals[i]), int(i));
    ApplyFilter();
    return FormShowModalNested(this) == mrOk;
}

void TIntegrationDialog::ApplyFilter() {
    if (!FTotals)
        return;
    const int kind = cbxTypeFilter->ItemIndex();
    // A ticked box with an empty text filters nothing.
    const bool masked = chkSearch->Checked() && !edtSearch->Text().empty();
    for (int i = 0; i < ELIntegration->RowCount(); ++i) {
        QTreeWidgetItem *row = ELIntegration->Row(i);
        const TINTEG2 &t = *(*FTotals)[size_t(TEditorList::Record(row))];
        // Entry 0 lets all kinds pass, and the others are one above the kind: with entry 4 chosen,
        // only rows of kind 3 stay.
        const bool hide =
            (kind > 0 && int(t.Kind) != kind - 1) || (masked && !IdMatchesMask(t.PointId, edtSearch->Text()));
        row->setHidden(hide);
        // Dropping the selection keeps a reset from reaching points the user can no longer see.
        if (hide)
            row->setSelected(false);
    }
}

void TIntegrationDialog::btnIntegResetClick() {
    // In the order the user selected them.
    std::vector<QTreeWidgetItem *> rows;
    for (QTreeWidgetItem *row : ELIntegration->selectedItems())
        if (!row->isHidden())
            rows.push_back(row);
    // Without a Master nothing is asked and nothing is reset, so the caller has to set it first.
    if (rows.empty() || !Master || !FTotals)
        return;
    if (KvMessageBox("積算値をリセットしてもよろしいですか？\r\n対象件数 : " + std::to_string(rows.size()), Caption(),
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::vector<std::string> ids;
    for (QTreeWidgetItem *row : rows)
        ids.push_back((*FTotals)[size_t(TEditorList::Record(row))]->PointId);
    // The server goes first. If it throws, the message is shown and both records and rows keep
    // their old values, so the list does not show a reset that failed.
    try {
        Master->ResetTotals(ids);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
        return;
    }
    // The loop holds items and not row numbers, since writing a "0" may re-sort the view when it
    // is ordered by that column. Only count and hours are cleared; the warning values stay.
    for (QTreeWidgetItem *row : rows) {
        TINTEG2 &t = *(*FTotals)[size_t(TEditorList::Record(row))];
        t.RunCount = 0;
        t.RunHours = 0;
        row->setText(5, "0");
        row->setText(7, "0");
    }
}
