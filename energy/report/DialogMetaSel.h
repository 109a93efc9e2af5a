// TDialogMetaSel ("選択画面"): picks the report's meters from the definition table, edits their
// captions, units and graph ranges, the stacked total's caption, unit and maxima, the cumulative
// line and the 18 compare entries.
#pragma once

#include "energy/report/EnergySettings.h"
#include "platform/com/ClientSite.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QTreeWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Energy {

// What the dialog edits.
struct TMeterSelection {
    std::vector<std::string> MeterL;
    TDateComp DateComp;
    bool Integrate = false;
    std::string Caption0, Unit0;
    std::array<double, 3> Maxs{0, 0, 0};
};

class TDialogMetaSel : public TForm {
    Q_OBJECT
public:
    explicit TDialogMetaSel(QWidget *owner = nullptr);

    // Fills the dialog from the selection and the definition table of the settings' database;
    // on OK writes the edits back and answers true. False without showing when no connection
    // can be opened, and on Cancel.
    bool DoEdit(const std::shared_ptr<TClientSite> &site, bool inWeb, const std::string &httpServer,
                const std::string &webFile, TMeterSelection &selection, const TEnergySettings &settings);
    // Hides the list items already in the grid.
    void DoSync();

    void actionAddExecute();
    void actionRemove1Execute();
    void actionRemoveALLExecute();
    bool actionAddUpdate() const;
    bool actionRemove1Update() const;
    bool actionRemoveALLUpdate() const;

    std::vector<std::string> fMeterL;
    TButton *actionAdd, *actionRemove1, *actionRemoveALL, *OKButton, *CancelButton;
    TCheckBox *CheckBox1;
    TMOStringGrid *MOGrid, *MOStringGrid1;
    QTreeWidget *EasyList0;
    TPageControl *PageControl1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillMeterRow(int row, const std::vector<std::string> &fields, const std::string &id);
    void UpdateActions();
    bool fMultiSite = false;
};

} // namespace Energy
