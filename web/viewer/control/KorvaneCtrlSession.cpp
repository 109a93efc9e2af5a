// The control's side of the live session: opening it for the screen's server tags, applying
// the frames the link posts, the receive watchdog, and reconnecting after a lost session.
#include "web/viewer/control/KorvaneCtrl.h"

#include "platform/system/ProblemReport.h"
#include "shared/services/net/UrlUtil.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/control/ServerLink.h"
#include "web/viewer/control/ViewerStrings.h"
#include "web/viewer/model/expr/TagValueTable.h"

#include <QPointer>
#include <QWidget>

namespace {
// Runs a session as a small state machine driven by queued link events and a timer. Connecting
// derives the server address, hands the tag names to a new link and copies the ids and types it
// returns back into the tag table. Frames then fill in the current values, and a bad frame, a
// closed link or a silent one drops the link and sets the cannot-connect state. The timer leaves
// that state by connecting again after the waiting time. Each drop raises the link serial, which
// separates events of the present link from late ones.
constexpr uint16_t DefaultServerPort = 80;
} // namespace

void CKorvaneCtrl::AdoptScreenTables(std::unique_ptr<TagValueTable> serverTags,
                                     std::unique_ptr<TagValueTable> userTags) {
    // The old link goes before the tables it was opened for are replaced.
    DropLink();
    FServerTags = std::move(serverTags);
    FUserTags = std::move(userTags);
    if (FUserTags)
        for (int32_t i = 0; i < FUserTags->Count(); ++i)
            FUserTags->At(i).FIndex = i;
    if (RunMode() && FServerTags && FServerTags->Count() > 0)
        ConnectServer();
}

// The server property wins over the document name, and that over the page's location. An empty
// host is a valid outcome, which ConnectServer reports as a failed connect.
void CKorvaneCtrl::DeriveServerAddress() {
    FServerHost.clear();
    FServerPort = DefaultServerPort;
    if (!FKvWebServer.empty()) {
        size_t colon = FKvWebServer.find(':');
        FServerHost = FKvWebServer.substr(0, colon);
        // Text after the colon that gives no port from 1 to 65535 falls back to 80: "host:8080"
        // gives 8080, while "host:0" and "host:70000" both give 80.
        int port = colon == std::string::npos ? DefaultServerPort : std::atoi(FKvWebServer.c_str() + colon + 1);
        FServerPort = port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : DefaultServerPort;
        return;
    }
    // A document name may carry a browser frame name before a semicolon.
    std::string document = FFilename.substr(FFilename.find(';') == std::string::npos ? 0 : FFilename.find(';') + 1);
    std::string host;
    int port = DefaultServerPort;
    if ((TryParseHttpHostPort(document, host, port) && !host.empty()) ||
        (TryParseHttpHostPort(Site() ? Site()->Location() : std::string(), host, port) && !host.empty())) {
        FServerHost = host;
        FServerPort = static_cast<uint16_t>(port);
    }
}

TLinkPoster CKorvaneCtrl::MakePoster(uint64_t serial) {
    // The target outlives every link (the control destroys the link first), so the link's
    // threads may post to it; events of a link that is gone are dropped by its serial.
    QObject *target = FLinkTarget.get();
    return [this, target, serial](TLinkEvent event) {
        // The queued call runs in the target's thread, even if posted from there, so an event
        // raised during connecting is handled only after control returns to the event loop.
        QMetaObject::invokeMethod(
            target, [this, serial, event = std::move(event)]() mutable { OnLinkEvent(serial, std::move(event)); },
            Qt::QueuedConnection);
    };
}

std::string CKorvaneCtrl::CannotConnectText() const {
    if (!FDisconnectMessage.empty())
        return FDisconnectMessage;
    // Port 80 is left out of the text; another one is shown, as in "host:8080".
    const std::string server = FServerPort == 80 ? FServerHost : FServerHost + ":" + std::to_string(FServerPort);
    return FormatWithName(ViewerString(StrCannotConnect), server);
}

void CKorvaneCtrl::ShowCannotConnect() {
    FStatusState = StatusCannotConnect;
    // Starts the waiting time that OnSessionTimer measures, so each failed attempt waits the full
    // time again.
    FDisconnectTick = LinkTick();
    ReportProblem(
        "screen " + FFilename + ": " + CannotConnectText() +
        (FServerHost.empty() ? " (no KvWebServer is set, and the screen was not opened from a web server)" : ""));
}

