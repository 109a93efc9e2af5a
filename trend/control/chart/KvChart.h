// TKvChart: the trend chart panel that the trend control, the trend monitor program and the
// settings dialogs drive. It owns 16 pens with their point stores, the button bar (time ranges,
// moves, now, date jump, comparison and value-scale buttons), the plot, whose every paint is
// drawn into one off-screen picture, and the legend grid with the digital values at the line
// cursor. History, live binding, the definition document and the dialogs plug in through
// TKvChartHooks, so the chart itself needs no database, network or core API.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Timer.h"
#include "trend/control/chart/KvChartMath.h"
#include "trend/control/chart/KvChartPanels.h"
#include "trend/control/chart/KvSeriesAttributes.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TKvChart;
class TKvGrid;
class TExpressionParser;
class TEdit;
class tsplitter2;

enum TKvGrapType { gtUni, gtMulti };
enum TKvXValueType { xtTime, xtNum };

constexpr int KvRangeButtons = 12;
// The default time-range buttons: captions in the UI's language, widths in seconds, visibility.
const char *KvDefaultTBCaption(bool english);
constexpr const char *KvDefaultTBRange = "3024000;1209600;604800;172800;86400;43200;28800;14400;7200;3600;1800;600;";
constexpr const char *KvDefaultTBVisible = "1;1;1;1;1;1;1;1;1;1;1;1;";
constexpr int KvDegitalCols = 32;

using TSetDataEvent = std::function<void(TKvChart *Sender, TDateTime fromDate, TDateTime toDate)>;
using TLineCursorPosChangeEvent =
    std::function<void(TKvChart *Sender, double pos, TDateTime fromDate, TDateTime toDate)>;

// Where the history, live, logger, document and dialog layers plug into the chart. Every hook
// is optional; without one the chart behaves as a chart with no such source.
struct TKvChartHooks {
    // Reloads the window (mode 0 all pens, 1 lower-window pens, 2 upper-window pens). Without
    // it the chart asks the host through OnSetData.
    std::function<void(TKvChart &chart, int mode)> LoadHistory;
    // A database (or a loaded CSV table) holds the history.
    std::function<bool(const TKvChart &chart)> DbConnected;
    // Closes the database link and drops a loaded CSV table (Init returns to a chart with none).
    std::function<void(TKvChart &chart)> DisconnectDB;
    // Columns of a connected data logger, or -1 without one.
    std::function<int(const TKvChart &chart)> LoggerColumns;
    // Drops the live binding (runtime or web).
    std::function<void(TKvChart &chart)> DisconnectLive;
    // Runs on every tick of the 100 ms live timer.
    std::function<void(TKvChart &chart)> LiveTick;
    // The date dialog: edits the date-time; 0 cancelled, 1 use as window end, 2 as window start.
    std::function<int(TKvChart &chart, TDateTime &dateTime)> PickDateTime;
    // The chart settings dialog; true when confirmed.
    std::function<bool(TKvChart &chart)> EditSettings;
    // The pen line attribute dialog for one pen (1..16) or all (0); true when confirmed.
    std::function<bool(TKvChart &chart, int pen)> EditLineAttributes;
    // The Edit-pens button: the trend list pen dialog, then a rebind and a reload.
    std::function<void(TKvChart &chart)> EditPens;
    // The Save button: the definition back to where it came from.
    std::function<void(TKvChart &chart)> SaveDefinition;
    // After a confirmed pen edit: restart the live binding or resolve its tags again.
    std::function<void(TKvChart &chart)> RebindLive;
    // The commands of the buttons and the menu that belong to export, printing and video.
    std::function<void(TKvChart &chart, int tag)> FileCommand; // 0 load CSV, 1 save CSV, 2 copy picture
    std::function<void(TKvChart &chart)> PrintChart;
    std::function<void(TKvChart &chart)> VideoCommand;
    std::function<void(TKvChart &chart)> OpenLogger; // the FTP / data-logger button
    // The data-logger link: ended when a definition starts loading, started after it when the
    // definition asks for it.
    std::function<void(TKvChart &chart, bool connect)> ConnectLogger;
    std::function<void(TKvChart &chart, int &key, TShiftState shift)> KeyDown;
    // The plot menu's "&Edit": offered when editing is on and CanEdit agrees.
    std::function<bool(TKvChart &chart)> CanEdit;
    std::function<void(TKvChart &chart)> EditDefinition;
    // The clock the window follows (now button, refresh, presets); the local time without it.
    std::function<TDateTime()> Now;
};

class TKvChart : public TPanel {
    Q_OBJECT
public:
    explicit TKvChart(QWidget *owner = nullptr);
    ~TKvChart() override;

