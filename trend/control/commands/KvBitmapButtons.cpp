// The picture faces of the chart's buttons and the in-place activation check for MDI hosts.
#include "trend/control/commands/KvBitmapButtons.h"

#include "shared/services/widgets/KBmpButton.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvChartPanels.h"
#include "trend/control/commands/KvChartGlyphs.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPointer>

namespace {

// A face paints the chart button's current caption: the chart sets captions without telling.
class TKvButtonFace : public TKBmpButton {
public:
    TKvButtonFace(QWidget *parent, TSpeedButton *button)
        : TKBmpButton(parent, button->objectName().toStdString() + "Bmp", button->Caption()), FButton(button) {}

protected:
    // The caption is fetched before the base class paints, so a text set since the last paint
    // already shows in this one.
    void paintEvent(QPaintEvent *event) override {
        if (FButton && FButton->text() != text())
            setText(FButton->text());
        TKBmpButton::paintEvent(event);
    }

private:
    // Becomes null when the chart button is destroyed. The face hangs on the button's parent, not
    // on the button, and may outlive it.
    QPointer<TSpeedButton> FButton;
};

} // namespace

TKvBitmapButtons::TKvBitmapButtons(TKvChart &chart) : FChart(chart) {}

// Only the event filters are taken off; the faces belong to their parent widgets. Buttons
// destroyed earlier have already left the map through the destroyed handler, so the keys met here
// are live.
TKvBitmapButtons::~TKvBitmapButtons() {
    for (auto &[button, face] : FFaces) {
        (void)face;
        if (button)
            const_cast<TSpeedButton *>(button)->removeEventFilter(this);
    }
}

// The search starts at the parent, so the widget itself does not count, and null gives false.
bool TKvBitmapButtons::InMdiChild(const QWidget *widget) {
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow *>(w))
            return true;
    return false;
}

void TKvBitmapButtons::OnInplace(QObject *) {
    if (fMdiChild == 2 || !InMdiChild(&FChart))
        return;
    // Set before the faces are built, so a second activation returns at once. Outside an MDI child
    // the value stays as it was, and a later activation looks again.
    fMdiChild = 2;
    UseBitmapButtons();
}

void TKvBitmapButtons::UseBitmapButtons() {
    TKvChart &c = FChart;
    // Must come first, as the lines below read the chart's button pointers. Those that are null
    // are passed over.
    c.BuildControls();
    for (auto &range : c.m_XRanges)
        ReplaceWithBitmapButton(range.button);
    for (int k = 1; k <= 3; ++k)
        ReplaceWithBitmapButton(c.fXDiffBtn[k]);
    for (TSpeedButton *b :
         {c.fXNowBtn, c.fXSetBtn, c.fSaveCSV, c.fLoadCsv, c.fCopyBMP, c.FMelDLBtn, c.FEditBtn, c.FSaveBtn})
        ReplaceWithBitmapButton(b);
    for (TRepeatBtn2 *b : c.fVBtns)
        ReplaceWithBitmapButton(b);
    for (int k = 1; k <= 4; ++k)
        ReplaceWithBitmapButton(c.m_XMoveBtn[k]);

    // The pictures follow the replacing, because LoadGlyph picks the face only if one exists;
    // earlier they would land on the covered chart buttons.
    LoadGlyph(c.fXNowBtn, "Bitmap1");
    LoadGlyph(c.FEditBtn, "PEN");
    LoadGlyph(c.FSaveBtn, "SAVE");
    LoadGlyph(c.FMelDLBtn, "MELDL");
    LoadGlyph(c.fXDiffBtn[1], "Bitmap5");
    LoadGlyph(c.fXDiffBtn[2], "Bitmap6");
    LoadGlyph(c.fXDiffBtn[3], "Bitmap7");
    if (c.fPanelMode == 1) {
        LoadGlyph(c.fVBtns[7], "Bitmap11");
        LoadGlyph(c.fVBtns[9], "Bitmap9");
        LoadGlyph(c.fVBtns[10], "Bitmap11");
        LoadGlyph(c.fVBtns[11], "Bitmap10");
    }
}

TKBmpButton *TKvBitmapButtons::FaceOf(const TSpeedButton *button) const {
    auto it = FFaces.find(button);
    return it == FFaces.end() ? nullptr : it->second;
}

// Asking again for the same button returns its first face, so no signal is connected twice.
TKBmpButton *TKvBitmapButtons::ReplaceWithBitmapButton(TSpeedButton *button) {
    if (!button)
        return nullptr;
    if (TKBmpButton *face = FaceOf(button))
        return face;
    // A sibling of the button, so the button's geometry can be copied without converting
    // coordinates.
    auto *face = new TKvButtonFace(button->parentWidget(), button);
    face->setFont(button->font());
    face->setToolTip(button->toolTip());
    SetButtonTag(face, ButtonTag(button));
    face->SetGroupIndex(button->GroupIndex());
    face->AllowAllup = button->AllowAllUp;
    face->SetDown(button->Down());
    face->setAutoRepeat(button->autoRepeat());
    face->setAutoRepeatDelay(button->autoRepeatDelay());
    face->setAutoRepeatInterval(button->autoRepeatInterval());
    face->setFocusPolicy(Qt::NoFocus);
    QPointer<TSpeedButton> target(button);
    // The chart button's click handler may destroy the button, hence the second test of target
    // before the face is touched. The face then takes the button's pressed state, which a group
    // may have decided otherwise than the face did.
    face->OnClick = [target, face](QObject *) {
        if (!target)
            return;
        target->click();
        if (target)
            face->SetDown(target->Down());
    };
    connect(button, &QAbstractButton::toggled, face, [face](bool on) { face->SetDown(on); });
    // The pointer serves only as a map key here, since the object is already being torn down.
    connect(button, &QObject::destroyed, this, [this, button] { FFaces.erase(button); });
    FFaces[button] = face;
    // Copies the present state once; from here on the event filter carries over the changes.
    Mirror(button, face);
    button->installEventFilter(this);
    return face;
}

void TKvBitmapButtons::Mirror(TSpeedButton *button, TKBmpButton *face) {
    face->setGeometry(button->geometry());
    face->setEnabled(button->isEnabled());
    face->setText(button->text());
    // isHidden tells the button's own state, whereas isVisible would also be false under a hidden
    // parent and would leave the face hidden when that parent is shown.
    face->setVisible(!button->isHidden());
    // Keeps the face above the button it covers.
    face->raise();
}

bool TKvBitmapButtons::eventFilter(QObject *watched, QEvent *event) {
    // The cast holds because this filter is installed on speed buttons only.
    auto *button = static_cast<TSpeedButton *>(watched);
    if (TKBmpButton *face = FaceOf(button)) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // These two report a show or hide while the parent itself is not visible, when no plain
        // Show or Hide arrives.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::EnabledChange:
            Mirror(button, face);
            break;
        case QEvent::FontChange:
            face->setFont(button->font());
            break;
        case QEvent::ToolTipChange:
            face->setToolTip(button->toolTip());
            break;
        default:
            break;
        }
    }
    // The event is passed on, so the chart button still handles it itself.
    return QObject::eventFilter(watched, event);
}

bool TKvBitmapButtons::LoadGlyph(TSpeedButton *button, const std::string &name) {
    if (TKBmpButton *face = FaceOf(button))
        return LoadChartGlyph(face, name);
    return LoadChartGlyph(button, name);
}
