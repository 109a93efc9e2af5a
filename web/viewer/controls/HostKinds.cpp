// The trend, PX, placeholder and building-automation point hosts.
#include "web/viewer/controls/HostKinds.h"

#include "web/viewer/controls/BaViewerBridge.h"

#include "platform/system/DebugLog.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/controls/ControlWindows.h"
#include "web/viewer/model/ScreenArchive.h"

#include <QLabel>
#include <QPainter>

// Implements four controls that sit on a screen and the helpers for building-automation points. A
// host is made by its factory, filled by Serialize, given its window by CreateHostedWindow and
// then driven by OnValueUpdate. The trend and PX hosts choose an entry there and pass its text to
// the hosted control only when it differs from FCurrentSource. The point host has no window: Draw
// asks BaBridge to paint it and keeps the resulting rectangle and state, which hit testing, clicks
// and update checks use afterwards. One selected point is shared through SelectedBaPoint().
static CObject *CreateTrend() {
    return new CKvCtlTrend;
}
static CObject *CreatePx() {
    return new CKvCtlPX;
}
static CObject *CreateJpg() {
    return new CKvCtlJPG;
}
static CObject *CreateBa() {
    return new CKvCtlBA;
}

const CRuntimeClass CKvCtlTrend::classCKvCtlTrend = {"CKvCtlTrend", 100, &CKvCtl2::classCKvCtl2, CreateTrend};
const CRuntimeClass CKvCtlPX::classCKvCtlPX = {"CKvCtlPX", 100, &CKvCtl2::classCKvCtl2, CreatePx};
const CRuntimeClass CKvCtlJPG::classCKvCtlJPG = {"CKvCtlJPG", 100, &CKvCtl2::classCKvCtl2, CreateJpg};
const CRuntimeClass CKvCtlBA::classCKvCtlBA = {"CKvCtlBA", 100, &CKvCtl2::classCKvCtl2, CreateBa};

QWidget *CreateStandInWindow(QWidget *parent, const TRect &rect, int id, bool visible, bool disabled) {
    auto *w = new QLabel(parent);
    SetControlId(w, id);
    w->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    w->setEnabled(!disabled);
    w->setVisible(visible);
    return w;
}

CKvCtlTrend::CKvCtlTrend() : CKvCtl2(3) {
    FHostBackColor = 0xFFFFFF;
    FTextColor = clBtnText;
    FBackColor = clBtnFace;
    FKeepsVisibility = true;
}

// Fields are read in the order they are written, with the entries last in both directions. A
// change to one branch needs the same change in the other, or what follows is read from the wrong
// place.
void CKvCtlTrend::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(FTrendOption1);
        ar.WriteString(FTrendOption2);
        ar.WriteInt32(FHostBackColor);
    } else {
        FTrendOption1 = ar.ReadString();
        FTrendOption2 = ar.ReadString();
        FHostBackColor = ar.ReadInt32();
    }
    SerializeEntries(ar);
}

int CKvCtlTrend::GetColor(int index) {
    return TextOrBackColor(index);
}

int CKvCtlTrend::SetColor(int index, TColor colour) {
    if (!StoreTextOrBackColor(index, colour))
        return -1;
    return colour;
}

// The visible flag is unnamed because the widget stays hidden until OnValueUpdate has put a source
// into it. When the control can't be created, only the reason is traced; FWindow is not set here,
// and OnValueUpdate does nothing while it is null.
void CKvCtlTrend::CreateHostedWindow(QWidget *parent, bool, bool disabled, const TRect &rect) {
    std::string error;
    if (!FTrend.Create(TrendControlProgId, parent, rect, "KvTREND", FControlId, error)) {
        DebugTrace("KvWebScreen trend host: " + error + "\n");
        return;
    }
    FWindow = FTrend.Widget();
    FWindow->setEnabled(!disabled);
    FTrend.Call("ShowCSVButton", TVariant(int32_t(1)));
    FTrend.Put("BackColor", TVariant(int32_t(FHostBackColor)));
}

bool CKvCtlTrend::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                                const std::string &screenPath) {
    if (!FWindow || FEntries.empty())
        return false;
    const int i = ChooseEntry(tags, variables, context, screenPath);
    if (i < 0)
        return false;
    const std::string &source = EntryString(i, 2);
    if (source == FCurrentSource)
        return false;
    FCurrentSource = source;
    // The client site is handed over before SRC, so the control has it by the time the source
    // arrives.
    if (FClientSite)
        FTrend.Call("SetClientSite2", TVariant(MakeAuto<TClientSiteObject>(FClientSite)));
    FTrend.Put("SRC", TVariant(source));
    FWindow->show();
    return false;
}

