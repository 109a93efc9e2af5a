// TFormInterDes: the rule table editor. It shows an interlock, demand-control or energy-saving
// rule document as a grid of up to 1000 rule rows, opens the point, condition, operation and
// level dialogs for the cells, writes the grid back as a document and exchanges it with a sheet
// of a .xls or .xlsx file. It runs modally, or embedded in the interlock panel with a callback.
#pragma once

#include "building/viewer/editors/RuleDocument.h"
#include "platform/ui/Form.h"

#include <functional>

class TMaster;
class TMOStringGrid;
class TSpeedButton;

class TFormInterDes : public TForm {
    Q_OBJECT
public:
    // Called with the stream on OK, with none on Cancel.
    using TDoneEvent = std::function<void(std::string *stream)>;

    TFormInterDes(QWidget *owner, TRuleMode mode);

    TMaster *Master = nullptr;
    TRuleMode Mode() const { return FMode; }
    void SetMode(TRuleMode mode) { FMode = mode; }

    // Without a callback: modal, true on OK with the document in the stream. With one: prepares,
    // loads and answers false; the callback ends the edit.
    bool Execute(const std::string &caption, std::string &stream, TDoneEvent done = {});

    void PrepareGrid();
    void SaveToStream(std::string &stream);
    // False (after telling the user why) when the document is refused; the grid stays as prepared.
    bool LoadFromStream(const std::string &stream);
    void OkClick();
    void CancelClick();
    void ExportToExcel();
    void ImportFromExcel();
    void ExportToFile(const std::string &fileName);
    void ImportFromFile(const std::string &fileName);
    void EditButtonClick(int col, int row, std::string &text);

    TRuleGrid Rules() const;
    void SetRules(const TRuleGrid &rules);

    TSpeedButton *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5;
    TMOStringGrid *MOStringGrid1;

private:
    TRuleMode FMode;
    std::string *FStream = nullptr;
    TDoneEvent FDone;
};
