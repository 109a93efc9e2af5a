// The panel's dialog windows: a document in a top-level window of its own, opened by the
// commands "OneWindow" (one per issuing window), "OtherWindow" (a new one each time) and
// "ShowModal" (returns when closed). Each window hosts its document through a document host of
// its own; the commands it raises run through the panel with that host as the issuing window.
#pragma once

#include "panel/dialogs/DialogCommand.h"
#include "panel/menu/MenuCommandSink.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class CPanelDialog;

// What a dialog window needs of a document host.
class TPanelDocumentHost {
public:
    virtual ~TPanelDocumentHost() = default;
    virtual void SetParentWindow(QWidget *parent) = 0;
    virtual void SetWindowNumber(int number) = 0;
    virtual int WindowNumber() const = 0;
    virtual void LoadDocument(const std::string &path, const std::string &rename) = 0;
    // The hosted control's window, null when none is loaded.
    virtual QWidget *Control() const = 0;
    virtual void DeleteControl() = 0;
};

// What a dialog window needs of the panel view.
class TPanelDialogView {
public:
    virtual ~TPanelDialogView() = default;
    virtual QWidget *ViewWindow() = 0;
    virtual std::unique_ptr<TPanelDocumentHost> CreateDocumentHost() = 0;
    // The panel's command interpreter.
    virtual void RunCommand(const std::string &command, const std::string &argument, TPanelDocumentHost *issuing,
                            CPanelDialog *issuingDialog) = 0;
    // Posted after the window has closed; the view takes it off its list and deletes it.
    virtual void DialogClosed(CPanelDialog *dialog) = 0;

    std::vector<CPanelDialog *> m_dialogs;     // every open dialog window
    std::vector<CPanelDialog *> m_modalWindows; // the "ShowModal" windows running now
};

class CPanelDialog : public QDialog, public TMenuCommandSink {
    Q_OBJECT
public:
    // Control identifiers and events of hosted controls that raise panel commands.
    static constexpr int ScreenControlId = 32768, EventListId = 32770;
    static constexpr int MouseClickDispId = 1, OnDoEventDispId = 211;

    CPanelDialog(TPanelDialogView *view, QWidget *parent);
    ~CPanelDialog() override;

    TPanelDocumentHost *m_pHost() const { return FHost.get(); }
    const TDialogCommand &Request() const { return FRequest; }
    bool m_bModal = false;
    bool m_bShown = false;
    TPanelDocumentHost *m_pOpener = nullptr;

    // Loads the document, places the window and applies caption and option (initialisation).
    void Initialise();
    // An event of the hosted control: (number, command, argument) for the screen control's
    // MouseClick, (command, argument) for the event list's OnDoEvent.
    void HostedEvent(int controlId, int dispId, const std::vector<std::string> &arguments);
    void RunMenuCommand(const std::string &command, const std::string &argument) override;
    bool CloseBoxGreyed() const { return FNoClose; }

    // The next window number a dialog window's host gets: -1, -2, ... for the process.
    static int NextWindowNumber();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend int OpenDialogWindow(TPanelDialogView &, TPanelDocumentHost *, const std::string &, const std::string &,
                                CPanelDialog *);
    void FitControl();

    TPanelDialogView *m_pView;
    std::unique_ptr<TPanelDocumentHost> FHost;
    TDialogCommand FRequest;
    bool FNoClose = false;
    bool FClosing = false; // a close this window asked for itself (Escape)
    bool FClosed = false;
};

// 1 when the command was one of the three (the window was opened or brought to the front), 0
// otherwise without side effects.
int OpenDialogWindow(TPanelDialogView &view, TPanelDocumentHost *issuingHost, const std::string &command,
                     const std::string &argument, CPanelDialog *issuingDialog);
