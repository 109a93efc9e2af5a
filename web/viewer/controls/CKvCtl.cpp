// The live control base: its record in the screen document, binding, geometry, font rule,
// window placement, outlines and the drawing rules the kinds share (live synchronisation with
// the groups, the layer filter and the static border bevel).
#include "web/viewer/controls/CKvCtl.h"

#include "platform/system/CheckedNumber.h"
#include "platform/system/CodePage.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/controls/ControlWindows.h"
#include "web/viewer/controls/DirListing.h"
#include "web/viewer/controls/StaticParts.h"
#include "web/viewer/controls/SystemMetrics.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

const CRuntimeClass CKvCtl::classCKvCtl = {"CKvCtl", 100, &CData::classCData, nullptr};

// A new control starts with an empty, disabled binding, because SetBinding fills an existing one
// and does not create it.
CKvCtl::CKvCtl() : FBinding(std::make_unique<ControlBinding>()) {
    FCursorNumber = 0;
}

CKvCtl::~CKvCtl() {
    DestroyWindow();
}

void CKvCtl::DestroyWindow() {
    // FWindow is a QPointer: if Qt has already deleted the widget along with its parent, it reads
    // null here and the delete does nothing.
    delete FWindow.data();
    FWindow = nullptr;
}

// The reading half must take the same fields in the same order and widths as the storing half
// writes them, since the fields carry no names or tags. The compiled expression, control id and
// window state are not stored here.
void CKvCtl::Serialize(CScreenArchive &ar) {
    CData::Serialize(ar);
    if (ar.IsStoring()) {
        for (const TPoint &p : FDesignRect)
            ar.WritePoint(p);
        for (const TPoint &p : FScreenRect)
            ar.WritePoint(p);
        ar.WriteString(FFaceName);
        ar.WriteInt16(FFontWidth);
        ar.WriteInt16(FFontHeight);
        ar.WriteByte(FBold);
        ar.WriteByte(FItalic);
        ar.WriteByte(FBorderStyle);
        ar.WriteInt32(FTextColor);
        ar.WriteInt32(FBackColor);
        // A control without a binding stored it disabled.
        const ControlBinding none;
        const ControlBinding &b = FBinding ? *FBinding : none;
        ar.WriteString(b.FExpression);
        ar.WriteByte(b.FEnabled);
        ar.WriteByte(b.FSecondFlag);
        ar.WriteDouble(b.FNumber);
        return;
    }
    for (TPoint &p : FDesignRect)
        p = ar.ReadPoint();
    for (TPoint &p : FScreenRect)
        p = ar.ReadPoint();
    FFaceName = ar.ReadString();
    FFontWidth = ar.ReadInt16();
    FFontHeight = ar.ReadInt16();
    FBold = ar.ReadByte();
    FItalic = ar.ReadByte();
    FBorderStyle = ar.ReadByte();
    FTextColor = ar.ReadInt32();
    FBackColor = ar.ReadInt32();
    // An earlier read may have dropped the binding, and the fields below need one to read into.
    if (!FBinding)
        FBinding = std::make_unique<ControlBinding>();
    FBinding->FExpression = ar.ReadString();
    FBinding->FEnabled = ar.ReadByte();
    FBinding->FSecondFlag = ar.ReadByte();
    FBinding->FNumber = ar.ReadDouble();
    // The four binding fields are in the record even when it is disabled, so they are read first
    // to keep the archive position right and only then dropped. From here on IsBound is false and
    // SetBinding has no effect.
    if (FBinding->FEnabled == 0)
        FBinding.reset();
}

void CKvCtl::BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) {
    CData::BindExpressions(tags, variables, force, mode, unused);
    // A force of exactly 1 also compiles a disabled binding that is still held. One dropped by
    // Serialize has nothing left to compile.
    if (FBinding && (FBinding->FEnabled || force == 1))
        CompileExpression(FBinding->FExpression, FBinding->FCompiled.Ptr(), tags, variables, mode);
}

