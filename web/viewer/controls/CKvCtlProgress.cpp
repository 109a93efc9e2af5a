// The progress bar control: record, window painting, range and value operations and the
// static image.
#include "web/viewer/controls/CKvCtlProgress.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/controls/StaticParts.h"
#include "web/viewer/controls/SystemMetrics.h"
#include "web/viewer/model/ScreenArchive.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Shows a whole number as a bar, in a live window and in the static image, both painted by
// PaintBar. The control holds the authoritative fields; UpdateWindowLook copies them into the
// window, which paints from its copies alone. The setters therefore change a field first and call
// UpdateWindowLook afterwards. Bound values arrive through OnValueUpdate and take the same way
// through SetValue.
static CObject *CreateProgress() {
    return new CKvCtlProgress;
}

const CRuntimeClass CKvCtlProgress::classCKvCtlProgress = {"CKvCtlProgress", 100, &CKvCtl::classCKvCtl, CreateProgress};

namespace {

// The bar and its gaps in r; fill is the filled length.
void PaintBar(QPainter &p, const TRect &r, int fill, TColor bar, TColor back, bool horizontal, bool reversed,
              bool noTicks, int tickCount, int lineWidth) {
    FillRgb(p, r, back);
    const int extent = horizontal ? r.Width() : r.Height();
    // Values outside the range would give a length below zero or beyond the bar; they show as
    // empty or full.
    fill = std::clamp(fill, 0, extent);
    TRect filled;
    // Without reversal a horizontal bar grows from the left and a vertical one from the bottom.
    if (horizontal)
        filled =
            reversed ? TRect{r.Right - fill, r.Top, r.Right, r.Bottom} : TRect{r.Left, r.Top, r.Left + fill, r.Bottom};
    else
        filled =
            reversed ? TRect{r.Left, r.Top, r.Right, r.Top + fill} : TRect{r.Left, r.Bottom - fill, r.Right, r.Bottom};
    FillRgb(p, filled, bar);
    if (noTicks)
        return;
    // The gaps are painted over the bar in the background colour. With an extent of 200 and 10
    // ticks they start at 0, 20, 40 up to 180, each two line widths wide. A count of zero or less
    // skips the loop and with it the division.
    for (int i = 0; i < tickCount; ++i) {
        const int at = static_cast<int>(int64_t(i) * extent / tickCount);
        if (horizontal)
            FillRgb(p, {r.Left + at, r.Top, r.Left + at + 2 * lineWidth, r.Bottom}, back);
        else
            FillRgb(p, {r.Left, r.Top + at, r.Right, r.Top + at + 2 * lineWidth}, back);
    }
}

} // namespace

TProgressWindow::TProgressWindow(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TProgressWindow::paintEvent(QPaintEvent *) {
    // Painting goes to an off-screen image first, so that the cleared background never shows as
    // flicker.
    QImage buffer(size(), QImage::Format_RGB32);
    QPainter p(&buffer);
    const int extent = Horizontal ? width() : height();
    // An empty range counts as 1 to avoid dividing by zero.
    const int span = Maximum - Minimum != 0 ? Maximum - Minimum : 1;
    // The product is formed in 64 bits, as a large value times the width can exceed an int. A
    // width of 300, range 50 to 150 and value 75 give 300 * 25 / 100 = 75 pixels.
    const int fill = static_cast<int>(int64_t(extent) * (Value - Minimum) / span);
    PaintBar(p, {0, 0, width(), height()}, fill, BarColor, BackColor, Horizontal, Reversed, NoTicks, TickCount,
             LineWidth);
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
}

// The empty press handler leaves the press accepted, so Qt sends the release here even when the
// pointer has left the bar meanwhile.
void TProgressWindow::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        CommandToParent(this, PROGRESS_CLICKED);
}

CKvCtlProgress::CKvCtlProgress() {
    FTextColor = clActiveCaption;
    FBackColor = clBtnFace;
    FBorderStyle = 2;
}

// The lists for writing and reading must name the same fields in the same order: three bytes, then
// four 32-bit integers.
void CKvCtlProgress::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        for (uint8_t b : {FHorizontal, FNoTicks, FReversed})
            ar.WriteByte(b);
        for (int32_t v : {FValue, FTickCount, FMinimum, FMaximum})
            ar.WriteInt32(v);
        return;
    }
    for (uint8_t *b : {&FHorizontal, &FNoTicks, &FReversed})
        *b = ar.ReadByte();
    for (int32_t *v : {&FValue, &FTickCount, &FMinimum, &FMaximum})
        *v = ar.ReadInt32();
}

TProgressWindow *CKvCtlProgress::Bar() const {
    return dynamic_cast<TProgressWindow *>(FWindow.data());
}

// Does nothing while there is no window; the fields then wait for CreateControlWindow. repaint
// draws at once instead of waiting for the event loop.
void CKvCtlProgress::UpdateWindowLook() {
    if (TProgressWindow *w = Bar()) {
        w->BarColor = FTextColor;
        w->BackColor = FBackColor;
        w->Horizontal = FHorizontal;
        w->NoTicks = FNoTicks;
        w->Reversed = FReversed;
        w->Minimum = FMinimum;
        w->Maximum = FMaximum;
        w->Value = FValue;
        w->TickCount = FTickCount;
        w->LineWidth = SM_CXBORDER;
        w->repaint();
    }
}

int CKvCtlProgress::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    auto *w = new TProgressWindow(parent);
    PlaceAtCreation(w, scrollX, scrollY, createHidden, false);
    // Comes after the placing, because UpdateWindowLook finds the window through FWindow.
    UpdateWindowLook();
    return 0;
}

void CKvCtlProgress::UpdateControlWindow() {
    PlaceWindow(false);
    if (FWindow)
        FWindow->update();
}

int CKvCtlProgress::GetColor(int index) {
    return TextOrBackColor(index);
}

int CKvCtlProgress::SetColor(int index, TColor colour) {
    if (!StoreTextOrBackColor(index, colour))
        return -1;
    UpdateWindowLook();
    return colour;
}

int CKvCtlProgress::SetValue(double x) {
    FValue = ClampToRange(x, FMinimum, FMaximum);
    UpdateWindowLook();
    return 0;
}

// The stored value is not adjusted to the new range here; PaintBar limits what is drawn.
int CKvCtlProgress::SetRange(int minimum, int maximum) {
    if (!StoreRange(FMinimum, FMaximum, minimum, maximum))
        return -1;
    UpdateWindowLook();
    return 0;
}

int CKvCtlProgress::GetRange(int &minimum, int &maximum) {
    minimum = FMinimum;
    maximum = FMaximum;
    return 0;
}

int CKvCtlProgress::SetTickCount(int count) {
    FTickCount = count;
    UpdateWindowLook();
    return 0;
}

bool CKvCtlProgress::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                                   const std::string &screenPath) {
    double number = 0;
    // A number equal to the stored value causes no repaint.
    if (BoundNumber(tags, variables, context, screenPath, number) && number != FValue)
        SetValue(number);
    return false;
}

void CKvCtlProgress::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    DrawStaticImage(dc, args, [&](QPainter *q) {
        TRect r = FBounds;
        DrawStaticBevel(dc, r);
        const int extent = FHorizontal ? r.Width() : r.Height();
        const int span = FMaximum - FMinimum != 0 ? FMaximum - FMinimum : 1;
        // The static image does not subtract the minimum.
        const int fill = static_cast<int>(int64_t(extent) * FValue / span);
        PaintBar(*q, r, fill, FTextColor, FBackColor, FHorizontal, FReversed, FNoTicks, FTickCount, SM_CXBORDER);
    });
}
