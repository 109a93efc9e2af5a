/*
 * Shows a BA document in a form panel, docking a tree, a point list or an editor that the
 * connection supplies. Setting SRC picks the form from the file name, obtains a connection and
 * then makes sure the widget exists, because the panel is created with it. Whatever editor was
 * docked is given back before the next form goes in. Tree choices come back through OnTreeEvent
 * and leave as OnDoEvent. A connection the control opened itself is closed by the control; a
 * handed-over one is left open.
 */
#include "building/viewer/activex/KvBaViewer.h"

#include "building/viewer/activex/BaConnections.h"
#include "platform/com/ComResult.h"
#include "platform/ui/Align.h"

#include <QTimer>

#include <algorithm>
#include <string>

TKvBaViewer::TKvBaViewer() : TFormControl("KvBaViewer") {}

// The editor and the panel are given back while the connection can still be looked up; dropping an
// own connection has to come last.
TKvBaViewer::~TKvBaViewer() {
    ReleaseEditor();
    if (TBaConnection *c = Connection())
        c->Panels->ReleasePanel(FormPanel1);
    FireFormEvent("OnDestroy");
    DropOwnConnection();
}

const TMemberTable &TKvBaViewer::Members() const {
    using T = TKvBaViewer;
    // 220 is the dispatch number of SRC; the control's own methods take 217 to 219.
    static const TMemberTable table = FormMembers("IKvBaViewer", TFormInterface::Form, 220)
                                          .Method("SetConnection", 217, &T::SetConnection, {"handle"})
                                          .Method("ShowTree", 218, &T::ShowTree)
                                          .Method("ShowPoints", 219, &T::ShowPoints);
    return table;
}

const TEventTable *TKvBaViewer::EventInterface() const {
    static const TEventTable events =
        FormEvents("IKvBaViewerEvents", TFormInterface::Form)
            .Event("OnDoEvent", 209, {TParam::In("Event", TVarType::Text), TParam::In("UserDef", TVarType::Text)})
            .Event("OnFileChange", 210, {TParam::In("Path", TVarType::Text)});
    return &events;
}

QWidget *TKvBaViewer::CreateControlWidget() {
    auto *form = new TActiveFormWindow("KvBaViewer", QSize(870, 640), false);
    form->OnFormEvent = [this](const char *event) { FireFormEvent(event); };
    form->OnKeyPress = [this](std::int16_t key) { return FireKeyPress(key); };
    FormPanel1 = new TFormPanel(form, "FormPanel1");
    FormPanel1->SetCaption("BA Server に接続できません");
    QFont font = FormPanel1->font();
    font.setPixelSize(35);
    FormPanel1->setFont(font);
    SetAlign(FormPanel1, alClient);
    // Delayed to the event loop, so the container gets the widget before OnCreate fires. With form
    // as context, the timer dies with the window.
    QTimer::singleShot(0, form, [this] { FireFormEvent("OnCreate"); });
    return form;
}

TBaConnection *TKvBaViewer::Connection() const {
    return FindBaConnection(fHandle);
}

void TKvBaViewer::SetConnection(int32_t handle) {
    // Set ahead of the early return: handing over 0 to a fresh control changes no handle, yet it
    // must stop the control from opening the default server by itself.
    fHandedOver = true;
    if (handle == fHandle && !fOwnConnection)
        return;
    // These releases look up the old connection through fHandle, so the new number is stored last.
    ReleaseEditor();
    if (TBaConnection *c = Connection())
        c->Panels->ReleasePanel(FormPanel1);
    DropOwnConnection();
    fHandle = handle;
}

void TKvBaViewer::DropOwnConnection() {
    if (!fOwnConnection)
        return;
    RemoveBaConnection(fHandle);
    fHandle = 0;
    fOwnConnection = false;
}

// Reuses the open connection, so a second document does not open another. The default server is
// used just when SetConnection was not called; after a handover a dead number raises instead.
TBaConnection *TKvBaViewer::ConnectionForDocument() {
    if (TBaConnection *c = Connection())
        return c;
    if (fHandedOver && fHandle == 0)
        throw EAutomationError(E_FAIL, "KvBaViewer: no BA connection was handed over (SetConnection)");
    if (fHandedOver)
        throw EAutomationError(E_FAIL, "KvBaViewer: the BA connection " + std::to_string(fHandle) +
                                           " handed over (SetConnection) is not open");
    std::string host;
    int port = 0;
    DefaultBaHost(host, port);
    fHandle = static_cast<int32_t>(AddBaConnection(TBaLink::TMode::Raw, host, port));
    fOwnConnection = true;
    return Connection();
}

