// TOperatorPanelView: the panel view as the operator panel control runs it, with what the
// control adds to the windows: the dialog windows ("OneWindow", "OtherWindow", "ShowModal"),
// the question box of "End", the "ShowMenu" popup, data editing and reports, and the
// user-security session every command runs under (with security on, a command runs only for a
// logged-in user who holds one of the document's rights).
#pragma once

#include "panel/control/PanelReports.h"
#include "panel/dialogs/KeypadLoginDlg.h"
#include "panel/dialogs/PanelDialog.h"
#include "panel/menu/MenuPopup.h"
#include "panel/security/PanelSecurity.h"
#include "panel/view/PanelView.h"

#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class CConfirmBox;

class TOperatorPanelView : public CPanelView, public TPanelDialogView, public TPanelSecurityHost {
public:
    // loginParent: the control's window, which the keypad login covers while a login is due.
    TOperatorPanelView(TPanelSettings &settings, const TPanelServer &server, QWidget *loginParent,
                       std::string moduleFolder);
    ~TOperatorPanelView() override;

    TPanelSecurity &Session() { return *FSecurity; }
    CKeypadLoginDlg &LoginDialog() { return *FLoginDialog; }
    TPanelReports &Reports() { return FReports; }
    // At the end of every document load: the document's security settings, then the session.
    void InitSecurity();
    // The dialog window whose document host has that (negative) window number.
    CPanelDialog *DialogOf(int window) const;
    // The commands refused for want of a login or a right since the view was made.
    int RefusedCommands() const { return FRefused; }

    // How the "ShowMenu" popup runs (tests choose the entry); at the mouse when not set.
    TPopupRunner MenuRunner;

    // --- CPanelView
    void RunPanelCommand(const TCommandSource &source, const std::string &command,
                         const std::string &parameter) override;
    // --- TPanelCommandTarget
    bool SourceBlocked(const TCommandSource &source) override;
    void LoadDocument(int window, const std::string &path, const std::string &rename,
                      const std::string &caption) override;
    void PrintWindow(int window) override;
    void ClosePopup(int window) override;
    bool Confirm(const std::string &title, const std::string &question) override;
    void RequestExit(int code) override;
    std::optional<std::pair<std::string, std::string>> ShowMenu(const TCommandSource &source,
                                                                const std::string &menuFile) override;
    void OpenPopup(const TCommandSource &source, const std::string &command, const std::string &parameter) override;
    void EditData(const TCommandSource &source, const std::string &parameter) override;
    bool HasSecuritySession() override;
    void LogOff() override;
    bool PrepareProgram(std::string &parameter) override;
    void StartProgram(const std::vector<std::string> &argv) override;

    // --- TPanelDialogView
    QWidget *ViewWindow() override { return this; }
    std::unique_ptr<TPanelDocumentHost> CreateDocumentHost() override;
    void RunCommand(const std::string &command, const std::string &argument, TPanelDocumentHost *issuing,
                    CPanelDialog *issuingDialog) override;
    void DialogClosed(CPanelDialog *dialog) override;

    // --- TPanelSecurityHost
    void ShowPanelView(bool show) override;
    bool InWebBrowser() const override;
    std::string ServerHost() const override;
    uint16_t ServerPort() const override;
    void TrimHistories() override;
    void RunPanelCommand(const std::string &command, const std::string &parameter) override;
    int VisibleTopLevelWindows() const override;

private:
    TPanelDocumentHost *HostOf(const TCommandSource &source) const;
    std::string Location() const;

    TPanelSettings &FPanelSettings;
    const TPanelServer &FServer;
    TPanelReports FReports;
    QPointer<CKeypadLoginDlg> FLoginDialog;
    std::unique_ptr<TPanelSecurity> FSecurity;
    // The panel windows' hosts as the dialog windows see them (the opener of "OneWindow").
    std::array<std::unique_ptr<TPanelDocumentHost>, PanelWindowCount> FWindowHosts;
    std::vector<QPointer<CConfirmBox>> FOpenBoxes;
    CPanelDialog *FIssuingDialog = nullptr;
    int FRefused = 0;
};
