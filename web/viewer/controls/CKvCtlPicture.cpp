// The picture control: record, static window, image loading by kind and the static image.
#include "web/viewer/controls/CKvCtlPicture.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/controls/ControlWindows.h"
#include "web/viewer/controls/StaticParts.h"
#include "web/viewer/controls/SystemMetrics.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/shapes/PictureLoader.h"

#include "platform/system/ProblemReport.h"
#include "web/viewer/controls/AniCursorFile.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

// Shows an image file in a static window and paints the same picture into a canvas for the static
// image. The stored kind, not the file's content, chooses the reader in LoadImage; SetImageFile
// derives that kind anew from the extension. CreateControlWindow and SetImageFile both load into
// FImage and then call ShowImage, which for a cursor file also starts a timer that walks through
// the animation steps. FImage must therefore be filled before ShowImage runs. Draw reuses FImage
// for the normal pass and otherwise reads the file again.
static CObject *CreatePicture() {
    return new CKvCtlPicture;
}

const CRuntimeClass CKvCtlPicture::classCKvCtlPicture = {"CKvCtlPicture", 100, &CKvCtl::classCKvCtl, CreatePicture};

namespace {
// The cast to unsigned char matters: toupper is undefined for negative values, which the bytes of
// a non-ASCII path can be.
std::string Upper(const std::string &s) {
    std::string u = s;
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return u;
}
} // namespace

CKvCtlPicture::CKvCtlPicture() {
    FBorderStyle = 2;
}

// The record carries no field names, so reading must follow the order and widths of writing
// exactly, after the base class's part.
void CKvCtlPicture::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteByte(FBorderStyle);
        ar.WriteByte(FImageKind);
        ar.WriteString(FImageFile);
        ar.WriteString(FJumpScreen);
        return;
    }
    FBorderStyle = ar.ReadByte();
    FImageKind = ar.ReadByte();
    FImageFile = ar.ReadString();
    FJumpScreen = ar.ReadString();
}

TPictureWindow *CKvCtlPicture::Picture() const {
    return dynamic_cast<TPictureWindow *>(FWindow.data());
}

QImage CKvCtlPicture::LoadImage(uint8_t kind, const std::string &path, int width, int height) {
    if (path.empty())
        return {};
    switch (kind) {
    case KindBitmap: {
        if (Upper(path).find(".BMP") != std::string::npos) {
            QImage image(QString::fromStdString(path), "BMP");
            // A width or height of zero or less leaves the bitmap in the size it has in the file.
            return image.isNull() || width <= 0 || height <= 0
                       ? image
                       : image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        int w = width, h = height;
        return LoadPictureBitmap(path, w, h, true);
    }
    case KindIcon:
    case KindCursor: {
        // LoadAnimation gives no steps for a plain icon or cursor, so Qt then reads the file
        // directly. An animated file is represented by the picture of its first step.
        const auto steps = LoadAnimation(path);
        return steps.empty() ? QImage(QString::fromStdString(path)) : steps.front().first;
    }
    default:
        // Enhanced metafiles have no reader here: the window shows its grey rectangle.
        return {};
    }
}

std::vector<std::pair<QImage, int>> CKvCtlPicture::LoadAnimation(const std::string &path) {
    QFile file(QString::fromStdString(path));
    // peek does not move the read position, so readAll below still delivers the file from its
    // first byte.
    if (!file.open(QIODevice::ReadOnly) || file.peek(4) != "RIFF")
        return {};
    const QByteArray bytes = file.readAll();
    TAniCursor ani;
    std::string error;
    if (!ReadAniCursor(bytes.toStdString(), ani, error)) {
        ReportProblem("animated cursor \"" + path + "\": " + error);
        return {};
    }
    std::vector<QImage> frames;
    for (const std::string &frame : ani.Frames) {
        frames.push_back(QImage::fromData(reinterpret_cast<const uchar *>(frame.data()), int(frame.size()), "ICO"));
        // One unreadable frame gives up the whole animation, because the steps refer to frames by
        // index and a gap would shift them. The frame is already in the list, so the reported
        // number counts from 1.
        if (frames.back().isNull()) {
            ReportProblem("animated cursor \"" + path + "\": frame " + std::to_string(frames.size()) +
                          " is no icon or cursor picture");
            return {};
        }
    }
    constexpr int MsPerJiffy = 1000 / 60;
    std::vector<std::pair<QImage, int>> steps;
    // Several steps may name the same frame; QImage shares its pixels, so the copies are cheap.
    // Integer division makes a jiffy 16 ms: 10 jiffies become 160 ms, and 0 is raised to 1 jiffy,
    // 16 ms, so that the timer never runs without a pause.
    for (size_t i = 0; i < ani.StepFrames.size(); ++i)
        steps.emplace_back(frames[size_t(ani.StepFrames[i])], std::max(ani.StepJiffies[i], 1) * MsPerJiffy);
    return steps;
}

void CKvCtlPicture::ShowImage(TPictureWindow &w) {
    // The timer of the previous file goes first, for every kind, or it would keep replacing the
    // new picture with its own steps. Deleting null is harmless when there was none.
    delete w.findChild<QTimer *>("animation");
    w.ShowPicture(QPixmap::fromImage(FImage));
    if (FImageKind != KindCursor)
        return;
    auto steps = LoadAnimation(FImageFile);
    if (steps.size() < 2)
        return;
    auto *timer = new QTimer(&w);
    timer->setObjectName("animation");
    timer->setSingleShot(true);
    // Read before the lambda below moves steps away. The first step is already on show as FImage,
    // so the timer starts with that step's time.
    timer->setInterval(steps.front().second);
    // The lambda owns the steps and its position; with three steps it shows 1, 2, 0, 1 and so on.
    // The single-shot timer is restarted each time because every step has its own duration. Timer
    // and lambda end with the window, which is the timer's parent.
    QObject::connect(timer, &QTimer::timeout, &w, [&w, timer, steps = std::move(steps), step = size_t(0)]() mutable {
        step = (step + 1) % steps.size();
        w.ShowPicture(QPixmap::fromImage(steps[step].first));
        timer->start(steps[step].second);
    });
    timer->start();
}

int CKvCtlPicture::CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) {
    CKvCtl::CreateControlWindow(parent, scrollX, scrollY, createHidden);
    auto *w = new TPictureWindow(parent, true);
    w->setFocusPolicy(Qt::NoFocus);
    FInset = FBorderStyle == 2 ? SM_CXDLGFRAME : FBorderStyle == 1 || FBorderStyle == 3 ? SM_CYBORDER : 0;
    w->setFrameShape(FBorderStyle == 0 ? QFrame::NoFrame : QFrame::Box);
    w->setFrameShadow(FBorderStyle == 3 ? QFrame::Sunken : QFrame::Plain);
    w->setLineWidth(std::max(FInset, 1));
    PlaceAtCreation(w, scrollX, scrollY, createHidden, false);
    SetWindowColors(w, 0x0000FF, 0x00FFFF);
    // The picture is loaded for the area inside the border: with an inset of 3, bounds 100 wide
    // leave 94.
    FWindowRect = InflateRect(FBounds, -FInset, -FInset);
    FImage = LoadImage(FImageKind, FImageFile, FWindowRect.Width(), FWindowRect.Height());
    if (FImage.isNull())
        w->ShowGrayRect();
    else
        ShowImage(*w);
    return 0;
}

