// The print page component: records what a program draws for printed pages, one vector
// picture per page in the page unit of 0.1 mm on the paper, and shows them in the preview
// window, prints them on the printer of its settings component, or replays them page by
// page. Its drawing vocabulary works in paper coordinates (fonts, pens, shapes, anchored and
// boxed text, justified and vertical text, paragraphs, postcode boxes, pictures).
#pragma once

#include <QFont>
#include <QIcon>
#include <QPicture>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"
#include "shared/remote/print/TextUtils.h"
#include "shared/remote/print/plSetPrinter.h"

class QImage;
class QWidget;
class TplPrevForm;

enum TplPrevZoomType { ztWholePage, ztPageWidth, ztOther };
enum TplPrevDrawType { dtCont, dtStat, dtNone };
enum TplPrevBtnOption {
    boPrintBtn,
    boPrinterSetBtn,
    boFirstPageBtn,
    boPriorPageBtn,
    boNextPageBtn,
    boLastPageBtn,
    boZoomDownBtn,
    boZoomUpBtn,
    boPageWholeBtn,
    boPageWidthBtn,
    boHelpBtn,
    boInfoBtn,
    boCloseBtn
};
using TplPrevBtnOptions = unsigned; // bit n is option n
// Turns an option into its mask bit, so an option's position in the enum is its bit number:
// boPrintBtn gives 1, boHelpBtn 1024 and boCloseBtn 4096. Inserting or moving an option shifts the
// bits of those after it.
constexpr TplPrevBtnOptions BtnBit(TplPrevBtnOption o) {
    return 1u << o;
}
enum TplPrevFormWindowState { fwNormal, fwMaximized, fwMinimized, fwWorkArea, fwFullScreen };
// These values are bits already and are combined with | as they stand, whereas TplPrevBtnOption
// holds positions that must pass through BtnBit first.
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;

// Thrown with the file name in its message when a picture cannot be decoded or a text file cannot
// be opened. Deriving from std::runtime_error lets a caller catch it together with other run-time
// failures.
class EPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Declared ahead of the class because the handler types below take a pointer to it. Reference
// parameters such as canPrint, canClose and yPos let a handler pass a value back to the code that
// raised the event.
class TCustomplPrev;
using TPrevProc = std::function<void()>;
using TNotifyEvent = std::function<void(TCustomplPrev *sender)>;
using TplPrevPageEvent = std::function<void(TCustomplPrev *sender, int page)>;
using TplPrintButtonEvent = std::function<void(TCustomplPrev *sender, bool &canPrint)>;
using TStartDrawEvent = std::function<void(TCustomplPrev *sender, int &yPos)>;
using THeaderDrawEvent = std::function<void(TCustomplPrev *sender, int page, int yPos)>;
using TCloseQueryEvent = std::function<void(TCustomplPrev *sender, bool &canClose)>;

// Drawing calls go to FCanvas, and some go straight to FPainter; when the one they need is missing
// they return without drawing. Coordinates are whole units of 0.1 mm, so 2100 stands for 210 mm.
class TCustomplPrev {
public:
    explicit TCustomplPrev(QWidget *owner = nullptr);
    virtual ~TCustomplPrev();
    TCustomplPrev(const TCustomplPrev &) = delete;
    TCustomplPrev &operator=(const TCustomplPrev &) = delete;

    std::string Name = "plPrev1"; // component name

    // Recording and output.
    virtual void BeginDraw();
    virtual void NextPage();
    virtual void EndDraw();
    virtual void PreviewModal();
    virtual void PreviewModeless();
    virtual void Print();
    virtual bool MakePages();
    virtual void PrintViaForm();
    virtual bool Display(int page);
    // The composed page; null in dtNone. Owned by the component, valid until the next call.
    virtual QPicture *GetMetaImage(int page);
    virtual void Close();
    void DesignedPaperSize(int w, int h);
    // Font heights, radii, text positions and picture boxes are rounded through this method, so a
    // change in how it treats halves moves output in all of those places.
    static int Roundoff(double x);
    bool AcrobatOut();
    // The composed page as an image of the given width (for the clipboard and checks).
    QImage RenderPage(int page, int width);

