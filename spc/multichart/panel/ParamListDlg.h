// TParamListDlg: the dialog in which the user edits the chart list: up to twelve rows of a
// line name and its settings file, and the switch that shows the item with the newest data.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class QTableWidget;

class TParamListDlg : public TForm {
    Q_OBJECT
public:
    explicit TParamListDlg(QWidget *owner = nullptr);

    // True when confirmed; files, latest and names then hold the rows that have both texts.
    static bool Execute(QWidget *owner, std::vector<std::string> &files, bool &latest,
                        std::vector<std::string> &names);

    QTableWidget *Grid() const { return FGrid; }
    TCheckBox *LatestCheck() const { return FLatest; }
    TButton *Button1() const { return FOk; }
    // The OK button: a row with only one of its two texts keeps the dialog open with a warning.
    void Button1Click();

private:
    std::string Cell(int row, int column) const;

    QTableWidget *FGrid = nullptr;
    TCheckBox *FLatest = nullptr;
    TButton *FOk = nullptr;
};
