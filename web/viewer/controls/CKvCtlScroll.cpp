// The scroll bar and slider controls: records, windows, range and value operations, value
// following and static images.
#include "web/viewer/controls/CKvCtlScroll.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/controls/ControlWindows.h"
#include "web/viewer/controls/StaticParts.h"
#include "web/viewer/controls/SystemMetrics.h"
#include "web/viewer/model/ScreenArchive.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

// Implements two controls on one pattern: the F fields hold the stored state, and the child
// window, while there is one, mirrors them. Serialize moves the fields to and from the archive,
// CreateControlWindow copies them into a new window, and the setters change the field first and
// the window after it. GetValue works the other way and reads the window's position back into
// FPosition, because the operator may have moved the thumb. Bound values arrive in OnValueUpdate
// and go through SetValue. The scroll bar passes its properties to the window one by one, while
// the slider hands over its appearance as one TSliderLook.
static CObject *CreateScroll() {
    return new CKvCtlScroll;
}
static CObject *CreateSlider() {
    return new CKvCtlSlider;
}

// The scroll bar's class record names CObject as its base although it is a live control; groups
// take their members by what they are, not by their class records.
const CRuntimeClass CKvCtlScroll::classCKvCtlScroll = {"CKvCtlScroll", 100, &CObject::classCObject, CreateScroll};
const CRuntimeClass CKvCtlSlider::classCKvCtlSlider = {"CKvCtlSlider", 100, &CKvCtl::classCKvCtl, CreateSlider};

// FTextColor is the bar's only colour: it is handed to the window as both text and back colour.
CKvCtlScroll::CKvCtlScroll() {
    FTextColor = clScrollBar;
    FBorderStyle = 0;
}

// Values carry no names in the archive, so both branches must keep the same order and widths: the
// base part, one byte, then five 32-bit integers.
void CKvCtlScroll::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(FHorizontal);
        for (int32_t v : {FMinimum, FMaximum, FLineSize, FPageSize, FPosition})
            ar.WriteInt32(v);
        return;
    }
    FHorizontal = ar.ReadByte();
    for (int32_t *v : {&FMinimum, &FMaximum, &FLineSize, &FPageSize, &FPosition})
        *v = ar.ReadInt32();
}

// Null while there is no window of this type. Callers test the result and otherwise work on the
// fields alone.
TScrollWindow *CKvCtlScroll::Bar() const {
    return dynamic_cast<TScrollWindow *>(FWindow.data());
}

int CKvCtlScroll::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    auto *w = new TScrollWindow(FHorizontal ? Qt::Horizontal : Qt::Vertical, parent);
    // The viewer moves the bar itself from the scroll notifications.
    w->setRange(FMinimum, FMaximum);
    w->setSingleStep(FLineSize);
    w->setPageStep(FPageSize);
    // The value follows the range because a QScrollBar clamps it to the range in force. Under Qt's
    // default range of 0 to 99, a position of 100 would end as 99.
    w->setValue(FPosition);
    PlaceAtCreation(w, scrollX, scrollY, createHidden, false);
    w->SetColors(FTextColor, FTextColor);
    return 0;
}

void CKvCtlScroll::GetScrollParams(int &minimum, int &maximum, int &line, int &page) {
    minimum = FMinimum;
    maximum = FMaximum;
    line = FLineSize;
    page = FPageSize;
}

// Index 0 is the single colour; -1 answers any other index, here and in SetColor.
int CKvCtlScroll::GetColor(int index) {
    return index == 0 ? FTextColor : -1;
}

int CKvCtlScroll::SetColor(int index, TColor colour) {
    if (index != 0)
        return -1;
    FTextColor = colour;
    if (TScrollWindow *w = Bar()) {
        w->SetColors(colour, colour);
        w->repaint();
    }
    return colour;
}

// While a window exists its thumb decides, and FPosition keeps the last position read for the time
// when there is none.
double CKvCtlScroll::GetValue() {
    if (TScrollWindow *w = Bar())
        FPosition = w->value();
    return FPosition;
}

// The field is set even with no window, so a window created later starts from this position.
int CKvCtlScroll::SetValue(double x) {
    FPosition = ClampToRange(x, FMinimum, FMaximum);
    if (TScrollWindow *w = Bar())
        w->setValue(FPosition);
    return 0;
}

// If StoreRange refuses the pair, the window keeps its old range. QScrollBar pulls its own value
// into a new range, and the next GetValue fetches it: with the thumb at 80 and a new range of 0 to
// 50, FPosition becomes 50.
int CKvCtlScroll::SetRange(int minimum, int maximum) {
    if (!StoreRange(FMinimum, FMaximum, minimum, maximum))
        return -1;
    if (TScrollWindow *w = Bar())
        w->setRange(minimum, maximum);
    return 0;
}

