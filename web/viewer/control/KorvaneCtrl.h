// CKorvaneCtrl: the web screen viewer control (class KvWebScreen, interface _DKvWebScreen,
// events _DKvWebScreenEvents). It owns everything of the screen it shows: the document with its
// object tree, the server and user tag tables, the live session with the web server, the
// timers that animate the screen, and the operator's clicks and entries that write tags.
//
// Tag records are the screen model's TagValueEntry: id = FIndex, text limit = FReserved,
// type = FValueType, current value and text = FCurrentNumber / FCurrentText, write value and
// text = FSecondNumber / FSecondText.
#pragma once

#include "platform/com/FormControl.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Types.h"
#include "web/viewer/control/LinkEvent.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CPicture.h"

#include <QCursor>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CData;
class CGroup;
class CServerLink;
class QPainter;
class CDocPasswordDialog;
class CPasswordDialog;
class HotKeyTable;
class TDragHost;
class TObjectDrag;
class QTimer;
class TagValueTable;
class TCanvas;
class TScreenView;
class TUserLookup;
class TTextReports;
class TViewerGuard;
struct TUserCheck;
struct TagValueEntry;
struct CompiledExpression;
struct TScreenDocument;

// An event definition of the document: its text and its users.
struct TEventDefinition {
    std::string Text;
    std::vector<std::string> Users;
};

// What the status screen shows.
enum TStatusState : int {
    StatusNoDocument = 0,
    StatusReading = 1,
    StatusShown = 2,
    StatusReadError = 3,
    StatusServerPassword = 4,
    StatusDocumentPassword = 5,
    StatusCannotConnect = 6,
};

class CKorvaneCtrl : public TFormControl {
public:
    // The control goes without a session for this long without a frame.
    static constexpr uint32_t ReceiveTimeoutMs = 60000;
    // The shortest blink and line-stream period, set as a property or stored in a screen: a
    // shorter one would keep the window's thread busy redrawing.
    static constexpr int MinTimerPeriodMs = 50;