void CKvCtl::CollectExpressionTexts(std::vector<std::string> &texts) {
    CData::CollectExpressionTexts(texts);
    // Disabled bindings and empty expressions add nothing. Equal texts from several controls are
    // not merged here.
    if (IsBound() && !FBinding->FExpression.empty())
        texts.push_back(FBinding->FExpression);
}

void CKvCtl::RecalcGeometry() {
    ComposeWorld();
    MapToDevice(2, FDesignRect, FScreenRect, true);
    MapToDevice(4, FLocal.Corners.data(), FWorld.Corners.data(), false);
    CalcBoundingRect();
    CalcHandles();
}

// Wraps the pass in draw arguments and calls the virtual overload, so a kind that overrides only
// that one is drawn through this entry too. RunFlags is not set here.
void CKvCtl::Draw(TCanvas &dc, int mode) {
    TPictureDrawArgs args;
    args.Pass = mode;
    args.UpdateRect = InflateRect(FBounds, 4, 4);
    Draw(dc, args);
}

void CKvCtl::Draw(TCanvas &, const TPictureDrawArgs &) {}

void CKvCtl::DrawForHitTest(TCanvas &dc, int, int, int) {
    // Mode 1 fills the whole of FBounds in black, so the interior of the control is painted as
    // well as its edge. The point and flags are not used.
    DrawOutline(dc, 0, 0, 1);
}

// The shift (dx, dy) applies to mode 3 alone. Mode 1 draws FBounds, while mode 3 and the default
// use the two screen corners as they are, which may be in reversed order.
void CKvCtl::DrawOutline(TCanvas &dc, int dx, int dy, int mode) {
    const TPoint a = FScreenRect[0], b = FScreenRect[1];
    switch (mode) {
    case 1:
        dc.Pen.Style = psSolid;
        dc.Pen.Color = clBlack;
        dc.Pen.Width = 1;
        dc.Brush.Style = bsSolid;
        dc.Brush.Color = clBlack;
        dc.Rectangle(FBounds);
        break;
    case 2:
        break;
    case 3:
        if (QPainter *q = dc.Painter()) {
            // This branch sets pen and brush on the painter directly, so they are saved and
            // restored around it to leave later drawing unaffected.
            q->save();
            q->setPen(ToQColor(dc.Pen.Color));
            q->setBrush(QBrush(Qt::black, Qt::Dense4Pattern));
            const QPoint pts[] = {
                {a.X + dx, a.Y + dy}, {b.X + dx, a.Y + dy}, {b.X + dx, b.Y + dy}, {a.X + dx, b.Y + dy}};
            q->drawPolygon(pts, 4);
            q->restore();
        }
        break;
    default:
        // The first corner is repeated as the fifth point to close the line.
        dc.Polyline({a, {b.X, a.Y}, b, {a.X, b.Y}, a});
        break;
    }
}

int CKvCtl::GetFontSpec(std::string &face, uint8_t &bold, uint8_t &italic, int16_t &width, int16_t &height) {
    face = FFaceName;
    bold = FBold;
    italic = FItalic;
    width = FFontWidth;
    height = FFontHeight;
    return 0;
}

// Only the stored specification changes. The built font stays as it was until CreateControlFont
// runs, and ApplyControlFont then gives it to the window.
void CKvCtl::SetFontSpec(const std::string &face, uint8_t bold, uint8_t italic, int16_t width, int16_t height) {
    FFaceName = face;
    FBold = bold;
    FItalic = italic;
    if (width != -1)
        FFontWidth = width;
    if (height != -1)
        FFontHeight = height;
}

// The base only remembers the parent and creates no widget. FWindow stays null, and the window
// methods here return early on that.
int CKvCtl::CreateControlWindow(QWidget *parent, int, int, bool) {
    FParentWnd = parent;
    return 0;
}

int CKvCtl::GetBinding(ControlBinding &out) {
    // Without a binding, out keeps whatever the caller put in it.
    if (!FBinding)
        return 0;
    out.FNumber = FBinding->FNumber;
    out.FCompiled = FBinding->FCompiled;
    out.FExpression = FBinding->FExpression;
    out.FEnabled = FBinding->FEnabled;
    out.FSecondFlag = FBinding->FSecondFlag;
    return 0;
}

