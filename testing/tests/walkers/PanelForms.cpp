// The operator panel's forms: the keypad login, the question box of "End", a dialog window
// (with an empty document host) and the report date dialog.
#include "FormWalker.h"

#include "panel/dialogs/ConfirmBox.h"
#include "panel/dialogs/KeypadLoginDlg.h"
#include "panel/dialogs/PanelDialog.h"
#include "panel/helpers/ReportDateDialog.h"

#include <QWidget>

namespace {

// Builds the panel's dialogs with no running panel behind them and passes their makers to
// RunFormWalk. The two stub classes supply what CPanelDialog is constructed with: the view offers
// a bare window and hands out empty document hosts, while commands, document loads and close
// notices do nothing. Dialogs that take a language flag are listed twice, once for each value, so
// the texts of both languages are walked.
class TEmptyHost : public TPanelDocumentHost {
public:
    void SetParentWindow(QWidget *) override {}
    void SetWindowNumber(int number) override { FNumber = number; }
    int WindowNumber() const override { return FNumber; }
    void LoadDocument(const std::string &, const std::string &) override {}
    QWidget *Control() const override { return nullptr; }
    void DeleteControl() override {}

private:
    // Holds the last number given to SetWindowNumber, so WindowNumber reads back 0 until one is
    // set.
    int FNumber = 0;
};

class TQuietView : public TPanelDialogView {
public:
    QWidget *ViewWindow() override { return &FWindow; }
    std::unique_ptr<TPanelDocumentHost> CreateDocumentHost() override { return std::make_unique<TEmptyHost>(); }
    void RunCommand(const std::string &, const std::string &, TPanelDocumentHost *, CPanelDialog *) override {}
    void DialogClosed(CPanelDialog *) override {}

private:
    QWidget FWindow;
};

std::unique_ptr<QWidget> Confirm(bool japanese) {
    auto box = std::make_unique<CConfirmBox>(nullptr, japanese);
    box->m_strCaption = "End";
    box->m_strQuestion = japanese ? "パネルを終了しますか？" : "Close the operator panel?";
    box->Prepare(QPoint(0, 0), QRect(0, 0, 1280, 1024));
    return box;
}

} // namespace

int main(int argc, char **argv) {
    const TFormTable forms = {
        {"CKeypadLoginDlg", [] {
             auto dialog = std::make_unique<CKeypadLoginDlg>();
             dialog->Prepare("Please log in to operate the plant", nullptr, 0, 0, false);
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {"CConfirmBox", [] { return Confirm(false); }},
        {"CConfirmBox (Japanese)", [] { return Confirm(true); }},
        {"CPanelDialog", [] {
             // The view contains a QWidget, which needs a live application, so it is created on
             // the first call of this maker rather than at start-up. It is shared by later calls
             // and not deleted: it outlives the dialogs made with it, and no widget is destroyed
             // at exit after the application has gone.
             static TQuietView *view = new TQuietView; // made once the application exists
             return std::unique_ptr<QWidget>(std::make_unique<CPanelDialog>(view, nullptr));
         }},
        {"CReportDateDialog", [] { return std::unique_ptr<QWidget>(std::make_unique<CReportDateDialog>(nullptr, false)); }},
        {"CReportDateDialog (Japanese)",
         [] { return std::unique_ptr<QWidget>(std::make_unique<CReportDateDialog>(nullptr, true)); }},
    };
    return RunFormWalk(argc, argv, forms);
}