    CKorvaneCtrl();
    ~CKorvaneCtrl() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(350, 200); }
    QSize DocumentSize() const override;

    // Property exchange with the container's property bag, in the order of the bag.
    void LoadProperties(const std::map<std::string, TVariant> &bag);
    std::vector<std::pair<std::string, TVariant>> SaveProperties() const;
    bool Modified() const { return FModified; }

    // The tables of the screen just read, handed over by the document loader; the old tables
    // and session go first. With server tags in run mode the session is opened.
    void AdoptScreenTables(std::unique_ptr<TagValueTable> serverTags, std::unique_ptr<TagValueTable> userTags);
    TagValueTable *ServerTags() const { return FServerTags.get(); }
    TagValueTable *UserTags() const { return FUserTags.get(); }

    // The session with the web server.
    bool ConnectServer();
    // The session timer (every second): the receive watchdog and the reconnect.
    void OnSessionTimer();
    void OnLinkEvent(uint64_t linkSerial, TLinkEvent event);
    bool HasLink() const { return FLink != nullptr; }
    CServerLink *Link() const { return FLink.get(); }
    int StatusState() const { return FStatusState; }
    // A new screen waits for its first values and is not drawn yet.
    bool WaitingForValues() const { return FRedrawState == 2; }
    // A screen's cameras are part of what it shows: it is complete once each has its first frame,
    // or once it has waited CameraWaitTicks animation ticks for them.
    void LoadedOnceCamerasShow();
    bool CamerasWithoutFrame();
    // The prompt for the document's own read password while it is up.
    CDocPasswordDialog *DocumentPasswordDialog() const;
    const std::string &ServerText() const { return FServerText; }
    int32_t ReadPasswordDigest() const { return FReadDigest; }
    int32_t WritePasswordDigest() const { return FWriteDigest; }
    int ReconnectSeconds() const { return FReconnectSeconds; }
    const std::string &DisconnectMessage() const { return FDisconnectMessage; }
    // Called after the values of a frame were stored (the screen's update pass listens here).
    std::function<void()> OnValuesApplied;

    // The displayed form of a document text: the text report hook sees it, the dictionary
    // translates it.
    void TranslateText(std::string &out, const std::string &text);
    std::function<void(const std::string &)> TextReportHook;
    std::map<std::string, std::string> *Dictionary = nullptr;
    int LanguageNumber() const { return FLanguageNumber; }

    bool RunMode() const;

    // --- the screen shown
    // The load of a document by name (path, name relative to CurrentDir, or http URL); the same
    // request twice does nothing. Answers whether a document was read.
    bool LoadKdaFile(const std::string &path, const std::string &rename, int32_t scroll);
    CGroup *RootGroup() const;
    const TScreenDocument *Document() const { return FDocument.get(); }
    // Why the last load failed (the screen before it stays shown); empty after a good load.
    const std::string &LoadError() const { return FLoadError; }
    const std::string &Filename() const { return FFilename; }
    int DisplayMode() const { return FDisplayMode; }
    TPoint ScrollOrigin() const { return {FScrollOrigin[0], FScrollOrigin[1]}; }
    // The rectangles of the client area (a region; they may overlap), scrolled, into frame (the
    // client area's image: white where nothing is drawn), each drawing the objects that reach it,
    // in bands when large; false, with nothing painted, while a new screen waits for its first
    // values (the window keeps what it shows).
    bool DrawScreen(QImage &frame, const std::vector<QRect> &rects);
    // The bands the last drawing of the screen's objects used.
    int LastBands() const { return FLastBands; }
    // What the screen's drawing depends on besides its objects: a frame kept from a drawing under
    // another key is drawn whole again.
    struct TFrameKey {
        const void *Document = nullptr;
        bool Run = false;
        int Status = 0, Redraw = 0, DisplayMode = 0;
        std::array<int, 2> Scroll{}, Scale{};
        uint32_t BackgroundColour = 0;
        qint64 Background = 0;
        const void *Dictionary = nullptr;
        std::string LoadError;
        bool operator==(const TFrameKey &) const = default;
    };
    TFrameKey FrameKey() const;
    // The transition effect (1 to 5) the drawing just made asks for, once; else 0.
    int TakeTransition();
    // The screen's background: its colour or picture with the front layer's static images, at
    // the design size (the window's in stretch mode).
    const QImage &BackgroundBitmap() const { return FBackground; }
    // The window was resized or shown for the first time.
    void OnViewResized();
    void OnViewShown();
    // Internal commands of click actions and pages: 1 done, 0 not a command, or the script's result.
    int RunCommand(const std::string &command, const std::string &parameter);
    // Re-evaluates the objects against the tag tables (mode 0 values, 1 blink, 2 forced) and
    // repaints what changed.
    void UpdateScreen(int mode);
    // Every server tag's current value into its write value, then the objects updated.
    void RefreshFromValues();
    // The timers of a shown screen: 100 blink, 101 animation, 103 line stream, 110 the repaint
    // of building-automation points that their library marked.
    void OnTimer(int id);

    // --- scrolling and keys
    // Moves the scroll origin (clamped to the scaled document) and repaints.
    void ScrollTo(int x, int y);
    void ScrollBy(int dx, int dy) { ScrollTo(FScrollOrigin[0] + dx, FScrollOrigin[1] + dy); }
    // The scroll bars and zoom for the display mode and the window's size.
    void UpdateScrollBars();
    // A function key of the screen: the click action of its object.
    void OnHotKey(int id);

    // --- mouse, in client pixels (the view passes them on)
    CData *HitTest(int x, int y, CData **hitObject = nullptr);
    void OnLeftPress(int x, int y);
    void OnLeftRelease(int x, int y);
    void OnLeftDoubleClick(int x, int y);
    void OnRightPress(int x, int y);
    void OnRightRelease(int x, int y);
    void OnMouseMove(int x, int y);
    CData *HotObject() const { return FHotObject; }
    // The tool tip of the object last under the mouse, line breaks made; the cursor shown.
    const std::string &LastToolTip() const { return FLastToolTip; }
    const QCursor &ShownCursor() const;
    // The crosshair through the mouse (MouseCursor(-1) "1"), at (-1, -1) when none is drawn.
    bool CrosshairOn() const { return FCrosshairCursor; }
    TPoint CrosshairPosition() const { return FCrosshair; }

    // --- focus among the live control windows, in the order of their ids
    CData *ControlById(int id) const;
    void OnFocusIn(bool backward);
    int LastFocusedId() const { return FLastFocusedId; }
    // The user check of an object whose security record asks for one; user and comment come back.
    bool CheckUserRights(CData &object, std::string &user, std::string &comment);
    // The arguments of the object's user check; false when its security record asks for none.
    bool BuildUserCheck(CData &object, TUserCheck &check);
    // The check of an operation on the object: the user lookup library when it is loaded and the
    // record asks for a check, else CheckUserRights.
    bool CheckOperation(CData &object, std::string &user, std::string &comment);

    // --- writes
    // Modes: 0 text, 1 number, 2 set 1, 3 reset 0, 4 flip. 0 on success, -1 on failure.
    int WriteTag(CData *object, int mode, double value, const std::string &text, const std::string &user,
                 const std::string &comment);
    int WriteTagFromControl(CData *control, int mode, double value, const std::string &text);
    // A live control's write after the user check of its security record; a refused write shows
    // the tag's value again and answers -1.
    int WriteCheckedFromControl(CData &control, int mode, double value, const std::string &text);
    // A click that a live control window reports (WM_COMMAND's notification code).
    void OnControlCommand(CData &control, int code);
    // One value to one server tag (kind 0 text, 1 number); 0, or -1 after reporting.
    int WriteValues(int kind, int32_t id, const std::string &text, double value, int errorCode);
    // "Write Error at CODE ::" with each written tag's id and name, to the write-error log and
    // the debugger output.
    void ReportWriteError(int errorCode, const std::vector<int32_t> &ids);
    int WriteGateway(int count, int dataLength, const int32_t *ids, const void *data);
    // The local time that stamps the lines of the write-error log (tests set their own).
    std::function<TDateTime()> WriteLogClock = [] { return Now(); };
    void QueueMomentary(CData &object, int seconds, uint32_t startTick);
    // An assignment of an action list: the target reference and the value expression (none:
    // the target's own write value).
    struct TActionPair {
        const CompiledExpression *Target = nullptr;
        const CompiledExpression *Value = nullptr;
        std::string Name; // what the operation log calls the write
    };
    // The operation log of an action list: the security record's name and number, its two
    // evaluated texts, and the caller's two texts (user and comment).
    struct TActionLog {
        std::string Name;
        int32_t Number = 0;
        std::string First, Second;
        std::string Text1, Text2;
    };
    // Assigns the user pairs, writes the server pairs in one request (logged when a log is given)
    // and refreshes the screen.
    void RunActions(const std::vector<TActionPair> &writes, const std::vector<TActionPair> &users,
                    const TActionLog *log);
    // One step of the screen's timed action list (every animation tick and after a load).
    void RunTimedActions();
    // -2 off, -1 armed, else the rounds done.
    int TimedRound() const { return FTimedRound; }
    void FlushMomentary(uint32_t now, bool all);
    // The messages of the live control windows.
    intptr_t ControlMessage(int message, intptr_t wParam, intptr_t lParam);
    // The period of a running screen timer (100 blink, 101 animation, 103 line stream, 110 BA
    // points) in ms; -1 when it does not run.
    int TimerPeriod(int id) const;
    // The user-security session of the control (its KvGuard handle).
    intptr_t *SecuritySession() { return &FSecurityHandle; }