int CKvCtlScroll::GetRange(int &minimum, int &maximum) {
    minimum = FMinimum;
    maximum = FMaximum;
    return 0;
}

int CKvCtlScroll::SetPageSize(int size) {
    FPageSize = size;
    if (TScrollWindow *w = Bar())
        w->setPageStep(size);
    return 0;
}

int CKvCtlScroll::SetLineSize(int size) {
    FLineSize = size;
    if (TScrollWindow *w = Bar())
        w->setSingleStep(size);
    return 0;
}

// The bound double is compared with a whole number, so 42.5 counts as different on each update and
// is set again; a QScrollBar ignores a value it already has.
bool CKvCtlScroll::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                                 const std::string &screenPath) {
    double number = 0;
    if (BoundNumber(tags, variables, context, screenPath, number) && number != FPosition)
        SetValue(number);
    return false;
}

void CKvCtlScroll::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    DrawStaticImage(dc, args, [&](QPainter *q) {
        // Only the normal pass reads the live thumb back; other passes draw the position already
        // stored.
        if (args.Pass == PassNormal)
            GetValue();
        FillRgb(*q, FBounds, clBtnFace);
        const bool vertical = !FHorizontal;
        const bool disabled = FDisplayMode == 3;
        const int arrow = vertical ? SM_CYVSCROLL : SM_CXHSCROLL;
        // The thumb travels between the two arrow buttons, so both are taken off the length.
        const int track = (vertical ? FBounds.Height() : FBounds.Width()) - 2 * arrow;
        // The static thumb has the same length in both orientations and does not depend on
        // FPageSize.
        const int thumb = SM_CYVSCROLL;
        // In 64 bits, as a document's range and position can be any 32-bit values; a position
        // outside the range leaves the thumb at the track's end.
        const std::int64_t range = std::int64_t(FMaximum) - FMinimum;
        // An empty range, with minimum equal to maximum, would otherwise divide by zero below.
        const std::int64_t span = range != 0 ? range : 1;
        // With 200 pixels of travel, a range of 0 to 100 and position 25, the offset is 200 * 25 /
        // 100 = 50. The inner max matters when the control is too short for its thumb: std::clamp
        // must not get an upper bound below its lower one.
        const int offset = static_cast<int>(std::clamp<std::int64_t>(std::int64_t(track - thumb) * FPosition / span, 0,
                                                                     std::max(0, track - thumb)));
        ScrollBarImage(*q, FBounds, vertical, disabled, offset, disabled ? 0 : thumb, FTextColor);
    });
}

CKvCtlSlider::CKvCtlSlider() {
    FTextColor = clBtnFace;
    FBackColor = clBtnFace;
    FBorderStyle = 0;
}

// The layout differs from the scroll bar's: four flag bytes come first, and the line and page
// sizes stand before the range. The read lists must follow the write lists exactly.
void CKvCtlSlider::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        for (uint8_t b : {FVertical, FShowTicks, FTickSide, FShowRange})
            ar.WriteByte(b);
        for (int32_t v : {FLineSize, FPageSize, FMinimum, FMaximum, FRangeStart, FRangeEnd, FTickCount, FPosition})
            ar.WriteInt32(v);
        ar.WriteInt32(FTickColor);
        ar.WriteInt32(FRangeColor);
        return;
    }
    for (uint8_t *b : {&FVertical, &FShowTicks, &FTickSide, &FShowRange})
        *b = ar.ReadByte();
    for (int32_t *v : {&FLineSize, &FPageSize, &FMinimum, &FMaximum, &FRangeStart, &FRangeEnd, &FTickCount, &FPosition})
        *v = ar.ReadInt32();
    FTickColor = ar.ReadInt32();
    FRangeColor = ar.ReadInt32();
}

// A field the slider paints from has to be copied here to reach the window. The line and page
// sizes are not part of the look and are passed separately.
TSliderLook CKvCtlSlider::Look() const {
    TSliderLook look;
    look.ThumbColor = FTextColor;
    look.BackColor = FBackColor;
    look.TickColor = FTickColor;
    look.RangeColor = FRangeColor;
    look.Vertical = FVertical;
    look.ShowTicks = FShowTicks;
    look.TickSide = FTickSide;
    look.ShowRange = FShowRange;
    look.Minimum = FMinimum;
    look.Maximum = FMaximum;
    look.RangeStart = FRangeStart;
    look.RangeEnd = FRangeEnd;
    look.TickCount = FTickCount;
    look.Position = FPosition;
    return look;
}

