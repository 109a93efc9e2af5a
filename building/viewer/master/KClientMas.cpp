/*
 * Keeps the client's points, groups, trees, screens and settings in step with the server. Start
 * loads the model through Refresh, and Subscribe then opens the push channel and applies the first
 * states, which need the points to be there already. Pushed bytes pass through Dispatch, which
 * cuts them into messages and hands point changes to ApplyPointStates; change counts, cached
 * summaries and views follow. FState steers the timers through first connection, loss and
 * reconnection, while Editing holds back reloads during a dialog.
 */
#include "building/viewer/master/KClientMas.h"

#include "building/viewer/link/BaMessages.h"
#include "building/viewer/model/GroupDocuments.h"
#include "platform/registry/Registry.h"
#include "platform/system/DebugLog.h"
#include "platform/system/MessageBox.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int ReconnectMs = 10000;
constexpr int WatchdogMs = 10000;
// The watchdog looks every 10 seconds, so silence is noticed after 60 to about 70 seconds.
constexpr int64_t SilenceLimitMs = 60000;
const char *const ViewStyleKey = "\\Software\\Ryx\\Korvane\\BA";

// Empty columns are kept, so column numbers stay fixed: a line with two tabs in a row has an empty
// column between them, and an empty line gives one empty column.
std::vector<std::string> SplitTabs(const std::string &line) {
    std::vector<std::string> columns;
    size_t start = 0;
    for (;;) {
        size_t end = line.find('\t', start);
        columns.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return columns;
        start = end + 1;
    }
}

int ScreenTypeOf(const std::string &file) {
    size_t dot = file.rfind('.');
    std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    // toupper is undefined for negative values, so each character passes as unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (ext == ".KDA")
        return 1;
    if (ext == ".KDT")
        return 2;
    if (ext == ".KGR")
        return 3;
    if (ext == ".KEV")
        return 4;
    if (ext == ".KSC2")
        return 5;
    return 0;
}

} // namespace

// A missing key, a missing value or an error gives style 5.
int ReadViewStyle() {
    try {
        TRegistry registry(THive::HKCU);
        int style = 5;
        if (registry.OpenKeyReadOnly(ViewStyleKey) && registry.TryReadInteger("ViewStyle", style))
            return style;
    } catch (const std::exception &) {
    }
    return 5;
}

void WriteViewStyle(int style) {
    try {
        TRegistry registry(THive::HKCU);
        if (registry.OpenKey(ViewStyleKey, true))
            registry.WriteInteger("ViewStyle", style);
    } catch (const std::exception &) {
    }
}

TKClientMas::TKClientMas(TBaLink::TMode mode, std::string host, int port) : FLink(mode, std::move(host), port) {
    LeftButtonDown = [] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; };
}

// The style is saved only after a successful start, because ViewStyle is not read from the
// registry before that. The views go before the model they show, and the message handler is
// removed before the push channel closes so that closing can't call back into Dispatch.
TKClientMas::~TKClientMas() {
    if (FStarted)
        WriteViewStyle(ViewStyle);
    FViews.reset();
    delete FMenu;
    FSocketWindow.OnSyncMessage = nullptr;
    FLink.ClosePush(FSocketWindow);
    FSocketWindow.FreeSockets();
}