protected:
    QWidget *CreateControlWidget() override;
    std::string GetSRC() override { return FSRC; }
    void SetSRC(const std::string &value) override;

private:
    // --- properties
    std::string GetCurrentDir() const { return FCurrentDir; }
    void SetCurrentDir(const std::string &value);
    std::string GetKvWebServer() const { return FKvWebServer; }
    void SetKvWebServer(const std::string &value);
    std::string GetFilename() const { return FFilename; }
    void SetFilename(const std::string &value);
    int16_t GetDispY() const;
    void SetDispY(int16_t value);
    int16_t GetDispX() const;
    void SetDispX(int16_t value);
    int16_t GetDispScaleWidth() const;
    void SetDispScaleWidth(int16_t value);
    int16_t GetDispScaleHeight() const;
    void SetDispScaleHeight(int16_t value);
    int16_t GetLoginID() const { return FLoginID; }
    void SetLoginID(int16_t value);
    std::string GetLoginPassword() const;
    void SetLoginPassword(const std::string &value);
    int32_t GetUserTagCount() const;
    int32_t GetPLCTagCount() const;
    int32_t GetEventCount() const { return static_cast<int32_t>(FEventList.size()); }
    int16_t GetBlinkTime() const { return static_cast<int16_t>(FBlinkTime); }
    void SetBlinkTime(int16_t value);
    std::string GetBackImage() const { return FBackImage; }
    void SetBackImage(const std::string &value);
    int16_t GetInputDlgType() const { return FInputDlgType; }
    void SetInputDlgType(int16_t value);
    int16_t GetLineStreamTime() const { return static_cast<int16_t>(FLineStreamTime); }
    void SetLineStreamTime(int16_t value);
    int32_t GetReadyState() const { return FReadyState; }

    // --- display methods (answer as without a document until screens load)
    bool SetDispScale(int16_t scaleWidth, int16_t scaleHeight);
    bool SetDispPos(int16_t x, int16_t y);
    bool SetDispScalePos(int16_t scaleWidth, int16_t scaleHeight, int16_t x, int16_t y);
    bool GetDispSize(int32_t &dispWidth, int32_t &dispHeight);
    // The whole screen at 100 % into a vector picture file: .svg or .pdf.
    bool CreateMetaFile(const std::string &filename);
    // Shows the document part (x, y, width, height) over the whole window.
    bool SetDispPosSize(int16_t x, int16_t y, int16_t width, int16_t height);

    // --- tag access
    int32_t UserTagToID(const std::string &name);
    std::string UserTagToName(int32_t id);
    int32_t UserCount(int32_t eventId);
    std::string EventData(int32_t eventId);
    std::string UserData(int32_t eventId, int32_t userId);
    int16_t PLCTagType(int32_t id);
    int16_t UserTagType(int32_t id);
    double PLCTagNum(int32_t id);
    std::string PLCTagText(int32_t id);
    std::string GetUserTagText(int32_t id);
    void SetUserTagText(int32_t id, std::string value);
    double GetUserTagNum(int32_t id);
    void SetUserTagNum(int32_t id, double value);
    TVariant GetUserTagValue(TVariant tag);
    void SetUserTagValue(TVariant tag, TVariant value);
    TVariant GetPLCTagValue(TVariant tag);
    int32_t PLCTagToID(const std::string &name);
    std::string PLCTagtoName(int32_t id);
    TagValueEntry *UserTagAt(int32_t id) const;
    TagValueEntry *ServerTagAt(int32_t id) const;
    void FireUserTagChange(int16_t mode, int32_t id, const TagValueEntry &entry);

    // --- cursors, site, loading, commands, building automation
    std::string GetMouseCursor(int16_t no);
    void SetMouseCursor(int16_t no, std::string file);
    void SetMouseCursor2(int16_t no, int32_t handle);
    bool GetSetClientSite(TAutoPtr<TAutoObject> site);
    void SetSetClientSite(TAutoPtr<TAutoObject> site, bool value);
    bool GetLoadKdaFile(const std::string &path, const std::string &rename, int32_t scroll);
    void SetLoadKdaFile(const std::string &path, const std::string &rename, int32_t scroll, bool value);
    void KvSExecEvent(int32_t id1, int32_t id2, int32_t dialog, int32_t log, const std::string &us, int32_t ui,
                      int32_t r, const std::string &s1, const std::string &s2, const std::string &s3,
                      const std::string &user, const std::string &comment, const std::string &event,
                      const std::string &userDef);
    void SetBAServer(int32_t handle);
    // param: the number of the container's numbered callback that connects to the BA server,
    // handle: the context it is called with.
    void SetGetBaHandle(int32_t &param, int32_t handle);
    void AboutBox();

    void MarkModified() { FModified = true; }

    // --- loading
    bool InternalLoadKdaFile(const std::string &path, const std::string &text, int32_t mode);
    bool LoadScreenFile(const std::string &path, int32_t mode);
    // The local file of the document name: the file itself, or the download of an http name.
    std::string FetchDocument(const std::string &path, std::string &temporary);
    // The file a screen is read from, after the download's tries: the file itself, the download
    // of an http name (temporary receives it), or SRC when every download failed and SRC is a
    // local screen document. Throws EScreenFormat with the cause after the last try.
    std::string OpenScreenFile(const std::string &path, std::string &temporary);
    // What a document host asks for (message 6136): the local copy of a document named relative
    // to the screen, "" when it cannot be had. Downloads stay until the screen is released.
    std::string DownloadToCache(const std::string &name);
    void RemoveCachedDocuments();
    void ReleaseDocument();
    void BuildTagTables();
    void ParseTimedActions(TagValueTable &tags, TagValueTable &variables);
    std::string LinkTextField(const std::string &text) const;
    void AfterLoad(int32_t mode);
    void CreateControlWindows();
    // The live window after (or before) id in the order of the ids, or none at either end.
    QWidget *NextTabItem(int id, bool backward, bool wrap) const;
    void OnControlTab(int id);
    void OnControlEnter(int id);
    void UpdatePointer(int x, int y);
    void ShowToolTip();
    void SetCursorShape(const QCursor &cursor);
    void StartScreenTimers();
    void ApplyScale();
    void BuildBackground();
    void RecomputeGeometry();
    // The live windows to their objects' places after a scroll or zoom.
    void PlaceControlWindows();
    void DrawStatusScreen(QPainter &painter, int w, int h);
    bool DrawScreenLayers(QImage &frame, const std::vector<QRect> &rects);
    // The document's own read password: true while it is still asked (the prompt is up).
    bool AskDocumentPassword();
    void GoBackToPreviousScreen();
    void AfterFrame(int count);
    void LoadDictionary();
    void Invalidate();
    void InvalidateObject(CData &object);

    // --- click actions
    int ExecuteClickAction(int value, CData *object, const std::string &user, const std::string &comment);
    void ExecuteWriteAction(CData &object, const std::string &user, const std::string &comment);
    void RunEventDialog(CData &object, const std::string &user, const std::string &comment);
    // The action's list of targets as one action list: the pairs of an assignment list with their
    // own values, the targets of a plain list with the action's value, or with entered when given.
    void RunWritePairs(CData &object, const double *entered, const std::string &user, const std::string &comment);
    // The operation log of the object's security record when it logs writes, else none.
    const TActionLog *WriteLogOf(CData &object, TActionLog &log, const std::string &user, const std::string &comment);
    bool AskNumber(CData &object, double &value);
    bool AskText(CData &object, TagValueEntry *target, std::string &text);
    void EvaluateConfirmation(ActionData &action);
    bool ConfirmWrite(CData &object);
    int EvaluateObjectExpression(const void *compiled, std::string &text, double &number);
    // An expression of an object as a text: a number in "%f", empty when it fails.
    std::string ObjectExpressionText(const void *compiled);
    void ResetPressedVisual();
    int RunCommandList(const std::string &commands);

    // --- session
    void DeriveServerAddress();
    void AskReadPassword();
    void DropLink();
    // The session is down (not opened, or lost): the status screen says so, and so does the
    // problem report, in the same words.
    void ShowCannotConnect();
    std::string CannotConnectText() const;
    TLinkPoster MakePoster(uint64_t serial);
    bool ApplyFrame(const std::string &frame);

    // Properties and their fields.
    std::string FCurrentDir;
    std::string FKvWebServer;
    std::string FFilename;
    std::string FSRC;
    int16_t FLoginID = 0;
    int16_t FInputDlgType = 0;
    std::string FLoginPassword;
    std::string FBackImage;
    int FBlinkTime = 0;
    // The blink timer ticks ten times a blink period.
    int BlinkTickMs() const { return std::max(FBlinkTime / 10, 1); }
    int FLineStreamTime = 0;
    int32_t FReadyState = 4; // complete
    bool FModified = false;

    // Document state.
    std::unique_ptr<TagValueTable> FServerTags;
    std::unique_ptr<TagValueTable> FUserTags;
    std::unique_ptr<TScreenDocument> FDocument;
    std::string FLoadError;
    std::unique_ptr<CompiledExpression> FLanguageRef;
    std::map<std::string, std::string> FDictionary;
    std::unique_ptr<HotKeyTable> FHotKeys;
    std::unique_ptr<CPasswordDialog> FReadPasswordDialog;
    QPointer<CDocPasswordDialog> FDocPasswordDialog;
    std::string FEnteredPassword;
    std::vector<std::string> FCachedDocuments;
    std::string FScreenLocation; // where the shown screen came from: the base of relative names
    TRunFlags FRunFlags;
    ExprContext FContext;
    std::unique_ptr<QTimer> FBlinkTimer, FAnimationTimer, FLineStreamTimer, FBaTimer;
    bool FBaDirty = false;
    QImage FBackground;
    int FTransitionDue = 0;
    int FBlinkPhase = -1;
    int FValuesPending = 0;
    int FWaitTicks = 0;
    // Animation ticks spent waiting for the cameras' first frames; -1 when not waiting.
    int FCameraWaitTicks = -1;
    bool FWriteInProgress = false;
    intptr_t FSecurityHandle = 0;
    std::unique_ptr<TUserLookup> FUserLookup;
    std::unique_ptr<TTextReports> FTextReports;

    // Mouse.
    CData *FHotObject = nullptr;
    CData *FPressedObject = nullptr;
    CData *FMomentaryObject = nullptr;
    // The momentary buttons whose press wrote their value: only their release writes 0.
    std::vector<CData *> FHeldControls;
    TPoint FPressPoint{-1, -1};
    TPoint FPressedOrigin{0, 0};
    int FPressedKind = 0;
    bool FLeftDown = false;
    bool FRightDown = false;
    bool FCapture = false;
    bool FMomentaryPress = false;
    // A momentary press whose user check refused it; the user and comment of an accepted one.
    bool FMomentaryRefused = false;
    std::string FMomentaryUser, FMomentaryComment;
    bool FConfirmOpen = false;
    bool FDragActive = false;
    std::unique_ptr<TDragHost> FDragHost;
    std::unique_ptr<TObjectDrag> FDrag;
    friend class TControlDragHost;

    struct TMomentary {
        int Kind;
        TagValueEntry *Tag;
        uint32_t Start;
        uint32_t DelayMs;
        int Generation;
    };
    std::vector<TMomentary> FPulseList;
    struct TTimedItem {
        int Period = 0;
        std::string Condition, Target, Value;
        std::unique_ptr<CompiledExpression> CompiledCondition, CompiledTarget, CompiledValue;
    };
    std::vector<TTimedItem> FTimedActions;
    int FTimedRound = -2;
    uint32_t FTimedTick = 0;
    std::vector<TEventDefinition> FEventList;
    int FDocumentGeneration = 0;
    int FLoadCount = 0;
    int FLoadLock = 0;
    std::string FLoadPath, FPreviousLoadPath, FLoadArgument;
    std::pair<std::string, std::string> FLastLoadRequest;
    std::string FPageUrl;
    std::string FFileNotFoundMessage;

    // Display state that the loader and the display fill.
    std::array<int, 2> FScale{100, 100};
    std::array<int, 2> FScrollOrigin{0, 0};
    std::array<int, 2> FDesignSize{0, 0};
    std::array<int, 2> FInitialScroll{0, 0};
    std::array<int, 2> FReferenceSize{640, 480};
    bool FReferenceFlag = false;
    int FDisplayMode = 0; // 0 fixed position, 1 scroll bars, 2 stretch
    int FRedrawState = 0;
    int FLastBands = 0;
    int FStatusState = StatusNoDocument;
    int FLanguageNumber = -1;
    int FMouseClickEvents = 3;
    int FHighestControlId = 0;
    int FPressedIndex = -1;
    uint32_t FBackgroundColour = 0xFFFFFF;
    std::array<std::string, 16> FCursorFiles;
    std::array<QCursor, 16> FCursors;
    QCursor FShownCursor;
    bool FCrosshairCursor = false;
    TPoint FCrosshair{-1, -1};
    std::string FLastToolTip;
    TPoint FToolTipPoint{0, 0};
    std::unique_ptr<QTimer> FToolTipTimer; // the pause before a new tip shows
    std::map<int, CData *> FControlsById;
    int FLastFocusedId = 0;
    std::array<int, 2> FPasswordOptions{0, 1};
    int32_t FBaConnectionHandle = 0;

    // Session.
    std::unique_ptr<QObject> FLinkTarget; // the "window" link events are queued to
    std::unique_ptr<QTimer> FSessionTimer;
    std::unique_ptr<CServerLink> FLink;
    uint64_t FLinkSerial = 0;
    std::string FServerHost;
    uint16_t FServerPort = 80;
    std::string FServerText;
    int32_t FReadDigest = 0;
    int32_t FWriteDigest = 0;
    int FReconnectSeconds = 5;
    std::string FDisconnectMessage;
    uint32_t FDisconnectTick = 0;
};

// The four texts of the event dialog shown last in the process.
std::array<std::string, 4> &LastEventTexts();

// TranslateText for callers that may have no control.
void TranslateText(std::string &out, const std::string &text, CKorvaneCtrl *control);
