// CKvCtl: the base of every live control of a screen document. It adds to the screen object a
// rectangle of its own, a font, a border style, two colours and a binding whose value the
// control shows and to which the viewer writes the operator's entry; while the screen is live
// it owns one child widget of the viewer's window. The kinds override the window and value
// operations; the defaults here are harmless.
#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/Color.h"
#include "platform/ui/Graphics.h"
#include "web/viewer/model/DrawClock.h"
#include "web/viewer/model/CData.h"
#include "web/viewer/model/shapes/CPicture.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

struct ControlBinding {
    // Meaning by kind: the combo box and list keep their history limit here, buttons their own
    // value.
    double FNumber = 0.0;
    CompiledSlot FCompiled;
    std::string FExpression; // written to only when it is a single tag reference
    uint8_t FEnabled = 0;
    uint8_t FSecondFlag = 0;
};

// Display states of a control window: 0 and 5 hidden, 3 and 6 to 255 shown disabled.
inline bool StateHides(int state) {
    return state == 0 || state == 5;
}
inline bool StateDisables(int state) {
    return state == 3 || state >= 6;
}

class CKvCtl : public CData {
public:
    static const CRuntimeClass classCKvCtl;

    CKvCtl();
    ~CKvCtl() override;
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtl; }
    void Serialize(CScreenArchive &ar) override;

    void BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) override;
    void CollectExpressionTexts(std::vector<std::string> &texts) override;
    // The screen rectangle and corners from the document ones, rounded to whole pixels.
    void RecalcGeometry() override;
    // The live window paints itself; the kinds draw a static image for screens without windows.
    void Draw(TCanvas &dc, int mode) override;
    virtual void Draw(TCanvas &dc, const TPictureDrawArgs &args);
    void DrawForHitTest(TCanvas &dc, int x, int y, int flags) override;
    // Modes: 1 solid black rectangle, 2 nothing, 3 drag feedback shifted by (dx, dy), others the
    // outline of the screen rectangle.
    void DrawOutline(TCanvas &dc, int dx, int dy, int mode);

    int GetFontSpec(std::string &face, uint8_t &bold, uint8_t &italic, int16_t &width, int16_t &height);
    // A width or height of -1 is left as it is.
    void SetFontSpec(const std::string &face, uint8_t bold, uint8_t italic, int16_t width, int16_t height);

    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    // A changed look places the window again.
    void OnDynamicsChanged() override { UpdateControlWindow(); }
    int GetBinding(ControlBinding &out) override;
    void SetBinding(const ControlBinding &binding) override;
    bool IsControl() override { return true; }
    void ShowByState(int state) override;
    int AssignControlId(int last) override;
    void ApplyControlFont() override;
    bool IsBound() override { return FBinding && FBinding->FEnabled; }
    void CreateControlFont() override { BuildControlFont(); }
    void GetPointBounds(TRect &out) const override;
    // The screen rectangle with left <= right and top <= bottom.
    TRect NormalizedScreenRect() const;
    static TRect Normalized(const TRect &r);

    double GetAuxValue(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0.0; }
    int GetFaceName(std::string &out) const;
    void SetFaceName(const std::string &face) { FFaceName = face; }
    uint8_t GetBold() const { return FBold; }
    void SetBold(uint8_t bold) { FBold = bold; }
    uint8_t GetItalic() const { return FItalic; }
    void SetItalic(uint8_t italic) { FItalic = italic; }
    int GetFontSize(int16_t &width, int16_t &height) const;
    void SetFontSize(int16_t width, int16_t height);
    virtual int SetColor(int /*index*/, TColor /*colour*/) { return -1; }
    virtual int SetControlFocus() { return -1; }
    virtual int SetString(const std::string & /*text*/) { return -1; }
    virtual int SetValue(double /*number*/) { return -1; }

    QWidget *Window() const { return FWindow; }
    const QFont *Font() const { return FFont.get(); }
    // The font as the static images draw with it (valid after BuildControlFont).
    const TFont &CanvasFont() const { return FCanvasFont; }

    std::unique_ptr<ControlBinding> FBinding;
    int32_t FControlId = 0;
    QPointer<QWidget> FParentWnd;
    TRect FWindowRect{};
    TPoint FDesignRect[2]{};
    TPoint FScreenRect[2]{};
    std::string FFaceName;
    uint8_t FBold = 0;
    uint8_t FItalic = 0;
    int16_t FFontWidth = 0;
    int16_t FFontHeight = 0;
    uint8_t FBorderStyle = 0;
    TColor FTextColor = 0;
    TColor FBackColor = 0;
    int64_t FDrawTime = 0;

