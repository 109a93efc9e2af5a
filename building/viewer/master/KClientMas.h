// TKClientMas: the live model of one BA server. It fills the point model from the server,
// keeps the point states current through the push channel, recomputes every symbol summary
// after a change, runs the connection's state machine (0 created, 1 connecting, 2 connected,
// 3 lost, 4 reconnecting) on its timers, draws symbols and operates points. Everything runs on
// the UI thread; the HTTP push thread only posts whole messages to the socket window.
#pragma once

#include "building/viewer/link/BaLink.h"
#include "building/viewer/master/BaSettings.h"
#include "building/viewer/master/PointDescriptor.h"
#include "building/viewer/model/UnitMas.h"

#include <QMenu>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

// The forms a host embeds (tree, point lists, settings panels), told what the master does.
class TBaViewHost {
public:
    virtual ~TBaViewHost() = default;
    // The first connection succeeded: build the forms.
    virtual void Started() = 0;
    // Point states changed: repaint.
    virtual void StatesChanged() = 0;
    // Lists were reloaded: rebuild.
    virtual void Rebuilt() = 0;
    // The connection was lost (take the forms out of their panels) or is back (embed them again).
    virtual void Detach() = 0;
    virtual void Attach() = 0;
    // Whether a tree is shown in a host panel (the reload after a group edit then says so).
    virtual bool TreeShown() const = 0;
};

class TKClientMas : public TMaster {
public:
    enum TState : uint8_t { Created = 0, Connecting = 1, Connected = 2, Lost = 3, Reconnecting = 4 };

    TKClientMas(TBaLink::TMode mode, std::string host, int port = 3999);
    ~TKClientMas() override;

    TState State() const { return FState; }
    TBaLink &Link() { return FLink; }
    TRyxSocket &SocketWindow() { return FSocketWindow; }
    const TBaSettings &Settings() const { return FSettings; }
    void SetViews(std::unique_ptr<TBaViewHost> views) { FViews = std::move(views); }
    TBaViewHost *Views() const { return FViews.get(); }
    // The connection's millisecond clock (tests give their own).
    std::function<int64_t()> Clock;

    TPointList &GetPointList() override { return FPoints; }
    TPointList &GetScreenList() override;
    std::vector<std::unique_ptr<TINTEG2>> GetTotalsList() override;
    void ResetTotals(const std::vector<std::string> &pointIds) override;
    std::unique_ptr<TControlStatus> GetControlStatus(const TBaTarget &target) override;
    std::optional<TControlInfoList> GetControlInfo(const TBaTarget &target) override;
    void GetOnOffCaptions(const TBaTarget &target, std::string &onCaption, std::string &offCaption) override;
    bool DrawSymbol(QPainter &p, const TBaTarget &target, bool large, int x, int y, bool &animating) override;
    bool DrawScaledSymbol(QPainter &p, const TBaTarget &target, bool large, int x, int y, double scaleX,
                          double scaleY, int flags, bool &animating) override;

    // The first connection; the reconnect timer retries a failed one every 10 s.
    void Start(bool retry);
    bool Started() const { return FStarted; }
    void Refresh(bool withIcons);
    void Reload();
    void Subscribe();
    // deferRecompute: pushed changes; the summaries are recomputed once the burst of messages
    // already waiting has been applied.
    void ApplyPointStates(std::string_view payload, bool deferRecompute = false);

    void FetchIcons();
    void FetchControlGroups();
    void FetchManagementGroups();
    void FetchUserTree();
    void FetchPoints();
    void FetchScreenList();
    void LoadServerConfig();
    void FetchInterlockSet(int n);
    std::string FetchDemandRules();
    std::string FetchSavingRules();
    void StoreControlGroups();
    void StoreManagementGroups();
    void StoreUserTree();
    void StoreInterlockSet(int n);
    void StoreDemandRules(const std::string &document);
    void StoreSavingRules(const std::string &document);