    TKvChartHooks FHooks;
    TDateTime CurrentTime() const { return FHooks.Now ? FHooks.Now() : ::Now(); }

    // --- pens and pen selection
    TSerAttrs SeriesAttribute;
    int FSeriesIndex = 1;
    bool FbSeriesSwitch = false;
    bool FbAllVisible = true;
    bool FSepDraw = false;
    bool FbLeftAxis = false;
    bool FbDblY = false;
    bool fbMVA = false, fbMVAColor = false, fbMVASumm = false;
    int fnMVA_L = 0, fnMVA_R = 0, fiMVA_W = 0;
    std::vector<std::string> fStrList;
    TKvGrapType FGrapType = gtUni;

    // --- time axis
    TKvXValueType FXValueType = xtTime;
    std::int64_t FXValueMAX64D = 0;
    std::int64_t FXValueMAX64U = 0;
    std::int64_t FXValueRange64 = 600000;
    std::string FXNumFormat = "%f";
    std::string FXTimeFormat1 = "YY/MM/DD";
    std::string FXTimeFormat2 = "HH:NN:SS";
    int FXDivNum = 5;
    std::int64_t FXValueMax640 = 0, FXValueMin640 = 0;
    bool fbSelectRange0 = false;
    std::int64_t fXLimMax64 = 0, fXLimMin64 = 0;
    bool FbDiffTime = false;
    bool fbDrawDT = true, fbDrawUT = true;
    TDateTime m_DateJump = 0;
    int fiHist1 = 0, fiHist2 = 0, fiHist3 = 0, fiHist4 = 0;
    std::string fHistDirect;
    std::string FTBCaption, FTBRange, FTBVisible;
    int FTBDefault = 11;
    std::array<std::string, KvRangeButtons> m_BTcaption;
    std::array<int, KvRangeButtons> m_BtRange{};
    std::array<bool, KvRangeButtons> m_BtVisible{};
    struct TXRange {
        TSpeedButton *button = nullptr;
        int seconds = 0;
    };
    std::array<TXRange, KvRangeButtons> m_XRanges{};
    std::array<bool, 5> FbButs{true, true, true, true, true};
    bool FLineCursorVisible = true;
    double FLineCursorPos = 0;
    std::int64_t FLineCursorI64 = -1;
    bool fbLineCurFix = false, fbFitLC = false, fbDegiLeft = false;
    bool fbFixLeft = false;
    int FiRefresh = 0;

    // --- value axis
    bool FVAxisVisible = true;
    double FVAxisMAX = 100;
    double FVAxisRange = 100;
    int FVAxisDivNum = 5;

    // --- appearance
    TColor FColor = clBtnFace;
    TColor FForeColor = clWhite;
    TColor FLineColor = clBlack;
    TColor FLineCursorColor = clRed;
    std::array<TColor, 4> FSpColors{clRed, clYellow, clYellow, clRed};
    std::array<TColor, 2> FBkColors{clWhite, clBlack};
    int FMarginTop = 5, FMarginBottom = 10, FMarginLeft = 5, FMarginRight = 5;
    int FLegendWidth = 227;
    bool FbDegiBottom = false;
    int FGridWidth1 = 90, FGridWidth2 = 50, FGridWidth3 = 50;
    int fFontSize1 = 0, fFontSize2 = 0;
    std::string FstrCaption;
    bool fbTitleFont = false;
    std::unique_ptr<TFont> fFontTitle;
    bool FDynamicCaption = false;
    std::unique_ptr<TFont> fFontDynamicCaption;
    bool Fb3DBar = true;
    bool FbViewDT = true;
    std::u16string FErrMsg; // at most 255 characters are shown
    // The database the document names did not open: the plot says so in FErrMsg, and the pen list
    // keeps the document's pens instead of offering all of them.
    bool FbSourceFailed = false;

    // --- child controls (made by BuildControls)
    TPanelNEB2 *FPanelB = nullptr;
    TPanelNEB2 *FPanelC = nullptr;
    TPanelNEB *FRight = nullptr, *FRight2 = nullptr, *FRight3 = nullptr, *FGrap = nullptr;
    TKvGrid *FGrid = nullptr;
    tsplitter2 *m_Split = nullptr;
    TEdit *FEdit = nullptr;
    TSpeedButton *FHideBtn = nullptr, *FEditBtn = nullptr, *FSaveBtn = nullptr, *FMelDLBtn = nullptr;
    TSpeedButton *fXNowBtn = nullptr, *fXSetBtn = nullptr;
    TSpeedButton *fLoadCsv = nullptr, *fSaveCSV = nullptr, *fCopyBMP = nullptr;
    std::array<TRepeatBtn2 *, 5> m_XMoveBtn{}; // 1..4
    std::array<TSpeedButton *, 4> fXDiffBtn{}; // 1..3
    std::array<TRepeatBtn2 *, 12> fVBtns{};    // 3 × group + button
    std::unique_ptr<TBitmap> fBmp;
    TRect FDrawRect;
    std::unique_ptr<TTimer> FTimer;
    std::unique_ptr<TTimer> fRefreshTimer;
    std::unique_ptr<TPopupMenu> fPopup;