// Milliseconds from a steady clock, so setting the system time does not upset the silence check.
// Clock, when set, replaces it.
int64_t TKClientMas::Now() const {
    if (Clock)
        return Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string TKClientMas::Request(const std::string &message, bool openPush) {
    return FLink.Request(message, FSocketWindow, openPush);
}

std::string TKClientMas::RequestCode(int32_t code, bool openPush) {
    return Request(BaFrame(code), openPush);
}

void TKClientMas::EnsureTimers() {
    // The three timers are created together, so the first one speaks for all. Returning here also
    // keeps FState from falling back to Connecting on later calls.
    if (FReconnectTimer)
        return;
    FReconnectTimer = new QTimer(&FSocketWindow);
    FReconnectTimer->setInterval(ReconnectMs);
    QObject::connect(FReconnectTimer, &QTimer::timeout, &FSocketWindow, [this] { OnReconnectTimer(); });
    FWatchdogTimer = new QTimer(&FSocketWindow);
    FWatchdogTimer->setInterval(WatchdogMs);
    QObject::connect(FWatchdogTimer, &QTimer::timeout, &FSocketWindow, [this] { OnWatchdogTimer(); });
    FRefreshTimer = new QTimer(&FSocketWindow);
    FRefreshTimer->setInterval(1000);
    QObject::connect(FRefreshTimer, &QTimer::timeout, &FSocketWindow, [this] { OnRefreshTimer(); });
    FState = Connecting;
}

// Drawing and menu calls use Start(false) whenever the master has not started. While a first
// connection is pending they return at once, so the server is not asked again on each repaint;
// only the reconnect timer passes retry.
void TKClientMas::Start(bool retry) {
    if (FState == Connecting && !retry)
        return;
    EnsureTimers();
    try {
        Refresh(true);
        Subscribe();
    } catch (const std::exception &e) {
        DebugTrace(std::string("BA connection to ") + FLink.Host() + " failed: " + e.what());
        // FState stays Connecting, so OnReconnectTimer calls Start(true) after 10 seconds.
        FReconnectTimer->start();
        return;
    }
    FState = Connected;
    FReconnectTimer->stop();
    FWatchdogTimer->start();
    // What follows is done once in the life of the master.
    if (FStarted)
        return;
    MakeIndicators();
    ViewStyle = ReadViewStyle();
    FStarted = true;
    if (FViews)
        FViews->Started();
}

void TKClientMas::Refresh(bool withIcons) {
    // KindIcons doubles as the sign that the icons are loaded, so they are fetched once.
    if (withIcons && !KindIcons)
        FetchIcons();
    FetchControlGroups();
    FetchManagementGroups();
    FetchPoints();
    FetchUserTree();
    FetchScreenList();
    LoadServerConfig();
}

// Replaces the point objects, so targets taken before the call must not be used afterwards. The
// views are told last, when the new points already have their states.
void TKClientMas::Reload() {
    Refresh(false);
    Subscribe();
    if (FViews)
        FViews->Rebuilt();
}

// Both icon sets are read into locals first. If the second request throws, the members are
// unchanged, KindIcons stays null and the next Refresh(true) tries again.
void TKClientMas::FetchIcons() {
    std::string small = RequestCode(BaCode::Icons24);
    TBaIconLists lists24 = BuildIconLists(small, 24);
    auto kinds = std::make_unique<TBaImageList>(BuildKindIcons(small));
    TBaIconLists lists60 = BuildIconLists(RequestCode(BaCode::Icons60), 60);
    KindIcons = std::move(kinds);
    FIcons24 = std::move(lists24);
    FIcons60 = std::move(lists60);
}

void TKClientMas::FetchControlGroups() {
    LoadControlGroups(ControlGroups, RequestCode(BaCode::ControlGroups));
    // The id index refers to the group objects just replaced, so it is rebuilt at once.
    SortGroupsById();
}

void TKClientMas::FetchManagementGroups() {
    LoadManagementGroups(ManagementRoot, RequestCode(BaCode::ManagementGroups));
}

void TKClientMas::FetchUserTree() {
    LoadManagementGroups(UserTreeRoot, RequestCode(BaCode::UserTree));
}

// The new points have no current states until ApplyPointStates has run; Subscribe or
// DirectOperation sees to that.
void TKClientMas::FetchPoints() {
    FPoints = ReadPointList(RequestCode(BaCode::PointList));
}

// Reads one screen per line from tab-separated columns. Lines with fewer than nine columns or an
// empty first column are skipped but still counted in i, so Kind follows the line number, modulo
// 256.
void TKClientMas::FetchScreenList() {
    std::string text = RequestCode(BaCode::ScreenList);
    ScreenList.clear();
    size_t pos = 0;
    for (int i = 0; pos < text.size(); ++i) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        // A carriage return with line feed counts as one break and steps over two characters;
        // either one alone steps over one.
        pos = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        std::vector<std::string> c = SplitTabs(line);
        if (c.size() <= 8 || c[0].empty())
            continue;
        auto s = std::make_unique<TPointInfo1>();
        s->Name = c[0];
        s->ShortName = c[4];
        s->PointId = c[5];
        s->Place = c[7];
        s->IconNo = 0;
        // Takes the leading digits only, so "12A" gives 12 and "A12" gives 0. The limit stops the
        // value at 1000000009 at most, which still fits an int.
        for (char ch : c[4]) {
            if (ch < '0' || ch > '9' || s->IconNo > 100000000)
                break;
            s->IconNo = s->IconNo * 10 + (ch - '0');
        }
        s->Kind = uint8_t(i & 0xFF);
        s->ScreenType = ScreenTypeOf(c[1]);
        std::string extra = c[8];
        std::replace(extra.begin(), extra.end(), '"', '\'');
        s->ScreenText = c[0] + "\t" + c[2] + "\t" + c[3] + "\t" + extra;
        ScreenList.push_back(std::move(s));
    }
    // A stable sort keeps the server's order among screens with the same name.
    std::stable_sort(ScreenList.begin(), ScreenList.end(), [](const auto &a, const auto &b) { return a->Name < b->Name; });
}

