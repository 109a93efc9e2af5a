// TParamListDlg: the dialog in which the user edits the chart list: up to twelve rows of a
// line name and its settings file, and the switch that shows the item with the newest data.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TMOStringGrid;

class TParamListDlg : public TForm {
    Q_OBJECT
public:
    explicit TParamListDlg(QWidget *owner = nullptr);

    // True when confirmed; files, latest and names then hold the rows that have both texts.
    static bool Execute(QWidget *owner, std::vector<std::string> &files, bool &latest,
                        std::vector<std::string> &names);

    TMOStringGrid *Grid() const { return FGrid; }
    TCheckBox *LatestCheck() const { return FLatest; }
    TButton *Button1() const { return FOk; }
    // The OK button: a row with only one of its two texts keeps the dialog open with a warning.
    void Button1Click();
    // The ellipsis of a file cell: an XML file chosen in the open dialog replaces str.
    void SetOpenDlg(int col, int row, std::string &str);

private:
    std::string Cell(int row, int column) const;

    TMOStringGrid *FGrid = nullptr;
    TCheckBox *FLatest = nullptr;
    TButton *FOk = nullptr;
};