CKvCtlPX::CKvCtlPX() : CKvCtl2(2) {}

void CKvCtlPX::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    SerializeEntries(ar);
}

void CKvCtlPX::CreateHostedWindow(QWidget *parent, bool visible, bool disabled, const TRect &rect) {
    std::string error;
    if (FPx.Create(PxControlClassId, parent, rect, "KvTREND", FControlId, error)) {
        FWindow = FPx.Widget();
        FWindow->setEnabled(!disabled);
        FWindow->setVisible(visible);
        return;
    }
    // The label takes the control's place, so FWindow is set either way and updates go on.
    FWindow = CreateStandInWindow(parent, rect, FControlId, visible, disabled);
}

bool CKvCtlPX::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                             const std::string &screenPath) {
    if (!FWindow || FEntries.empty())
        return false;
    const int i = ChooseEntry(tags, variables, context, screenPath);
    if (i < 0)
        return false;
    const std::string &text = EntryString(i, 1);
    if (text == FCurrentSource)
        return false;
    FCurrentSource = text;
    // The text goes to the member with id 1, found in the member table, so the property's name
    // need not be known here. Without such a member nothing is put.
    if (FPx.Exists() && FPx.Object())
        if (const TMember *member = FPx.Object()->Members().Find(1)) {
            TVariant value(text);
            FPx.Object()->Invoke(member->Id, DISPATCH_PROPERTYPUT, std::span<TVariant>(&value, 1));
        }
    return true;
}

CKvCtlJPG::CKvCtlJPG() : CKvCtl2(2) {}

void CKvCtlJPG::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    SerializeEntries(ar);
}

void CKvCtlJPG::CreateHostedWindow(QWidget *parent, bool visible, bool disabled, const TRect &rect) {
    auto *w = new TPictureWindow(parent, false);
    SetControlId(w, FControlId);
    w->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    w->setEnabled(!disabled);
    w->setVisible(visible);
    FWindow = w;
}

void DrawBaPlaceholder(TCanvas &dc, const TRect &rect, const std::string &name, const QFont *font) {
    QPainter *q = dc.Painter();
    if (!q)
        return;
    q->save();
    q->setPen(Qt::black);
    q->setBrush(Qt::NoBrush);
    // Qt's one pixel outline covers one pixel more than the width it is given: for a width of 100,
    // drawRect gets 99 and paints columns 0 to 99.
    q->drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
    if (font)
        q->setFont(*font);
    q->drawText(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), int(Qt::TextSingleLine),
                QString::fromStdString(name));
    q->restore();
}

// Returns a reference to the static pointer, so callers assign through it. The pointer doesn't own
// the point: ~CKvCtlBA clears it when the selected point goes away, or it would dangle. Another
// host type that calls ClickBaPoint must clear it the same way.
CData *&SelectedBaPoint() {
    static CData *selected = nullptr;
    return selected;
}

// Without a name or a connection the selection stays as it was. With points A and B, clicking A,
// B, A only moves the selection; a further click on A reaches PointClick.
int ClickBaPoint(CKvCtl &host, const std::string &name, uint8_t *state, int flags) {
    if (name.empty() || BaBridge::AskConnection() == 0)
        return 1;
    if (SelectedBaPoint() == &host) {
        BaBridge::PointClick(name, host.FParentWnd, state, flags);
        return 1;
    }
    SelectedBaPoint() = &host;
    // The whole window, so that the frame leaves the point selected before.
    if (host.FParentWnd)
        host.FParentWnd->update();
    return 1;
}

void FollowBaPoint(CKvCtl &host, const std::string &name, uint8_t *state, int32_t &lastDirty, const TRect &pointRect) {
    const int dirty = BaBridge::PointIsDirty(name, state);
    if (dirty == lastDirty)
        return;
    // The same answer next time ends at the comparison above and asks for no further repaint.
    lastDirty = dirty;
    // The symbol's labels reach below and right of its drawn bounds.
    constexpr int Grow = 4, Below = 30, Right = 8;
    // For a point at 100, 50 of 40 by 30 pixels the repaint starts at 96, 46 and measures 56 by
    // 68. The margin of 4 also covers the selection frame, which lies up to 2 pixels outside.
    if (host.FParentWnd)
        host.FParentWnd->update(QRect(pointRect.Left - Grow, pointRect.Top - Grow, pointRect.Width() + 2 * Grow + Right,
                                      pointRect.Height() + 2 * Grow + Below));
}