void CKvCtl::SetBinding(const ControlBinding &binding) {
    if (!FBinding)
        return;
    FBinding->FNumber = binding.FNumber;
    // The compiled form is copied along with its text, so the two stay matched and nothing is
    // compiled here.
    FBinding->FCompiled = binding.FCompiled;
    FBinding->FExpression = binding.FExpression;
    FBinding->FEnabled = binding.FEnabled;
    FBinding->FSecondFlag = binding.FSecondFlag;
}

void CKvCtl::ShowByState(int state) {
    if (!FWindow)
        return;
    // The state is used only for this test. It is not stored and not passed on to
    // UpdateControlWindow.
    if (StateHides(state))
        FWindow->hide();
    else
        UpdateControlWindow();
}

// Ids run on from the caller's last one: 7 gives this control 8, and the returned 8 is the input
// for the next control.
int CKvCtl::AssignControlId(int last) {
    FControlId = last + 1;
    return FControlId;
}

// Needs a font built beforehand; with no window or no font it does nothing.
void CKvCtl::ApplyControlFont() {
    if (FWindow && FFont)
        FWindow->setFont(*FFont);
}

void CKvCtl::GetPointBounds(TRect &out) const {
    // The corners are passed on unsorted, so Left may exceed Right. NormalizedScreenRect gives the
    // sorted form.
    out = {FScreenRect[0].X, FScreenRect[0].Y, FScreenRect[1].X, FScreenRect[1].Y};
}

