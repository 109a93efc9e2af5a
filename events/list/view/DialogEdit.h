// The record view of the event grid (単票表示): one row of the grid shown as caption and value
// pairs, with the columns the update template names editable up to their length, and 保存
// (save) writing them through the template's "/*PARAM*/" marker. It stays open beside the grid.
#pragma once

#include "platform/ui/Form.h"

#include <functional>
#include <string>
#include <vector>

class TMOStringGrid;
class TButton;

// The save action: the statement to run and the assignment list that went into it.
using TDbEditNotify = std::function<void(QObject *sender, const std::string &statement, const std::string &params)>;

class TDialogEdit : public TForm {
    Q_OBJECT
public:
    explicit TDialogEdit(QWidget *owner = nullptr);

    TMOStringGrid *MOStringGrid1;
    TButton *Button1, *Button2;

    std::vector<std::string> fsl1, fsl2, fsl3; // captions, values, database column names
    std::string fWhere;
    std::vector<int> fCanEdit; // maximum input length per row; -1 or 0 read-only
    TDbEditNotify fNotify;
    bool *fpbInEdit = nullptr;

    // Shows the rows without waiting; a window already open only comes to the front.
    void DoEdit(const std::vector<std::string> &sl1, const std::vector<std::string> &sl2,
                const std::vector<std::string> &sl3, const std::string &wh, TDbEditNotify noti, bool *pbInEdit);
    void DoCanEdit(int ACol, int ARow, bool &bCanEdit);
    void Button1Click();
    void Button2Click();
    // The statement 保存 runs for the values now in the grid.
    std::string SaveStatement() const;
    bool Editable() const { return fbEditable; }

private:
    std::string Assignments() const;
    void MOStringGrid1DrawCell(int ACol, int ARow, const TRect &rect);
    void EndEdit();
    bool fbEditable = false;
};