void DrawBaSelection(TCanvas &dc, const TRect &r) {
    QPainter *q = dc.Painter();
    if (!q)
        return;
    q->save();
    q->setBrush(Qt::NoBrush);
    q->setPen(QPen(QColor(255, 255, 0), 1));
    // For a left edge of 10 and a width of 10 this outline runs from column 9 to 20 and the darker
    // one from 8 to 21, so both lie outside the point's own columns 10 to 19.
    q->drawRect(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1);
    q->setPen(QPen(QColor(200, 200, 0), 1));
    q->drawRect(r.Left - 2, r.Top - 2, r.Width() + 3, r.Height() + 3);
    q->restore();
}

CKvCtlBA::CKvCtlBA() : CKvCtl2(2) {}

CKvCtlBA::~CKvCtlBA() {
    if (SelectedBaPoint() == this)
        SelectedBaPoint() = nullptr;
}

// The writing and reading loops name the same fields in the same order; a field added to one must
// go to the same place in the other. Unlike the other hosts here, this one stores no entries.
void CKvCtlBA::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        for (const std::string *s : {&FPointName, &FPointOption, &FBaText3, &FBaText4})
            ar.WriteString(*s);
        for (int32_t v : {FDrawMode, FBaValue2, FBaValue3})
            ar.WriteInt32(v);
        return;
    }
    for (std::string *s : {&FPointName, &FPointOption, &FBaText3, &FBaText4})
        *s = ar.ReadString();
    for (int32_t *v : {&FDrawMode, &FBaValue2, &FBaValue3})
        *v = ar.ReadInt32();
}

void CKvCtlBA::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    if (args.Pass == PassFront)
        return;
    FBounds = Normalized(FBounds);
    const TRect drawing = NormalizedScreenRect();
    QPainter *q = dc.Painter();
    if (q && BaBridge::AskConnection() != 0) {
        // The symbol follows the zoom of its group: the group's mapping of 10000 document units.
        double scaleX = 1, scaleY = 1;
        if (FParent) {
            const TPoint unit[2] = {{0, 0}, {10000, 10000}};
            TPoint mapped[2];
            // The difference of two mapped points cancels the group's offset: 50 and 5050 give a
            // scale of 0.5. The long distance keeps the rounding of the mapped points small.
            FParent->MapToDevice(2, unit, mapped, false);
            scaleX = (mapped[1].X - mapped[0].X) / 10000.0;
            scaleY = (mapped[1].Y - mapped[0].Y) / 10000.0;
        }
        int32_t out[4] = {drawing.Left, drawing.Top, drawing.Left, drawing.Top};
        int result = BaBridge::DrawScaledPoint(
            *q, QRect(QPoint(drawing.Left, drawing.Top), QPoint(drawing.Right, drawing.Bottom)), FPointName,
            FPointOption, out, FPointState.data(), scaleX, scaleY, 0, FDrawMode, 0);
        // A result of 0 counts as drawn only when the first state byte is set. On success the
        // result becomes the value FollowBaPoint compares with; otherwise it and the rectangle
        // keep their earlier values and the framed name is drawn.
        if (result > 0 || (result == 0 && FPointState[0] != 0)) {
            FLastDirty = result;
            FPointRect = {out[0], out[1], out[2], out[3]};
            if (SelectedBaPoint() == this)
                DrawBaSelection(dc, FPointRect);
            return;
        }
    }
    // No BA viewer library, no connection or an unknown point: its name in a frame.
    CreateControlFont();
    DrawBaPlaceholder(dc, drawing, FPointName, Font());
}

bool CKvCtlBA::OnValueUpdate(TagValueTable &, TagValueTable &, ExprContext &, int, const std::string &) {
    // Without a connection the caller gets true. With one the answer is false, because
    // FollowBaPoint asks for the repaint itself.
    if (BaBridge::AskConnection() == 0)
        return true;
    FollowBaPoint(*this, FPointName, FPointState.data(), FLastDirty, FPointRect);
    return false;
}

CData *CKvCtlBA::HitTestByPixel(TCanvas &, int x, int y, CData **out) {
    const TRect drawing = NormalizedScreenRect();
    // The rectangle of the last successful draw counts only while its corner matches the present
    // screen position, so a host that has moved is not hit at its old place. The right and bottom
    // edges belong to the area: one from 100 to 140 is hit at 140 too.
    const bool hit = !FWindow && FPointRect.Left == drawing.Left && FPointRect.Top == drawing.Top &&
                     !FPointRect.IsEmpty() && x >= FPointRect.Left && x <= FPointRect.Right && y >= FPointRect.Top &&
                     y <= FPointRect.Bottom;
    if (out)
        *out = hit ? this : nullptr;
    return hit ? this : nullptr;
}

int CKvCtlBA::HandlePointer(int flags, int, int, int) {
    return ClickBaPoint(*this, FPointName, FPointState.data(), flags);
}