    TplSetPrinter *plSetPrinter() const { return FplSetPrinter; }
    void SetplSetPrinter(TplSetPrinter *value);
    // The assigned settings component is going away: the internal one takes its place.
    void PrinterDestroyed(TplSetPrinter *printer);
    void SetMargin(int index, int value); // 1 top, 2 bottom, 3 left, 4 right, 5 header, 6 footer
    void SetImageVisible(bool value);
    // The postcode boxes are placed back from the right edge given here and, in landscape, from
    // the bottom edge too, so a wrong size moves them on the paper.
    void SetViewSize(int w, int h) { FViewWidth = w, FViewHeight = h; }
    void SetDrawProc(TPrevProc proc) { FProcName = std::move(proc); }
    void SetDrawType(TplPrevDrawType type) { FDrawType = type; }
    void SetPageCount(int count) { FPageCount = count; }
    void SetPageNumber(int number) { FPageNumber = number; }
    // Stores both ends as given, without sorting them or checking them against the page count.
    void SetPrintRange(int from, int to) { FPrintFromPage = from, FPrintToPage = to; }
    void SetFormName(const std::string &name) { FFormName = name; }
    // The form and its parent are kept as plain pointers and no ownership is taken here, so the
    // widgets must outlive their use or be reset.
    void SetForm(QWidget *form) { FForm = form; }
    void SetFormParent(QWidget *parent) { FFormParent = parent; }
    void SetPrevFormShow(bool showing) { FIsPrevFormShow = showing; }

    // Paper geometry in 0.1 mm (Algorithms of the component), recomputed on demand.
    void CalcPaperGeometry();
    // Saved printer settings as component text, and restoring them.
    std::string SavePrinterToText();
    void RestorePrinterFromText(const std::string &text);
    const std::string &SavedPrinterText() const { return FSavePrinterNameStr; }
    // Overwrites the previous snapshot, so an earlier state that is still needed must be copied
    // from SavedPrinterText first.
    void SaveSettingsText() { FSavePrinterNameStr = SavePrinterToText(); }

    // Streaming: published values plus "DesignPaperValue" and "PrinterData".
    virtual TStreamedComponent WriteState();
    virtual void ReadState(const TStreamedComponent &component);
    virtual void Loaded();

    // Read access.
    TCanvas *Canvas() const { return FCanvas.get(); }
    // Like Canvas(), returns null when none is held, and hands out a pointer that the component
    // goes on owning.
    QPainter *PagePainter() const { return FPainter.get(); }
    QWidget *Owner() const { return FOwner; }
    // The first live component (in creation order) that the widget owns; null when none.
    static TCustomplPrev *FirstOwnedBy(const QWidget *owner);
    QWidget *Form() const { return FForm; }
    QWidget *FormParent() const { return FFormParent; }
    const std::string &FormName() const { return FFormName; }
    // When true, ZipBoxes lays the postcode out in portrait without asking the settings component
    // for its orientation.
    bool NoPrinter() const { return FNoPrinter; }
    bool Printing() const { return FPrinting; }
    bool IsPrevFormShow() const { return FIsPrevFormShow; }
    bool AutoCreateForm() const { return FAutoCreateForm; }
    TplPrevDrawType DrawType() const { return FDrawType; }
    double PaperRatio() const { return FPaperRatio; }
    double ViewPaperRatio() const { return FViewPaperRatio; }
    int PrintFromPage() const { return FPrintFromPage; }
    int PrintToPage() const { return FPrintToPage; }
    int PageNumber() const { return FPageNumber; }
    int PageCount() const { return FPageCount; }
    int PaperWidth() const { return FPaperWidth; }
    int PaperHeight() const { return FPaperHeight; }
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    int TopOffset() const { return FTopOffset; }
    int BottomOffset() const { return FBottomOffset; }
    int LeftOffset() const { return FLeftOffset; }
    int RightOffset() const { return FRightOffset; }
    int ViewWidth() const { return FViewWidth; }
    int ViewHeight() const { return FViewHeight; }
    int LeftMargin() const { return FLeftMargin; }
    int TopMargin() const { return FTopMargin; }
    int RightMargin() const { return FRightMargin; }
    int BottomMargin() const { return FBottomMargin; }
    int HeaderMargin() const { return FHeaderMargin; }
    int FooterMargin() const { return FFooterMargin; }
    int XResolution() const { return FXResolution; }
    int YResolution() const { return FYResolution; }
    bool ImageVisible() const { return FImageVisible; }
    bool Idle() const { return fgDisplay; }
    const std::string &StoredPaperName() const { return FPaperName; }
    int PageLO() const { return PaperLO; }
    int PageTO() const { return PaperTO; }

    // Published looks and behaviour.
    bool UseOriginPaperSize = false;
    TplPrevBtnOptions BtnOptions;
    std::string Title;
    Qt::CursorShape Cursor = Qt::WaitCursor;
    int FormLeft = 20, FormTop = 20, FormWidth = 0, FormHeight = 0;
    QIcon FormIcon;
    bool FormIconBar = true;
    TBorderIcons FormBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormBorderStyle FormBorderStyle = bsSizeable;
    TPosition FormPosition = poDefault;
    bool FormCanMove = true, FormCanResize = true;
    TplPrevFormWindowState FormWindowState = fwNormal;
    bool FormStatusBar = true;
    std::string StatusBarText;
    TColor FormColor = clBtnFace;
    TColor PaperColor = clWhite;
    TplPrevZoomType ZoomType = ztWholePage;
    bool ViewClip = true;
    int PrintOffsetX = 0, PrintOffsetY = 0;
    bool InversePrint = false;
    bool ImageDrag = true, ImageShade = true;

