// TCGroup1Dialog: one control group's name, short name, point ID, icon and the two intervals
// between members when the group is started or stopped one member after another. Names and IDs
// must be unique among the other groups and the points, letter case ignored.
#pragma once

#include "building/viewer/model/UnitMas.h"
#include "platform/ui/Form.h"

#include <set>

class TEdit;
class TComboBox;
class TSpinEdit;
class TButton;

class TCGroup1Dialog : public TForm {
    Q_OBJECT
public:
    explicit TCGroup1Dialog(QWidget *owner = nullptr);

    // Edits the group in place, or with none makes a new one and hands it back in created.
    bool Execute(const TBaImageList *images, TCGroup1 *group, const TPointList &points,
                 const std::vector<std::unique_ptr<TCGroup1>> &working, std::unique_ptr<TCGroup1> &created);
    void btnOKClick();

    TEdit *EdNAME, *EdSNAME, *EdPOINTID;
    TComboBox *cbxIcon;
    TSpinEdit *SpEdDeray1, *SpEdDeray2;
    TButton *btnOK, *btnCancel;

private:
    bool InUse(const std::vector<std::string> &list, const std::string &text) const;
    void Refuse(const std::string &message, QWidget *field);

    std::vector<std::string> FIdsInUse, FNamesInUse;
};

// The ID characters a control group may use: "-", digits, "A" to "Z", "_".
bool ValidGroupIdChars(const std::string &id);