    std::string Request(const std::string &message, bool openPush = false);
    std::string RequestCode(int32_t code, bool openPush = false);

    void OnReconnectTimer();
    void OnWatchdogTimer();
    void OnRefreshTimer();
    void ConnectionLost();
    // While set, the reload after a group edit waits (a dialog or command is running).
    bool Editing = false;
    // What a left mouse button check answers; tests say "up".
    std::function<bool()> LeftButtonDown;

    // Symbols.
    void ComputeSummary(const TBaTarget &target, TBaSummary &summary);
    TBaSummary GetSummary(const TBaTarget &target);
    const TBaImageList *IconList(int kind, int size) const;
    TBaTarget ResolvePointDescriptor(TBaPointDescriptor desc, bool resolve, const std::string &layout,
                                     const std::string &name);
    int64_t DrawPointLayout(QPainter &p, const QRect &rect, const std::string &name, const std::string &layout,
                            QRect &bounds, TBaPointDescriptor desc, bool &animating);
    // master may be null in preview mode.
    static int64_t DrawScaledPointLayout(TKClientMas *master, QPainter &p, const QRect &rect, const std::string &name,
                                         const std::string &layout, QRect &bounds, TBaPointDescriptor desc,
                                         double scaleX, double scaleY, bool preview, int placement, int flags,
                                         bool &animating);
    int64_t GetChangeCount(const std::string &name, TBaPointDescriptor desc);

    // Point operations.
    void ShowPointMenu(const std::string &name, QWidget *owner, TBaPointDescriptor desc);
    QMenu *PopupMenu() const { return FMenu; }
    void OnMenuCommand(int tag);
    void SwitchOnOff(QWidget *owner, const TBaTarget &target, bool on);
    void OpenSettings(const TBaTarget &target, QWidget *owner);
    bool ConfirmOperation(bool skipQuestion, QWidget *owner, const TBaTarget &target, const std::string &message,
                          const std::string &title);
    // The direct operation of the flat interface: title, targets (IDs between ";" and ","), command.
    // Asks the user-security library for the highest right the named points ask for, as the
    // point operations do; false when refused (nothing is sent). A transport error raises.
    bool DirectOperation(const std::string &title, const std::string &targets, const std::string &command);
    void SendOperation(const std::vector<std::string> &targetIds, const std::string &block, int32_t flag,
                       const std::string &comment);
    // The settings dialog: the operation block on OK, empty otherwise (set by the dialogs' library).
    std::function<std::string(TKClientMas &, const TBaTarget &, QWidget *owner, bool extend)> RunSettingsDialog;

    int ViewWinNo = 0;
    int ViewStyle = 5;
    // The host's callback for a tree choice: (view window number, text).
    std::function<void(int, const std::string &)> HostCallback;

private:
    void RecomputeAllStates();
    void RecomputeSoon();
    void OnPushSocket(int event, int socket);
    void Dispatch(std::unique_ptr<std::string> bytes);
    int64_t Now() const;
    void EnsureTimers();
    void MakeIndicators();

    TBaLink FLink;
    TRyxSocket FSocketWindow;
    TState FState = Created;
    bool FStarted = false;
    TPointList FPoints;
    TBaSettings FSettings;
    TBaIconLists FIcons24, FIcons60;
    std::array<TBaImageList, 5> FIndicators;
    std::string FPushBuffer;
    int64_t FLastUpdate = 0;
    bool FRecomputePending = false;
    QTimer *FReconnectTimer = nullptr, *FWatchdogTimer = nullptr, *FRefreshTimer = nullptr;
    std::unique_ptr<TBaViewHost> FViews;
    QPointer<QMenu> FMenu;
    TBaTarget FMenuTarget;
    QPointer<QWidget> FMenuOwner;
};

// ViewStyle under HKCU Software\Ryx\Korvane\BA (5 when missing).
int ReadViewStyle();
void WriteViewStyle(int style);
