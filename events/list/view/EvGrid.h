// TEvGrid: the grid window of the event list. It draws the rows of its data model (texts by
// column type and format, row colours and blinking, check boxes, two-line headers with filter
// marks), filters them by wildcard texts and by the query's markers through its filter dialogs,
// shows cell hints, refreshes when the runtime's alarm stream or the sync tag says so,
// acknowledges rows through the user's update templates under the operation rights, and sounds
// the alarm of the most urgent unacknowledged level on its alarm panel.
#pragma once

#include "events/list/grid/EvGridData.h"
#include "events/list/view/FormPre.h"
#include "events/list/view/TagChanges.h"
#include "platform/ui/Menus.h"
#include "shared/services/video/VideoClipWorker.h"
#include "shared/services/video/VideoPlayer.h"
#include "shared/services/widgets/Grids.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBalloonControl;
class TDlgQueryDT;
class TDlgQueryStr;
class TKWavePlayer;
class TPanel;
class TSpeedButton;
class TWaveOut;
class TWebLink;

class TEvGrid : public TCustomGrid, public TEvGridData {
    Q_OBJECT
public:
    // Window message of the browser-mode tag notifications (WM_USER + 500).
    static constexpr int WM_SYNC_NOTIFY = 1524;
    // Operation kinds of CheckOperationRights.
    enum { okAck = 1, okPrintPreview = 2, okPrintSetting = 3, okSaveCSV = 4, okAckAll = 5 };

    explicit TEvGrid(QWidget *parent, const std::string &name = "EvGrid",
                     std::shared_ptr<TWaveOut> soundOutput = nullptr);
    ~TEvGrid() override;

    using TEvGridData::fColor;
    using TEvGridData::fColWidths;
    using TEvGridData::fFont;
    using TEvGridData::fRowCount;
    using TEvGridData::Row;
    int CurrentRow() const { return TCustomGrid::Row(); }

    // Display texts.
    std::string FormatCellText(const TData1 &cell, const TColDef1 &d, bool skipLookup, TDateTime *pDt = nullptr) const;
    // Text of grid cell (ACol, ARow) for export, print, hints and matching; al: 0 left, 1 centre,
    // 2 right. Cells outside the data leave res unchanged.
    void GetCellData(int ACol, int ARow, std::string &res, int &al, bool bNeed, TDateTime *pDt = nullptr) const;
    void GetCellColor(int ACol, int ARow, TColor &cf, TColor &cb) const;
    // The definition shown in grid column c (from 1), or null.
    TColDef1 *MapAt(int c) const;
    // The stored row of grid row r (from 1), or -1.
    int StoredRow(int r) const;

    // Rebuilds the displayed rows through the columns' text filters (bAll: every row).
    void ApplyLocalFilter(bool bAll) override;
    void AdjustRowHeights();
    void SetTitleHeight(int h);
    std::string GetFontInfo() const;
    void SetFont00(const TFont &font);

    // The filter dialogs of the header cell at a viewport point, the context menu of a data
    // cell; DoFilter takes the cursor's point.
    void DoFilter();
    void DoFilterAt(int x, int y);
    void DoTimer2();
    // The balloon hint for the cell at a viewport point.
    void WMMoveMosue(int x, int y);

    // Settings documents and the editor, with the widths the user gave the columns.
    void SaveToFile(const std::string &path);
    std::string SaveToStream();
    bool ShowProp();
    // The column widths of the window into the data.
    void PullColWidths();

    // Refresh and acknowledgement.
    void Requery();
    void BeginAck();
    void EndAck();
    bool AckAt(int col, int row, bool allowCancel, bool requery);
    bool AckCell(int col, int r, bool &executed, bool allowCancel);
    bool AckAllBySql(bool &executed);
    // AckAt for the operator's click, key or menu: a statement the source refuses is said.
    void AckByOperator(int col, int row);
    bool CheckOperationRights(int kind);
    void BumpSyncTag();
    void WriteSoundTag(int v);
    void SayRefusedTagWrite(const char *tag);
    void WMSyncNotify(int wParam, int lParam);
    // Core API notifications, as they reach the window thread.
    void OnAlarm();
    void OnTagChanges(const std::vector<TTagChange> &changes);

    // CSV export: the save dialog, then SaveCsvFile; false when the right is refused.
    void SaveCsv();
    bool SaveCsvFile(const std::string &path);
    std::string CsvText() const;