bool CKorvaneCtrl::ConnectServer() {
    DropLink();
    // A screen without server tags needs no session, so this counts as success.
    if (!FServerTags || FServerTags->Count() == 0)
        return true;
    DeriveServerAddress();
    if (FServerHost.empty()) {
        // Neither the properties nor the page name a server.
        ShowCannotConnect();
        return false;
    }
    // Entry i of this list belongs to entry i of the server table; the copy back after connecting
    // relies on it.
    std::vector<TLinkTag> tags(static_cast<size_t>(FServerTags->Count()));
    for (int32_t i = 0; i < FServerTags->Count(); ++i) {
        TagValueEntry &entry = FServerTags->At(i);
        entry.FReserved = static_cast<int32_t>(FixedTextBytes);
        tags[static_cast<size_t>(i)].Name = entry.FName;
    }
    // The serial is raised before the poster is built, so that it equals the member OnLinkEvent
    // compares with.
    FLink = std::make_unique<CServerLink>(MakePoster(++FLinkSerial));
    TLinkSession session;
    session.ReconnectSeconds = FReconnectSeconds;
    session.DisconnectMessage = FDisconnectMessage;
    bool connected = FLink->ConnectWithRetry(FServerHost, FServerPort, FFilename, tags, session);
    // Taken over before the result is looked at, because the failure text and the wait before the
    // next attempt use them too.
    FReconnectSeconds = session.ReconnectSeconds;
    FDisconnectMessage = session.DisconnectMessage;
    if (!connected) {
        DropLink();
        ShowCannotConnect();
        return false;
    }
    for (int32_t i = 0; i < FServerTags->Count(); ++i) {
        TagValueEntry &entry = FServerTags->At(i);
        const TLinkTag &tag = tags[static_cast<size_t>(i)];
        // -1 marks a tag the server does not know; ApplyFrame gives such a tag the invalid number.
        entry.FIndex = tag.Id == UnknownTagId ? -1 : tag.Id;
        entry.FValueType = tag.Type;
    }
    FReadDigest = session.ReadDigest;
    FWriteDigest = session.WriteDigest;
    FServerText = FServerHost + ":" + std::to_string(FServerPort);
    if (FStatusState == StatusCannotConnect)
        FStatusState = StatusShown;
    // A digest of 0 means no password is asked for, and one accepted earlier is not asked for
    // again.
    if (FReadDigest != 0 && FReadDigest != AcceptedReadDigest())
        AskReadPassword();
    return true;
}

void CKorvaneCtrl::AskReadPassword() {
    // The screen stays hidden until the server's read password is given; Cancel only hides
    // the prompt, and the next connect asks again.
    FStatusState = StatusServerPassword;
    // An existing prompt is reused only while it belongs to the same digest.
    if (!FReadPasswordDialog || FReadPasswordDialog->Digest() != FReadDigest) {
        FReadPasswordDialog = std::make_unique<CPasswordDialog>(HasWidget() ? Widget() : nullptr, 0, FReadDigest);
        QObject::connect(FReadPasswordDialog.get(), &QDialog::finished, FLinkTarget.get(), [this](int result) {
            if (result != mrOk)
                return;
            AcceptedReadDigest() = FReadDigest;
            FStatusState = StatusShown;
            if (HasWidget())
                Widget()->update();
        });
    }
    FReadPasswordDialog->Show();
    if (HasWidget())
        Widget()->update();
}

void CKorvaneCtrl::DropLink() {
    // The serial moves on, so whatever the old link queued is dropped on arrival.
    ++FLinkSerial;
    FLink.reset();
}

void CKorvaneCtrl::OnLinkEvent(uint64_t linkSerial, TLinkEvent event) {
    if (!FLink || linkSerial != FLinkSerial)
        return;
    bool lost = event.Code == LinkEventClosed;
    if (event.Code == LinkEventRead && event.FromSocket) {
        std::string frame;
        TSocketRead read = TSocketRead::Incomplete;
        // One read event may stand for several frames, so whole frames are taken until none is
        // left. An incomplete one ends the loop without losing the session.
        while (!lost && (read = FLink->ReadSocketFrame(frame)) == TSocketRead::Complete)
            lost = !ApplyFrame(frame);
        lost = lost || read == TSocketRead::Lost;
    } else if (event.Code == LinkEventRead || event.Code == LinkEventPolled) {
        lost = !ApplyFrame(event.Frame);
    }
    if (!lost)
        return;
    DropLink();
    ShowCannotConnect();
    if (HasWidget())
        Widget()->update();
}

// False means the session is lost: the caller then drops the link.
bool CKorvaneCtrl::ApplyFrame(const std::string &frame) {
    std::vector<TFrameEntry> entries;
    if (!FServerTags || !DecodeTagFrame(frame, FLink->ProtocolFlag() == CServerLink::FixedStrings, entries))
        return false;
    for (const TFrameEntry &value : entries) {
        // The index is a position in the server table, not the server's tag id; entries beyond the
        // table are skipped and the rest of the frame still counts.
        if (value.Index >= static_cast<uint32_t>(FServerTags->Count()))
            continue;
        TagValueEntry &entry = FServerTags->At(static_cast<int32_t>(value.Index));
        if (value.IsText)
            entry.FCurrentText = value.Text;
        else
            entry.FCurrentNumber = entry.FIndex == -1 ? kInvalidNumber : value.Number;
    }
    FLink->Touch();
    AfterFrame(static_cast<int>(entries.size()));
    // Called once per frame, after all its values are stored, so listeners do not see half a
    // frame.
    if (OnValuesApplied)
        OnValuesApplied();
    return true;
}

void CKorvaneCtrl::OnSessionTimer() {
    if (FLink) {
        // A silent link is dropped here, and the return below leaves reconnecting to a later timer
        // call, once the waiting time is over.
        if (LinkTick() - FLink->LastActivity() > ReceiveTimeoutMs) {
            CServerLink::WriteLog("KvWebScreen recv Timeout\r\n");
            DropLink();
            ShowCannotConnect();
        }
        return;
    }
    // The wait is in seconds and the ticks in milliseconds: 30 becomes 30000. A negative wait
    // counts as 0, so the next timer call connects.
    if (FStatusState == StatusCannotConnect && FServerTags && FServerTags->Count() > 0 &&
        LinkTick() - FDisconnectTick >= static_cast<uint32_t>(std::max(FReconnectSeconds, 0)) * 1000u)
        ConnectServer();
}