protected:
    // The control font: face, weight 900 or 400, italic, the width (half the height when not
    // above 0, kept) and height times the screen's zoom.
    void BuildControlFont();
    // The standard placement at creation: bounds less the scroll position, shown and enabled by
    // the display state unless createHidden, on top of its siblings, colours and font given.
    void PlaceAtCreation(QWidget *window, int scrollX, int scrollY, bool createHidden, bool withFont);
    // The standard placement later: at the bounds less the parent's scroll position, then shown
    // or hidden and enabled or disabled by the display state.
    void PlaceWindow(bool withFont, bool onlyStateThreeDisables = false);
    // Keeps the live window in step with the display states of its groups.
    void SyncWithGroups();
    // The control or one of its groups is on the front layer: it has no window of its own.
    bool OnFrontLayer() const;
    // True (with a draw cost of 0) when the pass leaves the object out.
    bool SkippedByLayer(int pass);
    // The shared start of the kinds' Draw: on a live screen the window follows its groups and
    // nothing is drawn; false also when the run flags or the layer filter leave the object out.
    bool BeginStaticImage(const TPictureDrawArgs &args);
    // A static image painted between the draw clock readings that give FDrawTime; nothing when
    // BeginStaticImage leaves it out or the canvas has no painter.
    template <class Paint> void DrawStaticImage(TCanvas &dc, const TPictureDrawArgs &args, Paint paint) {
        if (!BeginStaticImage(args))
            return;
        QPainter *q = dc.Painter();
        if (!q)
            return;
        const int64_t start = DrawClock();
        paint(q);
        FDrawTime = DrawClock() - start;
    }
    static void FillColour(TCanvas &dc, const TRect &r, TColor colour);
    // The frame of the border style drawn on r, which is shrunk past each frame line.
    void DrawStaticBevel(TCanvas &dc, TRect &r) const;
    // The binding's value: 0 number, 1 text, other values none.
    int EvaluateBinding(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                        const std::string &screenPath, std::string &text, double &number);
    bool LiveWindow() const { return !FWindow.isNull(); }
    // Colour 0 is the text colour, 1 the background; other indexes -1 (not stored).
    int TextOrBackColor(int index) const;
    bool StoreTextOrBackColor(int index, TColor colour);
    int FocusWindow();
    // True, with the number, when the live window's binding gives a number.
    bool BoundNumber(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                     const std::string &screenPath, double &number);
    // x cut to the range, whichever way round its ends are.
    static int ClampToRange(double x, int minimum, int maximum);
    // Takes the new range only when it is ascending.
    static bool StoreRange(int32_t &minimum, int32_t &maximum, int newMinimum, int newMaximum);
    // Adds the names the listing of wildcard gives as items; the index of the last one added, -1
    // when the listing fails.
    int AddDirectoryItems(int attributes, const std::string &wildcard);
    // The list items: the directory listing of the items text, or its lines one item each.
    void LoadItems(const std::string &items, bool fromDirectory);
    void DestroyWindow();
    // The root group's zoom.
    void ScreenZoom(double &sx, double &sy) const;

    QPointer<QWidget> FWindow;
    std::unique_ptr<QFont> FFont;
    TFont FCanvasFont;
};
