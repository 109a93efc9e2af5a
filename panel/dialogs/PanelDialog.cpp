// The panel's dialog windows.
#include "panel/dialogs/PanelDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

int s_nWindowNumber = -1;

// The empty template: 470 x 385 dialog units of the panel's 9-point font.
QSize TemplateSize(const QWidget &window) {
    const QFontMetrics metrics(window.font());
    const int unitX = metrics.averageCharWidth(), unitY = metrics.height();
    return QSize(470 * unitX / 4, 385 * unitY / 8);
}

} // namespace

int CPanelDialog::NextWindowNumber() {
    return s_nWindowNumber--;
}

CPanelDialog::CPanelDialog(TPanelDialogView *view, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      m_pView(view), FHost(view->CreateDocumentHost()) {
    setSizeGripEnabled(true);
    resize(TemplateSize(*this));
    FHost->SetParentWindow(this);
    FHost->SetWindowNumber(NextWindowNumber());
    m_bShown = true;
}

CPanelDialog::~CPanelDialog() {
    if (FHost && FHost->Control())
        FHost->DeleteControl();
}

void CPanelDialog::Initialise() {
    FHost->LoadDocument(FRequest.Path, FRequest.Rename);
    if (FRequest.X >= 0 || FRequest.Width > 10) {
        if (FRequest.Width > 10)
            resize(FRequest.Width, FRequest.Height > 0 ? FRequest.Height : height());
        if (FRequest.X >= 0)
            move(FRequest.X, FRequest.Y);
        raise();
    }
    if (!FRequest.Caption.empty())
        setWindowTitle(QString::fromStdString(FRequest.Caption));
    if (FRequest.Option == "NC") {
        FNoClose = true;
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    FitControl();
}

void CPanelDialog::FitControl() {
    if (QWidget *control = FHost ? FHost->Control() : nullptr)
        control->setGeometry(rect());
}

void CPanelDialog::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    FitControl();
}

void CPanelDialog::moveEvent(QMoveEvent *event) {
    m_bShown = true;
    QDialog::moveEvent(event);
}

void CPanelDialog::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter belongs to the hosted control and never closes the window.
        event->accept();
        return;
    case Qt::Key_Escape:
        if (m_bModal) {
            reject(); // the modal run ends with Cancel; the close steps do not run
            return;
        }
        FClosing = true;
        QTimer::singleShot(0, this, [this] { close(); });
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CPanelDialog::closeEvent(QCloseEvent *event) {
    // With the close box greyed only the window's own Escape closes it.
    if (FNoClose && !FClosing) {
        event->ignore();
        return;
    }
    FClosing = false;
    if (FClosed) {
        event->accept();
        return;
    }
    FClosed = true;
    if (FHost && FHost->Control())
        FHost->DeleteControl();
    QDialog::closeEvent(event);
    if (m_bModal)
        reject();
    TPanelDialogView *view = m_pView;
    QTimer::singleShot(0, view->ViewWindow(), [view, self = this] { view->DialogClosed(self); });
}

void CPanelDialog::HostedEvent(int controlId, int dispId, const std::vector<std::string> &arguments) {
    if (controlId == ScreenControlId && dispId == MouseClickDispId && arguments.size() >= 3)
        m_pView->RunCommand(arguments[1], arguments[2], FHost.get(), this);
    else if (controlId == EventListId && dispId == OnDoEventDispId && arguments.size() >= 2)
        m_pView->RunCommand(arguments[0], arguments[1], FHost.get(), nullptr);
}

void CPanelDialog::RunMenuCommand(const std::string &command, const std::string &argument) {
    m_pView->RunCommand(command, argument, FHost.get(), nullptr);
}

int OpenDialogWindow(TPanelDialogView &view, TPanelDocumentHost *issuingHost, const std::string &command,
                     const std::string &argument, CPanelDialog *issuingDialog) {
    TDialogCommand request = ParseDialogCommand(command, argument);
    if (request.Kind == TDialogKind::None)
        return 0;
    if (request.Kind == TDialogKind::OneWindow && issuingHost)
        for (CPanelDialog *open : view.m_dialogs)
            if (open->m_pOpener == issuingHost) {
                open->raise();
                open->activateWindow();
                return 1;
            }

    QWidget *parent = request.Kind == TDialogKind::ShowModal && issuingDialog ? issuingDialog : view.ViewWindow();
    auto *dialog = new CPanelDialog(&view, parent);
    dialog->FRequest = std::move(request);
    view.m_dialogs.push_back(dialog);

    if (dialog->FRequest.Kind != TDialogKind::ShowModal) {
        dialog->m_bModal = false;
        if (dialog->FRequest.Kind == TDialogKind::OneWindow)
            dialog->m_pOpener = issuingHost;
        dialog->Initialise();
        dialog->show();
        return 1;
    }
    dialog->m_bModal = true;
    view.m_modalWindows.push_back(dialog);
    const size_t index = view.m_modalWindows.size() - 1;
    dialog->Initialise();
    dialog->exec();
    if (index < view.m_modalWindows.size())
        view.m_modalWindows.erase(view.m_modalWindows.begin() + static_cast<long>(index));
    return 1;
}