TSliderWindow *CKvCtlSlider::Slider() const {
    return dynamic_cast<TSliderWindow *>(FWindow.data());
}

// Replaces the window's look as a whole, so the position in it is overwritten with FPosition too.
void CKvCtlSlider::UpdateWindowLook() {
    if (TSliderWindow *w = Slider()) {
        w->Look = Look();
        w->LineSize = FLineSize;
        w->PageSize = FPageSize;
        w->repaint();
    }
}

int CKvCtlSlider::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    auto *w = new TSliderWindow(parent);
    w->Look = Look();
    w->LineSize = FLineSize;
    w->PageSize = FPageSize;
    w->Enabled = FDisplayMode != 3 ? 1 : 0;
    PlaceAtCreation(w, scrollX, scrollY, createHidden, false);
    // Only state 3 disables a slider.
    if (!createHidden && !StateHides(FDisplayMode))
        w->setEnabled(FDisplayMode != 3);
    return 0;
}

void CKvCtlSlider::UpdateControlWindow() {
    PlaceWindow(false, true);
    if (FWindow)
        FWindow->update();
}

int CKvCtlSlider::GetColor(int index) {
    switch (index) {
    case 0:
        return FTextColor;
    case 1:
        return FBackColor;
    case 2:
        return FTickColor;
    case 3:
        return FRangeColor;
    default:
        return -1;
    }
}

int CKvCtlSlider::SetColor(int index, TColor colour) {
    TColor *fields[] = {&FTextColor, &FBackColor, &FTickColor, &FRangeColor};
    // The check comes before the array is indexed. The order of the array must match the cases of
    // GetColor.
    if (index < 0 || index > 3)
        return -1;
    *fields[index] = colour;
    UpdateWindowLook();
    return colour;
}

// The window keeps the moved thumb in its own copy of the look, so the position is fetched from
// there.
double CKvCtlSlider::GetValue() {
    if (TSliderWindow *w = Slider())
        FPosition = w->Look.Position;
    return FPosition;
}

int CKvCtlSlider::SetValue(double x) {
    FPosition = ClampToRange(x, FMinimum, FMaximum);
    UpdateWindowLook();
    return 0;
}

int CKvCtlSlider::SetRange(int minimum, int maximum) {
    if (!StoreRange(FMinimum, FMaximum, minimum, maximum))
        return -1;
    UpdateWindowLook();
    return 0;
}

int CKvCtlSlider::GetRange(int &minimum, int &maximum) {
    minimum = FMinimum;
    maximum = FMaximum;
    return 0;
}

// Refused while the band is switched off, and for an empty or reversed band: 20 to 20 answers -1,
// 20 to 60 is stored.
int CKvCtlSlider::SetSelRange(int start, int end) {
    if (end <= start || !FShowRange)
        return -1;
    FRangeStart = start;
    FRangeEnd = end;
    UpdateWindowLook();
    return 0;
}

// On -1 the caller's start and end are left untouched.
int CKvCtlSlider::GetSelRange(int &start, int &end) {
    if (!FShowRange)
        return -1;
    start = FRangeStart;
    end = FRangeEnd;
    return 0;
}

int CKvCtlSlider::SetPageSize(int size) {
    FPageSize = size;
    if (TSliderWindow *w = Slider())
        w->PageSize = size;
    return 0;
}

int CKvCtlSlider::SetLineSize(int size) {
    FLineSize = size;
    if (TSliderWindow *w = Slider())
        w->LineSize = size;
    return 0;
}

int CKvCtlSlider::SetTickCount(int count) {
    if (!FShowTicks)
        return -1;
    FTickCount = count;
    UpdateWindowLook();
    return 0;
}

bool CKvCtlSlider::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                                 const std::string &screenPath) {
    if (!FWindow || !IsBound())
        return false;
    // Refreshes FPosition so that the comparison is with the thumb as it stands. If the operator
    // dragged it to 30 and the binding still gives 20, the two differ and SetValue moves the thumb
    // back.
    GetValue();
    std::string text;
    double number = 0;
    // A result of 0 means that number can be used; with any other the thumb stays where it is.
    if (EvaluateBinding(tags, variables, context, screenPath, text, number) == 0 && number != FPosition)
        SetValue(number);
    return false;
}

void CKvCtlSlider::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    DrawStaticImage(dc, args, [&](QPainter *q) {
        TRect body = FBounds;
        DrawStaticBevel(dc, body);
        // Save and restore keep pen, brush and other painter changes from reaching whatever is
        // drawn next with the same painter.
        q->save();
        const TSliderLook look = Look();
        // The static image counts offsets from 0, not from the minimum.
        PaintSlider(*q, body, look, FPosition, FDisplayMode != 3, 0);
        q->restore();
    });
}