    // --- control state
    bool FbInit = false;
    std::recursive_mutex FMutex; // live values and point stores; deliveries may nest
    bool FStopDraw = false;
    bool m_DataDirty = true;
    bool FbAddXY = false;
    bool FbController = true;
    bool FbIconic = false;
    int fiDown = 0;
    std::uint32_t fdwDown = 0;
    TPoint fptDown, fptDown2;
    bool fbZoom = false, fbEdit = false;
    int Frpwd = 0;
    std::unique_ptr<TExpressionParser> fParser;
    double m_DataXRange = 0, m_DataXmin = 0;
    bool m_DataExtentKnown = false;

    // --- fields of the history, live, CSV, logger, document and video features
    std::string FODBCDSN, FODBCUID, FODBCPWD;
    bool FbDirectSQL = false;
    std::string FsDirectSQL;
    std::string FHTTPServ;
    bool FbInWeb = false;
    int FDataMaxCount = 0;
    std::string FSrc;
    bool FbConnectKv = false;
    int FSyncID = -1;
    int FDInterval = 1;
    bool fb500msec = false;
    int FInvalidInterval = 0;
    bool fbInvIntv = false;
    bool fbSimpleCull = false;
    int fnTag = 0;
    std::vector<double> frtVarN; // live values that the "tag" function of computed pens reads
    bool FbConnectCSV = false, FbConnectCSV2 = false;
    int fiCSVTime = 0;
    bool fbCSVMsec = false;
    std::string FCSVPath, FCSVDir, FCSVWeb;
    int FCSVSpan = 86400, FCSVColCount = 16;
    bool fbCSVLoad = true, fbCSVSave = true;
    bool fbMelDL = false;
    std::string fMELDLHost, fMELDLTab, fMELDLCols;
    bool FbFTP = false;
    std::string FFTPHost, FFTPUser, FFTPPwd;
    std::array<std::int64_t, KvDegitalCols + 1> FDegitalTrendT{};           // 1..32
    std::array<std::array<double, 17>, KvDegitalCols + 1> FDegitalTrend0{}; // [1..32][0..16]
    int FSelRow = 0;
    int fPanelMode = 0;
    bool fbEtcButton = false;
    bool FbSelLine = false, FbSave = false;
    bool fBBitmap = true, fbLineAttr = true, fbPrint = false;
    bool fbSepMasterFile = false;
    std::string fFilename, fEditorPath;
    std::string fVideoTitle, fCameraName;
    int fiPrevSec = 1, fiAfterSec = 1;
    TDateTime fdtOccur = 0;
    bool fVideoBusy = false;
    std::string fWebFilePath; // full address of the definition loaded in a browser page
    TSetDataEvent FOnSetData;
    TLineCursorPosChangeEvent FOnLineCursorChange;

    // --- set-up
    void Init();
    void ReInitSeries(TKvSeriresAttibutes &sa, int ii);
    // Builds the child controls once (resize, SRC and the first paint call it).
    void BuildControls();
    void SetGridFontSize();
    void SetFRight2();
    void SetDegiPanel();
    // The width the legend beside the plot needs for its fixed columns and the first value
    // column whole, with the grid's frame and scroll bar, as the grid's font measures them.
    int SideLegendNeed() const;
    // The least width of the legend beside the plot: what it needs, up to two thirds of the room
    // it shares with the plot.
    int SideLegendMinWidth() const;
    // Widens the legend beside the plot to SideLegendMinWidth when it is narrower.
    void WidenSideLegend();
    void SetInWeb(bool v) { FbInWeb = v; }
    // Lays out the button bar by fPanelMode (0 normal, 1 compact, 2 none).
    void SetPanel1();
    void ApplyHistPreset();
    // A window given before the definition (end FXValueMax640, start FXValueMin640) sets both
    // window ends and, with its start, the width; false when none was given.
    bool ApplyPresetWindow();
    void AlignWindowToNow();
    int RowToIndex(int row) const; // the row-th defined pen, or -1
    bool IsUiEnglish() const;

