// Putting the screen on the control's window: the status screen, the screen drawn in its two
// passes with a banner that names a failed load, the screen update after values, blink and line
// stream, the animation timer, and the values of each frame of the live session.
#include "web/viewer/control/KorvaneCtrl.h"

#include "platform/ui/BandPainting.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/camera/CameraView.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/control/ScreenView.h"
#include "web/viewer/control/ServerLink.h"
#include "web/viewer/control/ViewerStrings.h"
#include "web/viewer/controls/BaViewerBridge.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/CompiledExpression.h"
#include "web/viewer/model/expr/TagValueTable.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/ScreenLayers.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <utility>

namespace {

// Decides what the control's window shows and when it is painted again. Frames of values, timers
// and resizing change the tables, counters or scale; UpdateScreen passes these to the root group
// and repaints the changed rectangles, while DrawScreen and DrawScreenLayers produce the picture.
// FRedrawState ties them together: 2 holds painting back until the first values arrive, 1 asks for
// a full first paint, and 0 is normal running. AfterFrame or the animation timer moves it from 2
// to 1, and the paint itself moves it to 0. Loading is reported as finished after that, once the
// cameras have a picture or their wait runs out.
constexpr int ChangedRectangles = 200;
constexpr int FirstValuesTicks = 8;
// 10 seconds of animation ticks: a camera that sends nothing holds its screen's snapshot no longer.
constexpr int CameraWaitTicks = 40;
constexpr int AnimationMs = 250;
constexpr int LineStreamWrap = 30000;
constexpr int BannerHeight = 22;
constexpr uint32_t FullRepaintMs = 10000;

// The colour holds red in its lowest byte: 0x1080FF gives red 0xFF, green 0x80 and blue 0x10.
QColor FromColour(TColor colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

void CKorvaneCtrl::Invalidate() {
    if (HasWidget())
        Widget()->update();
}

void CKorvaneCtrl::InvalidateObject(CData &object) {
    if (!HasWidget())
        return;
    // Bounds are in screen coordinates, so the scroll origin is taken off to reach the widget's.
    // The margin is added on both sides, hence twice in the width and height.
    TRect r = object.FBounds;
    Widget()->update(r.Left - FScrollOrigin[0] - RepaintMargin, r.Top - FScrollOrigin[1] - RepaintMargin,
                     r.Right - r.Left + 2 * RepaintMargin, r.Bottom - r.Top + 2 * RepaintMargin);
}

void CKorvaneCtrl::DrawStatusScreen(QPainter &painter, int w, int h) {
    // While a file is being read nothing is drawn here, not even the white ground.
    if (FStatusState == StatusReading)
        return;
    painter.fillRect(0, 0, w, h, Qt::white);
    QFont first(StatusFontFace);
    first.setPixelSize(28);
    first.setWeight(QFont::Black);
    QFont second(StatusFontFace);
    second.setPixelSize(16);
    second.setWeight(QFont::Black);
    painter.setPen(Qt::black);
    std::string line1, line2;
    switch (FStatusState) {
    case StatusReadError:
        // A message supplied for a missing file replaces both standard lines and has the file name
        // put into it.
        if (FFileNotFoundMessage.empty()) {
            line1 = ViewerString(StrFileReadError);
            line2 = ViewerString(StrFileNameLine) + FFilename;
        } else {
            line2 = FormatWithName(FFileNotFoundMessage, FFilename);
        }
        break;
    case StatusServerPassword:
    case StatusDocumentPassword:
        line1 = ViewerString(StrInputPassword);
        break;
    case StatusCannotConnect:
        line2 = CannotConnectText();
        break;
    default:
        line1 = ViewerString(StrNoKdaFile);
        break;
    }
    painter.setFont(first);
    // This form of drawText takes the baseline, so adding the ascent puts the top of the text at
    // 30.
    painter.drawText(50, 30 + QFontMetrics(first).ascent(), QString::fromStdString(line1));
    painter.setFont(second);
    // Receives the space the wrapped second line really took. The load error starts 8 pixels below
    // it but never above 100: a bottom edge of 130 puts it at 138.
    QRect drawn;
    painter.drawText(QRect(50, 70, std::max(w - 60, 10), std::max(h - 70, 10)), Qt::TextWordWrap,
                     QString::fromStdString(line2), &drawn);
    if (FLoadError.empty() || FDocument)
        return;
    // Why no screen came, under the name however many lines that took.
    const int top = std::max(100, drawn.bottom() + 8);
    painter.setPen(QColor(0xB0, 0x10, 0x10));
    QFont font(StatusFontFace);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.drawText(QRect(50, top, std::max(w - 60, 10), std::max(h - top, 10)), Qt::TextWordWrap,
                     QString::fromStdString(FLoadError));
}

// Returns false when the frame was left untouched because the first values are still awaited. The
// library's flag is cleared before drawing and read after it, so FBaDirty reflects this paint
// alone.
bool CKorvaneCtrl::DrawScreen(QImage &frame, const std::vector<QRect> &rects) {
    // What the BA library marks while the points draw asks for another paint (timer 110).
    BaBridge::RedrawFlag() = 0;
    const bool drawn = DrawScreenLayers(frame, rects);
    FBaDirty = BaBridge::RedrawFlag() != 0;
    return drawn;
}

// Gathers the state that shapes a frame apart from tag values, which reach the window through
// UpdateScreen. New state that changes the drawing belongs here too. The document is held as a
// plain address and is not kept alive by the key.
CKorvaneCtrl::TFrameKey CKorvaneCtrl::FrameKey() const {
    TFrameKey key;
    key.Document = FDocument.get();
    key.Run = RunMode();
    key.Status = FStatusState;
    key.Redraw = FRedrawState;
    key.DisplayMode = FDisplayMode;
    key.Scroll = FScrollOrigin;
    key.Scale = FScale;
    key.BackgroundColour = FBackgroundColour;
    // Qt gives an image a new cache key when its content changes, so a rebuilt background shows up
    // without comparing pixels.
    key.Background = FBackground.cacheKey();
    key.Dictionary = Dictionary;
    key.LoadError = FLoadError;
    return key;
}

bool CKorvaneCtrl::DrawScreenLayers(QImage &frame, const std::vector<QRect> &rects) {
    const int w = frame.width(), h = frame.height();
    QRect area;
    for (const QRect &r : rects)
        area |= r;
    // The area is the rectangle around all requested ones, cut to the frame, so it may cover more
    // than was asked for.
    area &= frame.rect();
    // What one painter draws over the area: the frame is white where it draws nothing.
    const auto paint = [&](const std::function<void(QPainter &)> &draw, bool white) {
        // The painter lives just inside this call. It must have ended before the layer painting
        // below opens the same image.
        QPainter painter(&frame);
        if (area != frame.rect())
            painter.setClipRect(area);
        if (white)
            painter.fillRect(area, Qt::white);
        draw(painter);
    };
    const auto status = [&](QPainter &painter) { DrawStatusScreen(painter, w, h); };
    const bool run = RunMode();
    // These states are tested before the document password, because AskDocumentPassword would
    // overwrite the status with its own.
    if (run && (FStatusState == StatusServerPassword || FStatusState == StatusCannotConnect)) {
        paint(status, true);
        return true;
    }
    // The call does more than test: it opens, replaces or removes the password dialog to match the
    // answer. Design mode never gets to it.
    if (run && AskDocumentPassword()) {
        paint(status, true);
        return true;
    }
    // The caller keeps its former picture while the new document waits for its first values.
    if (FRedrawState == 2 && FDocument)
        return false;
    CGroup *root = RootGroup();
    if (!root) {
        paint(status, true);
    } else {
        TScreenLayers layers;
        layers.Root = root;
        layers.Client = QSize(w, h);
        layers.Background = FromColour(FBackgroundColour);
        // In display mode 2 the screen is fitted to the window, so there is nothing to scroll and
        // the background takes the window's size. Other modes scale the design size in percent:
        // 800 at 150 gives 1200.
        layers.Scroll = FDisplayMode == 2 ? TPoint{0, 0} : TPoint{FScrollOrigin[0], FScrollOrigin[1]};
        if (!FBackground.isNull()) {
            layers.Bitmap = &FBackground;
            layers.BitmapSize = FDisplayMode == 2
                                    ? QSize(w, h)
                                    : QSize(FDesignSize[0] * FScale[0] / 100, FDesignSize[1] * FScale[1] / 100);
        }
        FRunFlags.FLiveView = run ? 1 : 0;
        TPictureDrawArgs &args = layers.Args;
        args.Pictures = FDocument->Pictures.get();
        args.RunFlags = run ? &FRunFlags : nullptr;
        // The visible window in screen coordinates, which is the frame moved by the scroll origin.
        args.UpdateRect = TRect{layers.Scroll.X, layers.Scroll.Y, layers.Scroll.X + w, layers.Scroll.Y + h};
        args.Options = FDocument->DrawingOptions;
        const TTextSubstitution translate = [this](const std::string &text) {
            std::string out;
            TranslateText(out, text);
            return out;
        };
        // Points to a local function object, so it must not be used after the painting in this
        // block.
        args.Control = &translate;
        // The front layer's static images are in the background; design shows everything.
        args.Pass = run ? PassNormal : 0;
        // The hook hears the texts in drawing order, and live control windows move on this thread.
        const bool banded = !TextReportHook && DrawsInBands(*root);
        const int bands = banded ? BandCount(area) : 1;
        // A single rectangle equals the area and is painted directly; several are painted as a
        // region, so that the gaps between them need not be redrawn.
        FLastBands = rects.size() == 1 ? PaintScreenArea(frame, area, layers, bands)
                                       : PaintScreenRegion(frame, rects, layers, bands);
        // Just the first paint after a load ends state 1 and arms a transition, so ordinary
        // repaints do not start one. TakeTransition hands it out.
        if (FRedrawState == 1) {
            FRedrawState = 0;
            if (run && FDocument->TransitionEffect >= 1 && FDocument->TransitionEffect <= 5)
                FTransitionDue = FDocument->TransitionEffect;
        }
    }
    // Drawn last, over the finished screen, and without the white fill that would erase it.
    // Without a document the status screen shows the error instead.
    if (!FLoadError.empty() && FDocument) {
        // The screen shown stays; a banner says why the new one did not come.
        paint(
            [&](QPainter &painter) {
                painter.fillRect(0, h - BannerHeight, w, BannerHeight, QColor(0xB0, 0x10, 0x10));
                painter.setPen(Qt::white);
                QFont font(StatusFontFace);
                font.setPixelSize(13);
                font.setBold(true);
                painter.setFont(font);
                painter.drawText(QRect(6, h - BannerHeight, w - 12, BannerHeight), Qt::AlignVCenter | Qt::AlignLeft,
                                 QString::fromStdString(FLoadError));
            },
            false);
    }
    return true;
}

// Mode 1 touches blinking objects alone, while modes 0 and 2 recompute the dynamics from the tag
// tables, with 2 setting an extra argument after a rescale. The objects are updated even when
// there is no window, and just the repaint is left out.
void CKorvaneCtrl::UpdateScreen(int mode) {
    CGroup *root = RootGroup();
    if (!root || !FServerTags || !FUserTags)
        return;
    UpdateRegion region(ChangedRectangles);
    FRunFlags.FLiveView = RunMode() ? 1 : 0;
    FContext.FLiveView = FRunFlags.FLiveView;
    if (mode == 1)
        root->InvalidateIfBlinking(region);
    else
        root->UpdateDynamics(*FServerTags, *FUserTags, FContext, region, mode == 2 ? 1 : 0, 0, FFilename);
    if (!HasWidget())
        return;
    // A pending first paint or a negative region count makes the single rectangles useless, so the
    // whole widget is repainted.
    if (FRedrawState != 0 || region.Count() < 0) {
        Widget()->update();
        return;
    }
    if (region.Count() == 0)
        return;
    // The changed rectangles are painted one by one, as the region lists them.
    if (auto *view = dynamic_cast<TScreenView *>(Widget()))
        view->Invalidate(RepaintRects(region, ScrollOrigin(), view->rect()));
}

// Resets each server tag's second value to its current one and then updates the screen. It does
// nothing during a write, as that would overwrite the second values being sent.
void CKorvaneCtrl::RefreshFromValues() {
    if (FWriteInProgress || !FServerTags)
        return;
    for (int32_t i = 0; i < FServerTags->Count(); ++i) {
        TagValueEntry &entry = FServerTags->At(i);
        entry.FSecondNumber = entry.FCurrentNumber;
        entry.FSecondText = entry.FCurrentText;
    }
    UpdateScreen(0);
}

bool CKorvaneCtrl::CamerasWithoutFrame() {
    if (!HasWidget())
        return false;
    // The cells a camera panel streams into are the ones it showed; the others stay empty.
    for (const TCameraView *camera : Widget()->findChildren<TCameraView *>())
        if (camera->testAttribute(Qt::WA_WState_ExplicitShowHide) && !camera->isHidden() && !camera->HasFrame())
            return true;
    return false;
}

// Reports the screen as loaded at once when no shown camera lacks a picture. Otherwise it starts
// the tick count that timer 101 ends; -1 means that no wait is running.
void CKorvaneCtrl::LoadedOnceCamerasShow() {
    if (!CamerasWithoutFrame()) {
        FCameraWaitTicks = -1;
        SetLoaded();
        return;
    }
    FCameraWaitTicks = 0;
    SetLoading();
}

void CKorvaneCtrl::AfterFrame(int count) {
    // The language follows the first token's tag. Its number is cut towards zero, so 2.9 selects
    // 2, and infinities and NaN are refused before the conversion to int. The dictionary is loaded
    // before the refresh below.
    if (FLanguageRef && !FLanguageRef->FTokens.empty() && FLanguageRef->FTokens.front().FEntry) {
        const double value = FLanguageRef->FTokens.front().FEntry->FCurrentNumber;
        if (std::isfinite(value) && static_cast<int>(std::trunc(value)) != FLanguageNumber) {
            FLanguageNumber = static_cast<int>(std::trunc(value));
            LoadDictionary();
        }
    }
    RefreshFromValues();
    if (FRedrawState == 2) {
        // Each frame pays off the values it brought. With 120 pending, frames of 50, 50 and 20
        // release the screen at the third.
        FValuesPending -= count;
        if (FValuesPending <= 0) {
            FRedrawState = 1;
            LoadedOnceCamerasShow();
        }
    }
    // Paints asked for during state 2 drew nothing, so the released screen needs a full one now.
    if (FRedrawState == 1)
        Invalidate();
}

void CKorvaneCtrl::OnTimer(int id) {
    CGroup *root = RootGroup();
    if (id != 100) {
        if (id == 110 && FBaDirty)
            Invalidate();
        // Now and then every control of the process is painted whole.
        static uint32_t lastFullRepaint = LinkTick();
        if (LinkTick() - lastFullRepaint > FullRepaintMs) {
            lastFullRepaint = LinkTick();
            Invalidate();
        }
    }
    switch (id) {
    case 100: {
        const int period = FBlinkTime > 0 ? FBlinkTime : 1000;
        // The phase is the number of whole periods in the tick count. With a period of 500, tick
        // 1700 gives phase 3, whose low bit is 1. Calls within the same phase change nothing.
        const int phase = static_cast<int>(LinkTick() / static_cast<uint32_t>(period));
        if (phase == FBlinkPhase)
            return;
        FBlinkPhase = phase;
        if (RunMode() && root) {
            FRunFlags.FBlinkPhase = static_cast<uint8_t>(phase & 1);
            UpdateScreen(1);
        }
        return;
    }
    case 101:
        if (RunMode() && root) {
            // The animation counters of the expressions: a bounce 1..99, a count 0..100, a beat.
            static thread_local int direction = 1;
            // The direction turns after the step, so the counter touches both ends: 99, 100, 99
            // and later 1, 0, 1.
            FContext.FCounter1 += direction;
            if (FContext.FCounter1 < 1)
                direction = 1;
            else if (FContext.FCounter1 > 99)
                direction = -1;
            // The remainder by 101 lets 100 appear before the count returns to 0.
            FContext.FCounter2 = (FContext.FCounter2 + 1) % 101;
            FContext.FCounter3 ^= 1;
            // During a capture the counters go on, but the screen is not updated and the wait for
            // first values does not advance.
            if (!FCapture) {
                UpdateScreen(0);
                // Keeps a slow server from holding the screen back for good. The ninth tick, about
                // 2.25 seconds at 250 ms, shows it with the values at hand.
                if (FRedrawState == 2 && ++FWaitTicks > FirstValuesTicks) {
                    FRedrawState = 1;
                    RefreshFromValues();
                    Invalidate();
                    LoadedOnceCamerasShow();
                }
            }
            // The count rises just while a camera still lacks its picture. Setting -1 before
            // reporting makes the report happen once per wait.
            if (FCameraWaitTicks >= 0 && (!CamerasWithoutFrame() || ++FCameraWaitTicks > CameraWaitTicks)) {
                FCameraWaitTicks = -1;
                SetLoaded();
            }
            RunTimedActions();
            FlushMomentary(LinkTick(), false);
        }
        // Started again after the work and outside run mode too, so the next interval counts from
        // here and the ticks continue.
        if (FAnimationTimer)
            FAnimationTimer->start(AnimationMs);
        return;
    case 103:
        if (RunMode() && root) {
            // Runs from 0 to 29999 and back to 0, which fits the 16-bit field.
            FRunFlags.FLineStream = static_cast<uint16_t>((FRunFlags.FLineStream + 1) % LineStreamWrap);
            UpdateScreen(0);
        }
        return;
    default:
        return;
    }
}

// Only the fitted modes and a set reference flag need new scales, and the dynamics are updated
// after those are in place. The background bitmap is rebuilt for mode 2 alone, since there it has
// the window's size.
void CKorvaneCtrl::OnViewResized() {
    if (!RootGroup())
        return;
    if (FDisplayMode == 2 || FDisplayMode == 3 || FReferenceFlag) {
        ApplyScale();
        UpdateScreen(2);
    }
    UpdateScrollBars();
    PlaceControlWindows();
    if (FDisplayMode == 2)
        BuildBackground();
    if (FDocPasswordDialog)
        FDocPasswordDialog->setGeometry(0, 0, Widget()->width(), Widget()->height());
    Invalidate();
}

// A read error blocks the load, so showing the window again does not repeat a failed one.
void CKorvaneCtrl::OnViewShown() {
    // A load asked for before the window existed happens now.
    if (!FDocument && !FFilename.empty() && FLoadLock == 0 && FStatusState != StatusReadError)
        InternalLoadKdaFile(std::string(), FLoadArgument, -1);
}

// Returns the armed effect and clears it in one step, so a transition is played once. 0 means
// none.
int CKorvaneCtrl::TakeTransition() {
    return std::exchange(FTransitionDue, 0);
}

void CKorvaneCtrl::BuildBackground() {
    // Dropped first, so the early returns below leave a null image and DrawScreenLayers paints
    // without a bitmap.
    FBackground = QImage();
    CGroup *root = RootGroup();
    if (!root)
        return;
    const QSize client = HasWidget() ? Widget()->size() : QSize(1024, 768);
    const int w = FDisplayMode == 2 ? client.width() : FDesignSize[0];
    const int h = FDisplayMode == 2 ? client.height() : FDesignSize[1];
    if (w < 1 || h < 1)
        return;
    QImage bitmap(w, h, QImage::Format_RGB32);
    bitmap.fill(FromColour(FBackgroundColour));
    {
        QPainter painter(&bitmap);
        TCanvas dc(&painter);
        if (FDocument->BackgroundKind >= 3 && FDocument->Pictures) {
            // The first corner is repeated at the end to close the outline.
            const std::array<TPoint, 5> corners{TPoint{0, 0}, TPoint{w, 0}, TPoint{w, h}, TPoint{0, h}, TPoint{0, 0}};
            FDocument->Pictures->DrawPicture(dc, FDocument->BackgroundPicture, corners, 0);
        }
        // The static layer at the bitmap's scale, then the screen's scale back.
        const double a = root->FLocal.A, d = root->FLocal.D;
        // The root's own scale is borrowed for the bitmap: a width of 1600 for a design of 800
        // gives 2.0. The lower limit of 1 avoids dividing by zero.
        root->FLocal.A = double(w) / std::max(FDesignSize[0], 1);
        root->FLocal.D = double(h) / std::max(FDesignSize[1], 1);
        // The scale takes effect on the objects through this call, so it must come before the draw
        // and again after the old factors are put back, or the live screen would keep the bitmap's
        // geometry.
        RecomputeGeometry();
        TPictureDrawArgs args;
        args.Pictures = FDocument->Pictures.get();
        args.UpdateRect = TRect{0, 0, w, h};
        args.Options = FDocument->DrawingOptions;
        args.Pass = PassFront;
        root->Draw(dc, args);
        root->FLocal.A = a;
        root->FLocal.D = d;
        RecomputeGeometry();
    }
    // The painter's block has closed by now, so the image is no longer being painted when it is
    // moved.
    FBackground = std::move(bitmap);
}

CDocPasswordDialog *CKorvaneCtrl::DocumentPasswordDialog() const {
    return FDocPasswordDialog.data();
}

// Brings the dialog and the status in line with the document's password and tells whether the
// screen must stay covered. It runs on each paint in run mode that gets this far, so it has to
// cope with being called again in the same state.
bool CKorvaneCtrl::AskDocumentPassword() {
    const bool asked = FDocument && !FDocument->ReadPassword.empty() && FDocument->ReadPassword != FEnteredPassword &&
                       FDocument->PasswordOption == 0;
    if (!asked) {
        if (FDocPasswordDialog)
            FDocPasswordDialog->deleteLater();
        if (FStatusState == StatusDocumentPassword)
            FStatusState = StatusShown;
        return false;
    }
    FStatusState = StatusDocumentPassword;
    // A dialog left from another document expects the wrong password. Deletion waits for the event
    // loop, so the replacement is made by a later call.
    if (FDocPasswordDialog && FDocPasswordDialog->Expected() != FDocument->ReadPassword)
        FDocPasswordDialog->deleteLater();
    if (!FDocPasswordDialog && HasWidget()) {
        FDocPasswordDialog = new CDocPasswordDialog(Widget(), FDocument->ReadPassword, !FPreviousLoadPath.empty());
        FDocPasswordDialog->OnAccepted = [this](const std::string &entered) {
            // The entry is just stored here. The repaint below leads back to AskDocumentPassword,
            // which compares it with the document's password.
            FEnteredPassword = entered;
            FStatusState = StatusShown;
            // The dialog is still running this callback, so it must be deleted later and not on
            // the spot.
            FDocPasswordDialog->deleteLater();
            Invalidate();
        };
        FDocPasswordDialog->OnGoBack = [this] {
            // Queued, so the load of the other screen starts after the dialog's callback has
            // returned. Qt drops the call if the target object is destroyed first.
            QMetaObject::invokeMethod(
                FLinkTarget.get(), [this] { GoBackToPreviousScreen(); }, Qt::QueuedConnection);
        };
    }
    return true;
}

// Without an earlier path it returns and leaves the current screen alone. The name and the cleared
// request are set before the load starts.
void CKorvaneCtrl::GoBackToPreviousScreen() {
    if (FPreviousLoadPath.empty())
        return;
    FFilename = FPreviousLoadPath;
    FLastLoadRequest = {};
    LoadKdaFile(std::string(), std::string(), -1);
}