int CKvCtlPicture::SetImageFile(const std::string &path) {
    FImage = QImage();
    FImageFile = path;
    TPictureWindow *w = Picture();
    const std::string u = Upper(path);
    const size_t dot = u.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : u.substr(dot);
    int kind = -1;
    if (ext == ".EMF")
        kind = KindMetafile;
    else if (ext == ".BMP")
        kind = KindBitmap;
    else if (ext == ".ICO")
        kind = KindIcon;
    else if (ext == ".CUR" || ext == ".ANI")
        kind = KindCursor;
    if (kind < 0) {
        if (w)
            w->ShowGrayRect();
        return -1;
    }
    FImageKind = static_cast<uint8_t>(kind);
    // Without a window the path and kind are just kept, and CreateControlWindow loads the file
    // later.
    if (!w)
        return 0;
    FImage = LoadImage(FImageKind, path, w->contentsRect().width(), w->contentsRect().height());
    if (FImage.isNull()) {
        // ShowImage is not reached here, so the old animation has to be stopped separately or it
        // would paint over the grey.
        delete w->findChild<QTimer *>("animation");
        w->ShowGrayRect();
    } else {
        ShowImage(*w);
        w->update();
    }
    return 0;
}

int CKvCtlPicture::GetImageFile(std::string &out) {
    out = FImageFile;
    return 0;
}

void CKvCtlPicture::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    DrawStaticImage(dc, args, [&](QPainter *q) {
        TRect r = FBounds;
        DrawStaticBevel(dc, r);
        bool drawn = false;
        if (FImageFile.empty()) {
            FillRgb(*q, r, clScrollBar);
            drawn = true;
        } else {
            // The other passes load the file again at the size of the bounds, as FImage was made
            // for the window's inner area.
            const bool fromWindow = args.Pass == PassNormal && Picture() && !FImage.isNull();
            const QImage image = fromWindow ? FImage : LoadImage(FImageKind, FImageFile, r.Width(), r.Height());
            const QRect target(r.Left, r.Top, r.Width(), r.Height());
            if (!image.isNull()) {
                if (FImageKind == KindIcon || FImageKind == KindCursor) {
                    FillRgb(*q, r, clBtnHighlight);
                    // In these two passes an icon keeps its own size at the top left corner; in
                    // the others it is stretched over the rectangle.
                    if (args.Pass == PassNormal || args.Pass == 1)
                        q->drawImage(QPoint(r.Left, r.Top), image);
                    else
                        q->drawImage(target, image);
                } else {
                    q->drawImage(target, image);
                }
                drawn = true;
            }
        }
        if (!drawn)
            FillRgb(*q, r, clScrollBar);
    });
}
