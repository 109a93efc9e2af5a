// TFrmDataRegMain ("ZIRiduZadedir"): the data registration program's main form: the master values
// of a sample, its time, batch, measured values and comments, the run-rule check by the embedded
// control chart and the registration of the row in the SPC data table.
#pragma once

#include "platform/com/AutoPtr.h"
#include "spc/tools/registration/IntakeData.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <string>

class QAction;
class QDateTimeEdit;
class TComboBox;
class TEdit;
class TKSPCCChartX;
class TLabel;
class TOpenFileHistories;
class TPageControl;
class TMOStringGrid;

class TFrmDataRegMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmDataRegMain(std::string programFolder, QWidget *parent = nullptr);
    ~TFrmDataRegMain() override;

    TIntakeSettings Settings = DefaultIntakeSettings();
    std::string FileName;
    bool BatchKey = false; // the chart is keyed by batch (its settings document's LotType)
    std::function<TDateTime()> Clock;
    // Port of the remote SQLite server for a DSN beginning with "*".
    int RemotePort = 3778;

    void InitDocument();
    // False with the message naming the file when it is missing or damaged; the form then keeps
    // what it showed.
    bool LoadSettings(const std::string &path);
    // False with the message naming the file and the cause when it cannot be written.
    bool SaveSettings(const std::string &path);
    void ApplySettings();
    // 0 check only, 1 with the chart's alarm outputs; the rule numbers go to Edit1 and Edit2.
    void RunRuleCheck(int mode);
    // The row in the data table; false after the failure's message.
    bool RegisterData();
    void ClearInputs();
    void Button2Click();
    std::vector<std::string> ListDistinct(const std::string &column, const std::string &table);
    TIntakeEntry Entry() const;
    void Setting1Execute();

    TKSPCCChartX &Chart() { return *FChart; }
    QAction *Action(const std::string &name) const;
    std::array<TComboBox *, IntakeMasters> MasterBoxes{};
    std::array<TLabel *, IntakeMasters> MasterLabels{};
    std::array<TLabel *, IntakeColumns> ColumnLabels{};
    std::array<TEdit *, 10> DataEdits{};
    std::array<TEdit *, 2> CmtEdits{};
    TComboBox *CbxLOT = nullptr;
    QDateTimeEdit *DateTimePicker1 = nullptr;
    TEdit *Edit1 = nullptr, *Edit2 = nullptr;
    TPageControl *PageControl1 = nullptr;
    // The page "複数入力", kept hidden: its grid only offers the master values in columns 1 to 5.
    TMOStringGrid *StringGrid1 = nullptr;
    TOpenFileHistories *OpenFileHistories1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QAction *MakeAction(const std::string &name, const std::string &caption, std::function<void()> run);
    void Guarded(const std::function<void()> &command);
    void SetCaption();
    void FileSave(bool ask);

    std::string FProgramFolder;
    TAutoPtr<TKSPCCChartX> FChart;
    QWidget *FNowButton = nullptr;
    std::map<std::string, QAction *> FActions;
};

// The chart settings document's batch key: the Boolean text of "LotType" under the root's
// children, current when it has none; nothing when the document does not read.
std::optional<bool> ChartBatchKey(const std::string &chartFile, bool current);
