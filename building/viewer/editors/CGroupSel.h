// TCGroupSelDialog: picks a set of control groups by their IDs, for instance the groups a
// schedule of another control operates. The choice comes and goes as IDs joined by commas.
#pragma once

#include "building/viewer/editors/EditorList.h"
#include "building/viewer/model/UnitMas.h"
#include "platform/ui/Form.h"

class TButton;

class TCGroupSelDialog : public TForm {
    Q_OBJECT
public:
    explicit TCGroupSelDialog(QWidget *owner = nullptr);

    bool Execute(const std::string &caption, const std::string &choice,
                 const std::vector<std::unique_ptr<TCGroup1>> &groups, std::string &result);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void HideSelected();

    TEditorList *EasyListview1, *EasyListview2;
    TButton *Button1, *Button2, *Button3, *Button4;

private:
    const TCGroup1 *Known(const std::string &id) const;
    void UpdateButtons();

    const std::vector<std::unique_ptr<TCGroup1>> *FGroups = nullptr;
};