    // --- drawing
    // Paints the plot into fBmp and copies it onto target when given.
    void PaintGraph(TCanvas *target);
    void RefreshPlot();
    void RefreshControl();
    void ResetDataRange();
    // The pen row selected in the legend grid (0 when the all-pens row or no grid).
    int SelectedPenRow() const;
    int SelectedPen() const;
    static void DrawMarker(TCanvas &canvas, int x, int y, int style, int s, TColor color);

    // --- time navigation
    void SetTBCaption(const std::string &value);
    void SetTBRange(const std::string &value);
    void SetTBVisible(const std::string &value);
    void SetTBDefault(int value);
    void SetXValueMax(TDateTime value);
    void SetXValueMaxUp(TDateTime value);
    void SetXValueRange(double days);
    void SetXValueType(TKvXValueType value);
    TDateTime XValueMax() const;
    TDateTime XValueMaxUp() const;
    double XValueRange() const;
    void ParseTBCaption();
    void ParseTBRange();
    void ParseTBVisible();
    void ApplyTimeButtons();
    void UpdateTimeButtons();
    void RangeButtonClick(TSpeedButton *button);
    void MoveButtonClick(int tag);
    void RefreshTick();
    bool SetTimeButton();
    bool RefreshRunning() const { return fRefreshTimer != nullptr; }
    void StopRefresh();
    // History reload through the hook, or OnSetData.
    void LoadHistory(int mode);
    void ReloadWindow(); // modes 1 and 2 in comparison mode, else mode 0
    // The end of the window a pen shows: in comparison mode the upper window's for its pens.
    std::int64_t PenEnd(int pen) const;
    bool IsDbConnected() const;
    int LoggerColumns() const;

    // --- mouse on the plot
    void PlotMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void PlotMouseMove(TShiftState shift, int x, int y);
    void PlotMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void ShowPlotMenu(int x, int y);

    // --- line cursor and digital values
    void SetLineCursorPos(double value);
    void SetLineCursorVisible(bool value);
    void SetLineCursorColor(TColor value);
    bool SetLC64(int iDir);
    void UpdateDigitalGrid();
    // With the legend grid: selects its last row, then the row remembered in FSelRow when it is
    // above 0 (the last row when it is beyond), and FSelRow is then -1.
    void RestoreSelectedRow();
    int GridX(int col) const;
    std::int64_t CursorTime(std::int64_t end) const;

    // --- value scale buttons
    void ScaleButtonClick(int tag);

    // --- per-pen properties of the selected pen (SeriesIndex)
    int GetSeriesZeroP(int row) const;
    void SetStopDraw(bool value);

    // The panel's font, from which the plot and grid fonts derive.
    TFont FFont;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TPaintContext;
    void DrawAxes(TCanvas &c, TPaintContext &pc);
    void DrawTimeDivisions(TCanvas &c, TPaintContext &pc, std::int64_t E, bool upper);
    void DrawTimeDivision(TCanvas &c, TPaintContext &pc, std::int64_t x, std::int64_t E, bool upper);
    void DrawValueAxis(TCanvas &c, TPaintContext &pc, int a, int b, int side, const TRect &band, bool whole);
    void DrawLineCursor(TCanvas &c, TPaintContext &pc);
    void DrawPens(TCanvas &c, TPaintContext &pc);
    void DrawPen(TCanvas &c, TPaintContext &pc, int n, bool emphasis, bool fullColor);
    void DrawLinePen(TCanvas &c, TPaintContext &pc, int n, int start, std::int64_t E, TColor C, bool fullColor,
                     const TRect &band);
    void DrawBars(TCanvas &c, TPaintContext &pc, int n, int start, std::int64_t E, TColor C, const TRect &band);
    void DrawStackedBars(TCanvas &c, TPaintContext &pc, int n, std::int64_t E, const TRect &band);
    void DrawBand(TCanvas &c, TPaintContext &pc, int n, int start, std::int64_t E, TColor C, const TRect &band);
    void DrawBarFace(TCanvas &c, int X, int w, int y0, int y1, TColor color);
    void DrawCaptions(TCanvas &c, TPaintContext &pc, int selected, bool fullColor);
    TRect BandRect(int pen, int groups) const;
    int GroupCount() const;
    TKvPenScale PenScale(int pen) const;
    void DrawZoomBand(TCanvas &target);
    void ApplyLimits(std::int64_t oldEnd, std::int64_t &end);
    void FixLeftAlign();
    void DefineTagFunction();
    void BuildButtons();
    void ToggleController();
    void GridDblClick();
    void ApplyButtonLayout();

    bool fPainting = false; // a grid refresh from inside the paint needs no second paint
};

// Points whose y is at or above this are not drawn as bars.
constexpr double KvBarLimit = 1e30;

// The read-password code entered in this process (0 none); pens are drawn only when it
// matches the chart's Frpwd.
int &KvEnteredReadPassword();
