/*
 * Builds the candidate box and the bottom row into the caller's form and layout and returns
 * pointers to the controls. The controls belong to their Qt parents, so the returned struct can be
 * copied or dropped freely. No columns are set and no handlers are connected here apart from the
 * buttons' modal results, so each editor does that itself.
 */
#include "building/viewer/editors/CandidateArea.h"

#include "building/viewer/editors/EditorList.h"
#include "building/viewer/editors/EditorText.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TCandidateArea AddCandidateArea(TForm &form, QVBoxLayout &layout, const std::string &addCaption) {
    TCandidateArea a{};
    a.Box = new TGroupBox(&form, "BoxCandidates", "候補");
    auto *candidates = new QVBoxLayout(a.Box);
    a.List = new TEditorList(a.Box, "ELKouho", true);
    a.List->SetSortable();
    candidates->addWidget(a.List);
    auto *buttons = new QHBoxLayout;
    a.Add = new TButton(a.Box, "btnAddPoint", addCaption);
    a.Filter = new TComboBox(a.Box, "cbxTypeFilter");
    FillKindFilter(*a.Filter);
    buttons->addWidget(a.Add);
    buttons->addWidget(a.Filter);
    buttons->addStretch(1);
    candidates->addLayout(buttons);
    // The box takes all spare height, while the bottom row added later keeps its natural size.
    layout.addWidget(a.Box, 1);

    auto *bottom = new QHBoxLayout;
    a.Mask = new TCheckBox(&form, "CheckBox1", "管理番号絞込");
    a.MaskText = new TEdit(&form, "Edit1");
    a.OK = new TButton(&form, "btnOK", "OK", mrOk);
    a.Cancel = new TButton(&form, "btnCancel", "Cancel", mrCancel);
    a.OK->SetDefault(true);
    a.Cancel->Cancel = true;
    bottom->addWidget(a.Mask);
    bottom->addWidget(a.MaskText);
    bottom->addStretch(1);
    bottom->addWidget(a.OK);
    bottom->addWidget(a.Cancel);
    layout.addLayout(bottom);
    return a;
}