void TKClientMas::LoadServerConfig() {
    FSettings = ReadBaSettings(RequestCode(BaCode::Settings));
}

void TKClientMas::FetchInterlockSet(int n) {
    // A set number outside 0 to 3 is moved to the nearest end, as in StoreInterlockSet.
    InterlockStream = RequestCode(BaCode::InterlockSet0 + std::clamp(n, 0, 3));
}

std::string TKClientMas::FetchDemandRules() {
    return RequestCode(BaCode::DemandRules);
}

std::string TKClientMas::FetchSavingRules() {
    return RequestCode(BaCode::SavingRules);
}

// The server gets the groups first. If the request throws, the views are not rebuilt.
void TKClientMas::StoreControlGroups() {
    Request(BaFrame(BaCode::StoreControlGroups, SaveControlGroups(ControlGroups)));
    if (FViews)
        FViews->Rebuilt();
}

void TKClientMas::StoreManagementGroups() {
    Request(BaFrame(BaCode::StoreManagementGroups, SaveManagementGroups(ManagementRoot)));
    if (FViews)
        FViews->Rebuilt();
}

void TKClientMas::StoreUserTree() {
    Request(BaFrame(BaCode::StoreUserTree, SaveManagementGroups(UserTreeRoot)));
    if (FViews)
        FViews->Rebuilt();
}

void TKClientMas::StoreInterlockSet(int n) {
    Request(BaFrame(BaCode::StoreInterlockSet0 + std::clamp(n, 0, 3), InterlockStream));
}

void TKClientMas::StoreDemandRules(const std::string &document) {
    Request(BaFrame(BaCode::StoreDemandRules, document));
}

void TKClientMas::StoreSavingRules(const std::string &document) {
    Request(BaFrame(BaCode::StoreSavingRules, document));
}

TPointList &TKClientMas::GetScreenList() {
    try {
        // The request comes before the list is cleared, so after a failed request the previous
        // list is returned.
        FetchScreenList();
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "", MB_OK | MB_ICONERROR);
    }
    return ScreenList;
}

std::vector<std::unique_ptr<TINTEG2>> TKClientMas::GetTotalsList() {
    return ReadTotals(RequestCode(BaCode::Totals));
}

void TKClientMas::ResetTotals(const std::vector<std::string> &pointIds) {
    TBaWriter w;
    w.WriteInt32(int32_t(pointIds.size()));
    for (const std::string &id : pointIds)
        w.WriteBaString(id);
    Request(BaFrame(BaCode::ResetTotals, w.Bytes));
}