    // The context menu (right button): all-acknowledge, print preview, printer setup, CSV,
    // record view and video, by tag 0 to 5.
    TPopupMenu fSubMenu;
    TPopupMenu fAckAllMenu;
    void MenuPopupHandler();
    // The context menu at a viewport point.
    void PopupSubMenu(int x, int y);
    void DoSubClick(int tag);
    void PrintPreview();
    void PrintSetup();
    // The record view of the current row; nothing while one is shown.
    void ShowEditor();
    // The statement the record view saves with: SQLEdit with ":k" the current row's value of
    // the k-th definition by result position.
    std::string RecordViewStatement(int stored) const;
    void DoDbSave(QObject *sender, const std::string &se, const std::string &wh);
    // Closes the record view of the process.
    static void FreeRecordView();
    // The camera recording around the current row's event, fetched while the grid serves its
    // window, then played.
    void ShowVideo();
    std::string fVideoTitle, fCameraName;
    int fiPrevSec = 0, fiAfterSec = 0;
    TDateTime fdtOccur = 0;
    std::unique_ptr<TWorker> fWorker;
    int fVideoPort = VideoServicePort;
    // Makes the video box's player; empty: the platform's media player.
    std::function<std::unique_ptr<TVideoPlayer>()> MakePlayer;

    // The screen of grid row r from the jump table, handed to fDoEvent; true when fired.
    bool ScreenJump(int row);

    // Alarm sound.
    static int DoLevel(const std::string &Lev, const std::vector<std::string> &list);
    void DoAsTimer();
    void DoLBCLick();
    void DoPlayStream(const std::string &mem);
    void DoStopPlay();

    // Fired after a refresh when EnableEvent is on.
    std::function<void(TEvGrid *sender)> fOnNewAlarm;
    // The screen jump: event name ("ShowFile" + window number + arguments) and the screen file.
    std::function<void(TEvGrid *sender, const std::string &eventName, const std::string &userDef)> fDoEvent;

    // Display state.
    int fTitleHeight = 0;
    bool fbDblClick = false;
    int fLastRow = -1;
    QPointer<TDlgQueryStr> fdlg;
    QPointer<TDlgQueryDT> fdlg2;
    std::unique_ptr<TTimer> fTimer2;
    std::unique_ptr<TBalloonControl> fBHint;
    TPoint fLastHintPos{0, 0};

    // Refresh state.
    bool fbConnect = false;
    int fiAlarmID = -1;
    int fiSyncID = -1;
    int fiSTagID = -1;
    int fiSync = 0; // bit 1 sync tag watched, bit 2 sound tag watched
    double fdblSync = 0;
    bool fbFirstSync = false;
    std::unique_ptr<TWebLink> fWebHandle, fWebHandle2;

    // Sound state.
    std::vector<std::string> fslAsLev, fslAsWav, fslAsWebWav;
    int fiAsLev = -1;
    long long fdwAsTick = 0;
    std::unique_ptr<TTimer> fTimerAS;
    std::string fAsStream;
    std::unique_ptr<TKWavePlayer> fWavePlayer;
    // The panel lives in the host beside the grid and may outlive it.
    QPointer<TPanel> fPanelAlarm;
    QPointer<TSpeedButton> flbButton;
    QPointer<TStringGrid> fSumGrid;
    // The silence button's colour and the grid columns the summary grid shows.
    TColor fButtonColor = clSkyBlue;
    std::vector<int> fSumCols;

protected:
    void InitHeader() override;
    void Subscribe() override;
    void ReadSoundTable() override;
    void SyncAs1() override;
    void Repaint() override;

    void DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) override;
    void Paint() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void KeyDown(int &key, TShiftState shift) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void SyncShape();
    void DrawHeader(TCanvas &c, int ACol, const TRect &rect);
    void DrawMultiLine(TCanvas &c, const std::string &text, const TRect &rect);
    std::string HeaderMarks(const TColDef1 &d) const;
    void TextFilterDialog(TColDef1 &d);
    void DateFilterDialog(TColDef1 &d);
    void Unsubscribe();
    void SubscribeWeb();
    void SubscribeLocal();
    void ShowButton(bool enabled, bool down, TColor color);
    void SoundLevel(int index);
    void SoundOff();
    void LayoutPanel();
    void FillSummary();
    template <class F> auto InAck(F &&body);
    void BuildSubMenu();
    TFormPre::TGridShape PrintShape() const;

    std::vector<int> fShownWidths; // widths last given to the window
    std::shared_ptr<TWaveOut> fSoundOutput;
    bool fbLeftDown = false;
    QPoint fMenuAt;
};

// How long since an arbitrary start, in milliseconds, as the sound's auto-stop measures it.
long long TickCount();