    // Events.
    TNotifyEvent OnFormShow, OnFormClose, OnClose, OnFormDestroy;
    TCloseQueryEvent OnFormCloseQuery;
    TplPrevPageEvent OnResize, OnPrint, OnBeforeView, OnAfterView, OnNoPrintDraw;
    TNotifyEvent OnPrinterSetupDialog;
    TplPrintButtonEvent OnPrintButtonClick;
    THeaderDrawEvent OnHeader, OnFooter, OnReportEnd;
    TStartDrawEvent OnReportStart;

    // Drawing attributes (0.1 mm).
    void FontSize(double s);
    // Stores the height with its sign, unlike FontSize, which turns a positive point size into a
    // negative height.
    void FontHeight(int v);
    void FontName(const std::string &v);
    void FontColor(TColor v);
    void FontStyle(TFontStyles v);
    void FontCharset(int v);
    void FontAssign(const TFont &v);
    void PenColor(TColor v);
    void LineColor(TColor v) { PenColor(v); }
    void PenStyle(TPenStyle v);
    void LineStyle(TPenStyle v) { PenStyle(v); }
    void PenWidth(int v);
    void LineWidth(int v) { PenWidth(v); }
    void BrushColor(TColor v);
    void BrushStyle(TBrushStyle v);

    // Shapes.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Both x values come before both y values, here and in the rectangle calls below: Line(100,
    // 300, 50, 80) runs from (100, 50) to (300, 80).
    void Line(int x1, int x2, int y1, int y2);
    void Rectangle(int x1, int x2, int y1, int y2);
    void FillRect(int x1, int x2, int y1, int y2);
    void FrameRect(int x1, int x2, int y1, int y2);
    void RectLine(int x1, int x2, int y1, int y2);
    void Circle(int x, int y, int d);
    void Ellipse(int x, int y, int dx, int dy);

    // Text at a point.
    void TextOut(int x1, int y1, const std::string &text) { TextOutLT(x1, y1, text); }
    // The first letter of the ending tells which side of the text x1 is on (left, centre, right)
    // and the second does the same for y1 (top, centre, bottom). TextOutRB thus ends at x1 and
    // sits above y1.
    void TextOutLT(int x1, int y1, const std::string &text);
    void TextOutLC(int x1, int y1, const std::string &text);
    void TextOutLB(int x1, int y1, const std::string &text);
    void TextOutCT(int x1, int y1, const std::string &text);
    void TextOutCC(int x1, int y1, const std::string &text);
    void TextOutCB(int x1, int y1, const std::string &text);
    void TextOutRT(int x1, int y1, const std::string &text);
    void TextOutRC(int x1, int y1, const std::string &text);
    void TextOutRB(int x1, int y1, const std::string &text);

