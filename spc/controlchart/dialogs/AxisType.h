// TAxisType ("Korvaneタグ設定"): the Korvane tags that feed the chart live, which are data and
// which accessory columns, the reference tag, the reading mode and the scan period.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <QTableWidget>

#include <string>

struct TKvParams {
    bool flg = false;     // lot axis
    int AccCnt = 0;       // accessory tags
    int r_typ = 0;        // reading mode 0..4
    int btag = 0;         // row of the reference tag, 0 for none
    int uid = 3;          // server user
    std::string tags;     // names, each followed by CR LF
    std::string d_typ;    // per tag "0", "1" data or "2" accessory, joined by ","
    std::string pwd;      // that user's password
    int ScanInterval = 0; // seconds 0..10
    int si = 0;
    bool xx = false;
};

class TAxisType : public TForm {
    Q_OBJECT
public:
    explicit TAxisType(QWidget *owner = nullptr);
    bool AxisType(TKvParams &params);

    // "タグ選択": the core API's tag picker on the names of the grid.
    void PickTags();
    void SelectAll();
    void ClearAll();
    QTableWidget *Grid() const { return FGrid; }

private:
    void SetNames(const std::vector<std::string> &names);
    void CheckClicked(int row, int column);
    void CountAccessories();
    bool Confirm();
    bool Checked(int row, int column) const;
    void SetChecked(int row, int column, bool checked);

    bool Fxx = false;
    bool FBusy = false;
    TRadioGroup *FAxis;
    TSpinEdit *FAccessories, *FScan;
    TComboBox *FMode, *FUser;
    TEdit *FPassword;
    QTableWidget *FGrid;
};