void TKvBaViewer::ShowTree() {
    TBaConnection *c = ConnectionForDocument();
    // Creates the window on first use, and with it FormPanel1, which the lines below need.
    Widget();
    ReleaseEditor();
    c->Panels->ShowTreeInPanel(FormPanel1, [this](int window, const std::string &text) { OnTreeEvent(window, text); });
}

void TKvBaViewer::ShowPoints() {
    TBaConnection *c = ConnectionForDocument();
    Widget();
    ReleaseEditor();
    c->Panels->ShowPointsInPanel(FormPanel1);
}

void TKvBaViewer::SetSRC(const std::string &path) {
    // Stored before anything can raise, so SRC reads back the requested path even when showing it
    // failed.
    fPath = path;
    // The document's file name says what to show, also when a container names it with its folder.
    const size_t slash = path.find_last_of("/\\");
    std::string upper = slash == std::string::npos ? path : path.substr(slash + 1);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    // The dot belongs to the prefix: "docs/tree.kvba" becomes "TREE.KVBA" and shows the tree,
    // while "TREES.kvba" falls through to the point list.
    if (upper.rfind("TREE.", 0) == 0)
        ShowTree();
    else if (upper.rfind("EDIT_SYSTEM.", 0) == 0)
        ShowEditor(false);
    else if (upper.rfind("EDIT_INTERLOCK.", 0) == 0)
        ShowEditor(true);
    else
        ShowPoints();
}

// Takes an editor out of the panel and leaves a tree or point list alone. An open interlock edit
// is cancelled on the way.
void TKvBaViewer::ReleaseEditor() {
    TBaConnection *c = Connection();
    TForm *form = FormPanel1 ? FormPanel1->Form() : nullptr;
    if (!c || !form || (form != c->System.get() && form != c->Interlock.get()))
        return;
    // The panels belong to the connection, not to this control's window.
    c->Interlock->CancelEdit();
    form->hide();
    // Qt deletes children with their parent window, and the connection's unique_ptr deletes the
    // form too, so it must not stay a child.
    form->setParent(nullptr);
    FormPanel1->Dock(nullptr);
}

void TKvBaViewer::ShowEditor(bool interlock) {
    TBaConnection *c = ConnectionForDocument();
    Widget();
    ReleaseEditor();
    if (!c->Master->Started())
        c->Master->Start(false);
    if (interlock) {
        // Handing the panel out again discards an edit left open.
        c->Interlock->CancelEdit();
        c->Interlock->SetCaptions();
        FormPanel1->Dock(c->Interlock.get());
    } else
        FormPanel1->Dock(c->System.get());
}

// The text reads "path;NN", then a tab and an argument, all but the path optional. "a.kda;12"
// fires ShowFile12 with UserDef "a.kda"; ";16", tab, "B" fires ShowWindow16 1 "B" with an empty
// UserDef.
void TKvBaViewer::OnTreeEvent(int window, const std::string &text) {
    if (text.empty())
        return;
    size_t tab = text.find('\t');
    std::string path = text.substr(0, tab);
    std::string argument = tab == std::string::npos ? std::string() : text.substr(tab + 1);
    std::string quoted = argument.empty() ? std::string() : " \"" + argument + "\"";
    size_t semicolon = path.find(';');
    if (semicolon != std::string::npos) {
        // Embedding a tree reports its current node again; a text with a semicolon is ignored
        // then, so showing the tree doesn't by itself switch windows.
        TBaConnection *c = Connection();
        if (c && c->Panels->ShowTreeInProgress())
            return;
        // At most two characters count, and both must be digits: "123" gives 12, while "1x" keeps
        // the window passed in.
        std::string digits = path.substr(semicolon + 1, 2);
        if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            window = std::stoi(digits);
        path.resize(semicolon);
        if (path.empty()) {
            Fire("OnDoEvent", "ShowWindow" + std::to_string(window) + " 1" + quoted, std::string());
            return;
        }
    }
    Fire("OnDoEvent", "ShowFile" + std::to_string(window) + quoted, path);
}