    // Text in a rectangle.
    void TextRectLT(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectLC(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectLB(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectCT(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectCC(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectCB(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectRT(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectRC(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectRB(int x1, int x2, int y1, int y2, const std::string &text);
    // The Ex forms place a text that is narrower than the box and hand a wider one to
    // TextRectJust, which fits it between the edges.
    void TextRectLCEx(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectCCEx(int x1, int x2, int y1, int y2, const std::string &text);

    // Justified, vertical, boxed and rotated text; postcodes; paragraphs.
    void TextRectJust(int x1, int x2, int y1, int y2, const std::string &text);
    void TextRectJustTate(int x1, int x2, int y1, int y2, const std::string &text);
    // cnt is the number of equal cells the width is divided into; zero or less draws nothing.
    void TextRectFit(int x1, int x2, int y1, int y2, int cnt, const std::string &text);
    // r is the angle in degrees, counter-clockwise, and v the width of the characters in percent,
    // 100 being normal.
    void TextSpecial(int x, int y, int r, int v, const std::string &text);
    // offsetX and offsetY count while printing; dispOffsetY counts in both cases. With prtOut
    // false the boxes are drawn while not printing but left off the print, where just the digits
    // appear.
    void ZipOut(const std::string &zip, int offsetX, int offsetY, bool prtOut, int dispOffsetY);
    void ZipOutEx(const std::string &zip, int offsetX, int offsetY, bool prtOut, int dispOffsetY);
    // sl is consumed: a paragraph leaves the list once its last row is drawn, and a partly drawn
    // one keeps its remaining text at the front. Call again with the same list on a new page until
    // it is empty. The result is the y position below the last row.
    int StringListOut(std::vector<std::string> &sl, TFormatOptions options, int xl, int xr, int yt, int yb, int rowH,
                      int kinsokuCnt);
    int TextOutFile(int yt, int xl, int xr, int rowH, const std::string &fileName);

    // Full-width and half-width forms (ASCII, space, katakana), and full-width alphanumerics
    // to ASCII only.
    static std::string ToZenkaku(const std::string &s);
    // A voiced or half-voiced kana becomes two characters, so the result can be longer than the
    // input.
    static std::string ToHankaku(const std::string &s);
    static std::string AlpToHank(const std::string &s);

    // Pictures (EPictureError for a file that does not load).
    void DrawPict(int x1, int y1, const std::string &fileName);
    void StretchDrawPict(int x1, int x2, int y1, int y2, bool isFit, const std::string &fileName);
    void StretchDrawBitmap(const TRect &aRect, const QImage *pict);
    void StretchDrawMetaFile(const TRect &aRect, const QPicture *pict);

protected:
    enum class EFormKind { Own, Custom };
    EFormKind FindPrevForm();
    void StartPagePicture(bool newPage);
    void OpenCanvas(QPicture &picture);
    void CloseCanvas();
    void PrepareCanvas(bool paintPaper);
    void PaintPaper();
    void PreparePrinterCanvas(QPainter &painter);
    // Width in 0.1 mm of a text in the current font.
    int TextW(const std::string &text);
    int TextH();
    void TextInRect(int x1, int x2, int y1, int y2, const std::string &text, int hAlign, int vAlign);
    void ZipBoxes(const std::string &zip, int offsetX, int offsetY, bool prtOut, int dispOffsetY, bool large);
    void SetCursorShape(bool busy);
    // Text with its top-left at (x, y) in the current font made percent wide, turned by
    // angle degrees counter-clockwise.
    void DrawStretched(double x, double y, const std::u32string &text, int percent, double angle);
    // advances holds the distance from one character's left edge to the next one's; a character
    // past the end of the list moves the position by 0.
    void DrawAdvanced(int x, int y, const std::u32string &text, const std::vector<int> &advances);
    // Reads FCanvas without testing it, so a canvas must exist before the call.
    QFont PageFont() const;

    QWidget *FOwner;
    bool FNoPrinter = false;
    // A settings object owned by the component and freed with it, as opposed to FplSetPrinter,
    // which is a plain pointer and frees nothing.
    std::unique_ptr<TplSetPrinter> FTempSetPrinter;
    std::string FPrinterName, FPaperName, FBinName;
    int FOrientation = 0;
    int FPaperNumber = 0;
    TplSetPrinter *FplSetPrinter = nullptr;
    std::string FSavePrinterNameStr;
    int PaperLO = 0, PaperTO = 0, PaperRO = 0, PaperBO = 0;
    QPicture FMetaImage;
    // Adding pages can move the pictures to new storage, so a pointer or reference to an element
    // must not be kept across a change in the list.
    std::vector<QPicture> MetaImageList;
    // Members are destroyed from the bottom up: the canvas goes first, then the painter, then the
    // pictures above. Keep this order, because a QPainter must not be active on a device that has
    // been destroyed.
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TCanvas> FCanvas;
    int MetaW = 0, MetaH = 0;
    bool fgDisplay = true;
    TPrevProc FProcName;
    bool FAutoCreateForm = false;
    bool FIsPrevFormShow = false;
    QWidget *FForm = nullptr;
    std::string FFormName;
    QWidget *FFormParent = nullptr;
    TplPrevDrawType FDrawType = dtNone;
    int FplPaperWidth = 0, FplPaperHeight = 0, FplPageWidth = 0, FplPageHeight = 0;
    int FXResolution = 0, FYResolution = 0;
    int FPaperWidth = 0, FPageWidth = 0, FPageHeight = 0, FPaperHeight = 0;
    int FTopOffset = 0, FBottomOffset = 0, FLeftOffset = 0, FRightOffset = 0;
    int FPrintFromPage = 0, FPrintToPage = 0;
    double FPaperRatio = 1, FViewPaperRatio = 1;
    int FViewWidth = 0, FViewHeight = 0;
    int FPageCount = 1, FPageNumber = 1;
    bool FImageVisible = true;
    bool FPrinting = false;
    // TextOutFile subtracts FBottomMargin from FPaperHeight to find how far down its rows may go,
    // so the margins must stay in the same 0.1 mm unit as the paper.
    int FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0, FBottomMargin = 0, FHeaderMargin = 0, FFooterMargin = 0;
    int FDesignedPaperWidth = 0, FDesignedPaperHeight = 0;
    bool FCursorSet = false;
};