namespace {

std::string TargetId(const TBaTarget &target) {
    return target.Point ? target.Point->PointId : target.Group ? target.Group->GroupId : std::string();
}

} // namespace

// An error is shown to the user and then reported as null; an empty target gives null without a
// message.
std::unique_ptr<TControlStatus> TKClientMas::GetControlStatus(const TBaTarget &target) {
    if (!target.Point && !target.Group)
        return nullptr;
    try {
        TBaWriter w;
        w.WriteBaString(TargetId(target));
        return std::make_unique<TControlStatus>(ReadControlStatus(Request(BaFrame(BaCode::ControlStatus, w.Bytes))));
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "", MB_OK | MB_ICONERROR);
        return nullptr;
    }
}

std::optional<TMaster::TControlInfoList> TKClientMas::GetControlInfo(const TBaTarget &target) {
    if (!target.Point && !target.Group)
        return std::nullopt;
    try {
        TBaWriter w;
        w.WriteBaString(TargetId(target));
        return ReadControlInfo(Request(BaFrame(BaCode::ControlInfo, w.Bytes)));
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "", MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
}

// The server's general captions are set first and stay in place wherever the method returns early.
// A group gets its members' captions only if these agree: "Open" and "Open" are used, while "Open"
// and "Start" fall back to the general ones. Unknown members are ignored.
void TKClientMas::GetOnOffCaptions(const TBaTarget &target, std::string &onCaption, std::string &offCaption) {
    onCaption = FSettings.OnStr;
    offCaption = FSettings.OffStr;
    if (target.Point) {
        onCaption = target.Point->OnCaption;
        offCaption = target.Point->OffCaption;
        return;
    }
    if (!target.Group)
        return;
    std::string on, off;
    for (const std::string &id : target.Group->Members) {
        TPointInfo1 *p = FindPoint(id);
        if (!p)
            continue;
        if (on.empty())
            on = p->OnCaption;
        if (off.empty())
            off = p->OffCaption;
        // An empty caption also counts as different once another member has supplied one.
        if (p->OnCaption != on || p->OffCaption != off)
            return;
    }
    if (!on.empty() && !off.empty()) {
        onCaption = on;
        offCaption = off;
    }
}

// The request for the first states also opens the push channel.
void TKClientMas::Subscribe() {
    std::string snapshot = RequestCode(BaCode::PointStates, true);
    // Leftover bytes from an earlier connection would be read as the start of a new message and
    // shift all that follows.
    FPushBuffer.clear();
    ApplyPointStates(snapshot);
    if (FLink.Mode() == TBaLink::TMode::Raw) {
        FSocketWindow.Watch(FLink.PushSocket(),
                            [this](TRyxSocket &, int event, int socket) { OnPushSocket(event, socket); });
    } else {
        FSocketWindow.OnSyncMessage = [this](TRyxSocket &, std::unique_ptr<std::string> message) {
            // A null message means that the connection is gone, so it must not count as a sign of
            // life; Dispatch deals with it.
            if (message)
                FLastUpdate = Now();
            Dispatch(std::move(message));
        };
    }
}

void TKClientMas::OnPushSocket(int event, int socket) {
    // Events still queued for an earlier socket are ignored.
    if (socket != FLink.PushSocket())
        return;
    if (event == BaEventClose) {
        FLink.ForgetPushSocket();
        ConnectionLost();
        return;
    }
    // Each read stops at the end of the current message; reading goes on while bytes wait.
    for (;;) {
        // The length comes first, in 4 bytes, and counts itself and the code. A 20-byte message is
        // read as 4 bytes and then 16.
        size_t missing = FPushBuffer.size() < 4 ? 4 - FPushBuffer.size() : 0;
        if (FPushBuffer.size() >= 4) {
            int32_t total = BaInt32At(FPushBuffer, 0);
            // After a bad length the start of the next message can't be found, so the connection
            // is given up.
            if (total < 8 || total > BaMessageLimit) {
                DebugTrace("BA push message with the length " + std::to_string(total) + " dropped the connection");
                FPushBuffer.clear();
                FSocketWindow.SocketEvent(socket, BaEventClose, 0);
                return;
            }
            missing = size_t(total) - FPushBuffer.size();
        }
        if (missing == 0) {
            FPushBuffer.clear();
            return;
        }
        char buffer[4096];
        ssize_t n = ::recv(socket, buffer, std::min(missing, sizeof buffer), MSG_DONTWAIT);
        if (n <= 0)
            return;
        Dispatch(std::make_unique<std::string>(buffer, size_t(n)));
        if (socket != FLink.PushSocket())
            return; // the message made the master reconnect
    }
}

// Accepts pieces of any size: complete messages are handled and removed, and an incomplete one
// waits in FPushBuffer for more bytes. Null reports a lost connection.
void TKClientMas::Dispatch(std::unique_ptr<std::string> bytes) {
    if (!bytes) {
        ConnectionLost();
        return;
    }
    FPushBuffer += *bytes;
    bytes.reset();
    while (FPushBuffer.size() >= 4) {
        int32_t total = BaInt32At(FPushBuffer, 0);
        if (total < 8 || total > BaMessageLimit) {
            FPushBuffer.clear();
            return;
        }
        if (FPushBuffer.size() < size_t(total))
            return;
        int32_t code = BaInt32At(FPushBuffer, 4);
        if (code == BaCode::PointChanges) {
            try {
                // The payload starts after the 8-byte header, so a total of 20 leaves 12 bytes. It
                // is a view into FPushBuffer and must be used up before the erase below.
                ApplyPointStates(std::string_view(FPushBuffer).substr(8, size_t(total) - 8), true);
            } catch (const EBaFormat &e) {
                // A damaged message is dropped whole by the erase below, and the ones after it are
                // still handled.
                DebugTrace(std::string("BA point changes skipped: ") + e.what());
            }
        } else if (code == BaCode::GroupsEdited && FRefreshTimer) {
            // Each further edit restarts the second, so a run of edits leads to one reload.
            FRefreshTimer->start(1000);
        }
        FPushBuffer.erase(0, size_t(total));
    }
}

// Reads the states into the known points and raises their change counts, by which hosts notice a
// change. The first load recomputes the summaries at once; pushed changes do so later through
// RecomputeSoon.
void TKClientMas::ApplyPointStates(std::string_view payload, bool deferRecompute) {
    FLastUpdate = Now();
    std::vector<std::string> changed;
    // Groups whose members changed count once each; what was read before a damaged entry
    // stays applied and shown.
    auto finish = [&] {
        // binary_search below needs the ids sorted.
        std::sort(changed.begin(), changed.end());
        for (auto &g : ControlGroups)
            if (std::any_of(g->Members.begin(), g->Members.end(), [&](const std::string &m) {
                    return std::binary_search(changed.begin(), changed.end(), m);
                }))
                g->ChangeCount = g->ChangeCount >= 1000 ? 0 : g->ChangeCount + 1;
        if (deferRecompute)
            RecomputeSoon();
        else
            RecomputeAllStates();
    };
    try {
        ForEachPointState(payload, [&](const std::string &id, TBaReader &r) {
            changed.push_back(id);
            if (TPointInfo1 *p = FindPoint(id)) {
                p->ChangeCount = p->ChangeCount > 1000 ? 0 : p->ChangeCount + 1;
                ReadPointStateFields(r, *p);
            }
        });
    } catch (...) {
        finish();
        // The caller decides what damage means: Start counts it as a failed connection, Dispatch
        // only logs it.
        throw;
    }
    finish();
}

// Queues one recomputation on the event loop, so several messages handled before it runs share the
// work.
void TKClientMas::RecomputeSoon() {
    if (FRecomputePending)
        return;
    FRecomputePending = true;
    QMetaObject::invokeMethod(
        &FSocketWindow,
        [this] {
            // A direct call to RecomputeAllStates may have done the work in the meantime and
            // cleared the flag.
            if (FRecomputePending)
                RecomputeAllStates();
        },
        Qt::QueuedConnection);
}

void TKClientMas::RecomputeAllStates() {
    FRecomputePending = false;
    for (auto &p : FPoints)
        ComputeSummary({p.get(), nullptr, nullptr}, p->Summary);
    for (auto &g : ControlGroups)
        ComputeSummary({nullptr, g.get(), nullptr}, g->Summary);
    // Fills the summaries of all nodes below the given one, but not its own, so the two roots are
    // left out.
    std::function<void(TMGroupManager &)> walk = [&](TMGroupManager &node) {
        for (auto &child : node.Children) {
            ComputeSummary({nullptr, nullptr, child.get()}, child->Summary);
            walk(*child);
        }
    };
    walk(ManagementRoot);
    walk(UserTreeRoot);
    if (FViews)
        FViews->StatesChanged();
}

// Calls the timer's handler directly, so the first attempt to reconnect comes at once instead of
// after 10 seconds.
void TKClientMas::ConnectionLost() {
    FState = Lost;
    OnReconnectTimer();
}

// One step of the connection's state machine. Lost becomes Reconnecting and goes on to Reload
// within the same call; later ticks repeat only the Reload.
void TKClientMas::OnReconnectTimer() {
    EnsureTimers();
    if (FState == Connected) {
        FReconnectTimer->stop();
        FWatchdogTimer->start();
    } else if (FState == Connecting) {
        Start(true);
    } else if (FState == Lost) {
        // The views are detached once, before Reload replaces the points they show, and attached
        // again below when the connection stands.
        if (FViews)
            FViews->Detach();
        FState = Reconnecting;
        FReconnectTimer->start(ReconnectMs);
        FWatchdogTimer->stop();
    }
    if (FState == Reconnecting) {
        try {
            Reload();
        } catch (const std::exception &e) {
            DebugTrace(std::string("BA reconnect to ") + FLink.Host() + " failed: " + e.what());
            // The timer keeps running and FState stays Reconnecting, so the next tick tries again.
            return;
        }
        FState = Connected;
        FReconnectTimer->stop();
        FWatchdogTimer->start();
    }
    if (FState == Connected && FViews)
        FViews->Attach();
}

// A connection can go quiet without a close event. For a raw link a close event is posted, so the
// loss takes the usual way through OnPushSocket; the other mode closes the channel here.
void TKClientMas::OnWatchdogTimer() {
    if (FState != Connected || Now() - FLastUpdate <= SilenceLimitMs)
        return;
    if (FLink.Mode() == TBaLink::TMode::Raw) {
        if (FLink.PushSocket() >= 0)
            FSocketWindow.PostSocketEvent(FLink.PushSocket(), BaEventClose);
    } else {
        FLink.ClosePush(FSocketWindow);
        ConnectionLost();
    }
}

void TKClientMas::OnRefreshTimer() {
    // The timer is left running, so the reload is tried again a second later, once the button is
    // up and no dialog is open.
    if ((LeftButtonDown && LeftButtonDown()) || Editing)
        return;
    // Set before the message box, because the timer still runs while the box is open and would
    // otherwise enter here again.
    Editing = true;
    if (FViews && FViews->TreeShown())
        KvMessageBox("グループ編集が行われた為、ツリーを再構成します。", "", MB_OK | MB_ICONINFORMATION);
    try {
        Reload();
    } catch (const std::exception &e) {
        DebugTrace(std::string("BA reload after a group edit failed: ") + e.what());
    }
    // Also reached after a failed reload, which is therefore not repeated until the next edit
    // message.
    FRefreshTimer->stop();
    Editing = false;
}