TRect CKvCtl::Normalized(const TRect &r) {
    // Each axis is sorted by itself: {50, 40, 10, 20} becomes {10, 20, 50, 40}.
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

TRect CKvCtl::NormalizedScreenRect() const {
    return Normalized({FScreenRect[0].X, FScreenRect[0].Y, FScreenRect[1].X, FScreenRect[1].Y});
}

int CKvCtl::GetFaceName(std::string &out) const {
    out = FFaceName;
    return 0;
}

int CKvCtl::GetFontSize(int16_t &width, int16_t &height) const {
    width = FFontWidth;
    height = FFontHeight;
    return 0;
}

// Unlike SetFontSpec, this stores -1 as given. A width below 1 is replaced when the font is next
// built.
void CKvCtl::SetFontSize(int16_t width, int16_t height) {
    FFontWidth = width;
    FFontHeight = height;
}

void CKvCtl::ScreenZoom(double &sx, double &sy) const {
    const CData *root = this;
    while (root->FParent)
        root = root->FParent;
    // The scale comes from the topmost object's own transform; groups in between are not counted.
    // A control without a parent gets 1.0 instead of its own scale.
    sx = root == this ? 1.0 : root->FLocal.A;
    sy = root == this ? 1.0 : root->FLocal.D;
}

// Builds two forms of one font: FCanvasFont for static images and FFont for the widget. With
// height 20, width 0 and zoom 2, the stored width becomes 10, the scaled sizes are 20 by 40, and
// the stretch is 20 * 200 / 40 = 100, the normal width.
void CKvCtl::BuildControlFont() {
    // Frees the previous font, so a pointer taken from Font() before this call is no longer valid.
    FFont.reset();
    double sx, sy;
    ScreenZoom(sx, sy);
    // The replacement goes into the field itself, so later builds and Serialize see it. The
    // division drops a half: height 21 gives width 10.
    if (FFontWidth < 1)
        FFontWidth = static_cast<int16_t>(FFontHeight / 2);
    const int width = static_cast<int>(FFontWidth * sx);
    const int height = static_cast<int>(FFontHeight * sy);
    FCanvasFont = TFont();
    FCanvasFont.Name = Utf8Prefix(FFaceName, 31);
    FCanvasFont.Height = height;
    FCanvasFont.Style = (FBold == 1 ? TFontStyles(fsBold) : 0u) | (FItalic == 1 ? TFontStyles(fsItalic) : 0u);
    QFont font = ToQFont(FCanvasFont);
    // Qt does not accept a pixel size of 0 or less, which a small zoom could give after
    // truncation.
    font.setPixelSize(std::max(height, 1));
    font.setWeight(FBold == 1 ? QFont::Black : QFont::Normal);
    font.setItalic(FItalic == 1);
    // The average width of these faces is half their height: the stretch brings it to width.
    if (height > 0 && width > 0)
        font.setStretch(std::clamp(width * 200 / height, 1, 4000));
    FFont = std::make_unique<QFont>(font);
}

void CKvCtl::PlaceAtCreation(QWidget *window, int scrollX, int scrollY, bool createHidden, bool withFont) {
    // Stored first because ApplyControlFont works on FWindow. From now on DestroyWindow deletes
    // this widget.
    FWindow = window;
    SetControlId(window, FControlId);
    // A widget that refuses focus keeps doing so; others take it by both click and Tab.
    window->setFocusPolicy(window->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::StrongFocus);
    // Keeps the bounds before scrolling, while the widget itself is moved by the scroll offset: a
    // left of 120 with scrollX 50 puts it at 70.
    FWindowRect = FBounds;
    if (withFont) {
        CreateControlFont();
        ApplyControlFont();
    }
    window->setGeometry(FBounds.Left - scrollX, FBounds.Top - scrollY, FBounds.Width(), FBounds.Height());
    window->raise();
    SetWindowColors(window, FTextColor, FBackColor);
    if (!createHidden && !StateHides(FDisplayMode)) {
        window->setEnabled(!StateDisables(FDisplayMode));
        window->show();
    } else {
        window->hide();
    }
}

void CKvCtl::PlaceWindow(bool withFont, bool onlyStateThreeDisables) {
    if (!FWindow)
        return;
    if (withFont) {
        // The font is rebuilt and not just applied again, because its size depends on the root's
        // current zoom.
        CreateControlFont();
        ApplyControlFont();
    }
    const TPoint scroll = ParentScroll(FWindow->parentWidget());
    FWindow->setGeometry(FBounds.Left - scroll.X, FBounds.Top - scroll.Y, FBounds.Width(), FBounds.Height());
    // Setting an unchanged geometry causes no repaint, so a change of look alone needs this
    // request.
    FWindow->update();
    FWindowRect = FBounds;
    if (StateHides(FDisplayMode)) {
        FWindow->hide();
        // A hidden window keeps its previous enabled state; it is set again when a later placement
        // shows the window.
        return;
    }
    // The flag matters for states from 6 up: state 6 is disabled by default but stays enabled when
    // only state 3 disables.
    const bool disabled = onlyStateThreeDisables ? FDisplayMode == 3 : StateDisables(FDisplayMode);
    FWindow->setEnabled(!disabled);
    FWindow->show();
}

// Runs from BeginStaticImage on each live draw, so it changes the widget only where its state
// differs. The groups are tested before the control's own state, and a group that hides or
// disables settles the matter.
void CKvCtl::SyncWithGroups() {
    if (!FWindow)
        return;
    if (!IsShownThroughParents()) {
        if (FWindow->isVisible())
            FWindow->hide();
        return;
    }
    if (!IsEnabledThroughParents()) {
        if (FWindow->isEnabled())
            FWindow->setEnabled(false);
        return;
    }
    if (StateHides(FDisplayMode)) {
        if (FWindow->isVisible())
            FWindow->hide();
        return;
    }
    // isHidden tells whether this widget itself was hidden. isVisible is also false while an
    // ancestor is hidden, and would cause a needless show on every draw.
    if (FWindow->isHidden())
        FWindow->show();
    const bool enabled = FDisplayMode != 3;
    if (FWindow->isEnabled() != enabled)
        FWindow->setEnabled(enabled);
}

bool CKvCtl::OnFrontLayer() const {
    // A group on the front layer gives nothing inside it a window, to any depth, so everything
    // inside it is painted with the front layer.
    for (const CData *o = this; o; o = o->FParent)
        if (o->FObjectFlag == 1)
            return true;
    return false;
}

bool CKvCtl::SkippedByLayer(int pass) {
    const bool front = OnFrontLayer();
    // The front pass keeps only front layer objects and the normal pass only the others. Any other
    // pass value leaves nothing out.
    if ((pass == PassFront && !front) || (pass == PassNormal && front)) {
        // Clears the cost of an earlier draw, which would otherwise still be reported for an
        // object that was not painted.
        FDrawTime = 0;
        return true;
    }
    return false;
}

bool CKvCtl::BeginStaticImage(const TPictureDrawArgs &args) {
    // Live view is tested first, so windows are synchronised whatever the pass or the line stream
    // flag. Without run flags only the layer filter decides. Neither flag's early return touches
    // FDrawTime.
    if (args.RunFlags && args.RunFlags->FLiveView) {
        SyncWithGroups();
        return false;
    }
    if (args.RunFlags && args.RunFlags->FLineStream)
        return false;
    return !SkippedByLayer(args.Pass);
}

int CKvCtl::TextOrBackColor(int index) const {
    return index == 0 ? FTextColor : index == 1 ? FBackColor : -1;
}

// Changes only the field; a live window gets the colour when its colours are next set. False
// leaves both colours as they were.
bool CKvCtl::StoreTextOrBackColor(int index, TColor colour) {
    if (index == 0)
        FTextColor = colour;
    else if (index == 1)
        FBackColor = colour;
    else
        return false;
    return true;
}

int CKvCtl::FocusWindow() {
    if (FWindow)
        FWindow->setFocus(Qt::OtherFocusReason);
    return 0;
}

bool CKvCtl::BoundNumber(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                         const std::string &screenPath, double &number) {
    // Without a live window nothing is evaluated.
    if (!FWindow || !IsBound())
        return false;
    std::string text;
    // A text result (1) counts as no number. The evaluator writes to number directly, so callers
    // should use it only when this returns true.
    return EvaluateBinding(tags, variables, context, screenPath, text, number) == 0;
}

int CKvCtl::ClampToRange(double x, int minimum, int maximum) {
    // A tag's value may be no number or far outside the range.
    return ClampTruncated(x, std::min(minimum, maximum), std::max(minimum, maximum));
}

bool CKvCtl::StoreRange(int32_t &minimum, int32_t &maximum, int newMinimum, int newMaximum) {
    // Equal ends are refused too: 5 to 5 leaves the old range in place. The two ends change
    // together or not at all.
    if (newMaximum <= newMinimum)
        return false;
    minimum = newMinimum;
    maximum = newMaximum;
    return true;
}

int CKvCtl::AddDirectoryItems(int attributes, const std::string &wildcard) {
    std::vector<std::string> names;
    if (!ListDirectory(wildcard, attributes, names))
        return -1;
    // A listing that succeeds but holds no names also answers -1.
    int last = -1;
    for (const std::string &name : names)
        last = AddString(name);
    return last;
}

void CKvCtl::LoadItems(const std::string &items, bool fromDirectory) {
    // A directory listing is asked for even when the text is empty, while an empty line list adds
    // nothing. No existing items are cleared here.
    if (fromDirectory) {
        Dir(DDL_DIRECTORY, items);
    } else if (!items.empty()) {
        for (const std::string &line : SplitItemLines(items))
            AddString(line);
    }
}

void CKvCtl::FillColour(TCanvas &dc, const TRect &r, TColor colour) {
    if (QPainter *q = dc.Painter())
        FillRgb(*q, r, colour);
}

void CKvCtl::DrawStaticBevel(TCanvas &dc, TRect &r) const {
    // Without a painter r is not shrunk either, so the caller goes on with the full rectangle.
    if (QPainter *q = dc.Painter())
        BorderBevel(*q, r, FBorderStyle);
}

int CKvCtl::EvaluateBinding(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                            const std::string &screenPath, std::string &text, double &number) {
    // The compiled slot stays empty until BindExpressions has run, and -1 then reads as no value.
    // The enabled flag is not checked here; BoundNumber does that through IsBound.
    if (!FBinding || !FBinding->FCompiled)
        return -1;
    return EvaluateExpression(text, number, FBinding->FCompiled.get(), tags, variables, context, screenPath);
}
