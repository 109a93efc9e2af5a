// The link thread only stores the latest value; the UI thread's timer shows it, so nothing is
// locked. Definitions and sounds are fetched on the UI thread, at every opening and every shown
// change, as the control has always done.
#include "web/notice/KvPanel.h"

#include "platform/system/ProblemReport.h"
#include "platform/ui/Timer.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/net/InternetRequest.h"
#include "web/notice/LightStr.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>

#include <cstdio>
#include <cstring>

namespace {

const char *const NotConnectedCaption = "未接続";
const char *const NotConnectedText = "※未接続 ";
const char *const SoundCaption = "音";

std::string ValueText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", value);
    return text;
}

// The largest pixel size (6 at least) at which the text fits the room, so that a small panel's
// square button still shows its whole caption; false when not even that fits.
bool FitFont(QWidget *widget, const QString &text, QSize room) {
    QFont f = widget->font();
    bool fits = false;
    int size = std::max(6, room.height() * 2 / 3);
    for (; size >= 6 && !fits; --size) {
        f.setPixelSize(size);
        QFontMetrics metrics(f);
        fits = metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
    }
    f.setPixelSize(std::max(6, size + 1));
    widget->setFont(f);
    // A caption too long for the button still reads in full above it.
    widget->setToolTip(text);
    return fits;
}

void PaintButton(QPushButton *button, TColor color) {
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: 1px solid #404040; "
                                         "padding: 0px; }")
                              .arg(ToQColor(color).name()));
}

} // namespace

TKvPanel::TKvPanel(QWidget *owner, std::shared_ptr<TWaveOut> sound)
    : QWidget(owner), fPlayer(new TKWavePlayer(this, std::move(sound))), fTimer(new TTimer(this)) {
    setAutoFillBackground(true);
    fTimer->SetInterval(100);
    fTimer->OnTimer = [this] { TimerTick(); };
}

TKvPanel::~TKvPanel() {
    StopSound();
    WebDisconnect(fAsync);
}

bool TKvPanel::Shown() const {
    // The panel's own Visible: hidden by its owner, not merely inside a window not yet shown.
    return !(testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden));
}

bool TKvPanel::SoundPlaying() const {
    return fPlayer->Active();
}

void TKvPanel::StopSound() {
    fPlayer->Stop();
    fSound.clear();
}

void TKvPanel::Problem(const std::string &text) {
    fLinkError = text;
    ReportProblem("KvWebNotice: " + text);
}

std::string TKvPanel::LoadResource(const std::string &address) const {
    if (address.empty())
        return {};
    bool inBrowser = false;
    return LoadUrlToStream(inBrowser, fClientSite, address);
}

void TKvPanel::ValueCallback(void *context, int32_t, int32_t count, const void *entries) {
    auto *panel = static_cast<TKvPanel *>(context);
    if (count <= 0 || !entries) {
        panel->fValue.store(NotConnected);
        panel->fLinkEnded.store(true);
        return;
    }
    const char *entry = static_cast<const char *>(entries);
    uint32_t index;
    std::memcpy(&index, entry, 4);
    // Only a numeric entry carries a value; a text one would be read as a float's bytes.
    if (index & 0x80000000u)
        return;
    double value;
    std::memcpy(&value, entry + 4, 8);
    panel->fValue.store(value);
}

void TKvPanel::OpenDefinition(const std::string &address) {
    if (fAsync) {
        // Ending the subscription is a lost link too: the last value is no longer live.
        WebDisconnect(fAsync);
        fValue.store(NotConnected);
    }
    fLinkEnded.store(false);
    fSrc = address;
    fDefinition = TMessageDefinition();
    std::memset(fTagRecord, 0, sizeof fTagRecord);
    fLinkError.clear();
    if (address.empty())
        return;
    std::string stream = LoadResource(address);
    if (stream.empty()) {
        Problem("the message definition " + address + " could not be downloaded");
        return;
    }
    try {
        fDefinition = ReadMessageDefinition(stream);
    } catch (const EMessageDefinitionError &e) {
        Problem("the message definition " + address + ": " + e.what());
        return;
    }
    std::memcpy(fTagRecord, fDefinition.TagNameAnsi.data(), fDefinition.TagNameAnsi.size());
    const std::string &base = fHttpSever.empty() ? address : fHttpSever;
    std::string error;
    fAsync = WebConnectTags(fClientSite, base, fSrc, false, error, &TKvPanel::ValueCallback, this, -1, 0,
                            sizeof fTagRecord, fTagRecord, 1, true);
    if (!fAsync)
        Problem("the web server of " + base + " did not subscribe the tag \"" + fDefinition.TagNameAnsi + "\"" +
                (error.empty() ? std::string() : ": " + error));
}

void TKvPanel::ShowValue(bool force, double value) {
    if (!Shown() || !fLightStr)
        return;
    if (!force && value == fShownValue)
        return;
    fValue.store(value);
    try {
        ShowState(value);
    } catch (const std::exception &e) {
        ReportProblem(std::string("KvWebNotice: ") + e.what());
    }
    fShownValue = fValue.load();
    if (OnValueShown)
        OnValueShown(value < ConnectedBelow);
}

void TKvPanel::ShowState(double value) {
    fStatusButton->setText(QString());
    fSoundCheck->setEnabled(false);
    fSoundCheck->setChecked(false);
    std::string text;
    const QSize room = fStatusButton->size() - QSize(4, 2);
    if (value < ConnectedBelow) {
        PaintButton(fStatusButton, clGreen);
        QString caption = QString::fromStdString(ValueText(value));
        FitFont(fStatusButton, caption, room);
        fStatusButton->setText(caption);
        fLightStr->Stop();
        fLightStr->ClearScreen();
        fLightStr->SetLightColor(clLime);
        text = fDefinition.DefaultText;
        StopSound();
        if (const TMessageEntry *entry = fDefinition.Match(value)) {
            text = entry->Text;
            fLightStr->SetLightColor(entry->LitColor);
            if (!entry->Sound.empty()) {
                fSound = LoadResource(entry->Sound);
                std::string why;
                // A sound that does not download or is no WAVE file stays silent.
                if (!fPlayer->TryPlay(fSound, entry->Loop ? 0 : 1, &why))
                    ReportProblem("KvWebNotice: the sound " + entry->Sound + " of the message definition " + fSrc +
                                  " does not play" + (why.empty() ? std::string() : ": " + why));
                if (entry->Loop)
                    fSoundCheck->setEnabled(true);
            }
        }
    } else {
        PaintButton(fStatusButton, clRed);
        FitFont(fStatusButton, QString::fromUtf8(NotConnectedCaption), room);
        fStatusButton->setText(QString::fromUtf8(NotConnectedCaption));
        text = NotConnectedText;
    }
    fLightStr->Stop();
    fLightStr->ClearScreen();
    fLightStr->SetShowStrings(text.empty() ? QStringList() : QStringList{QString::fromStdString(text)});
    if (!text.empty())
        fLightStr->Start(true, 2);
}

void TKvPanel::TimerTick() {
    // A panel sized while hidden (drawn offscreen) had no resize event: its first tick lays it out.
    if (Shown() && fLaidOut != size())
        LayoutChildren();
    else
        ShowValue(false, fValue.load());
}

void TKvPanel::SoundCheckClick() {
    if (!fSoundCheck->isChecked())
        return;
    StopSound();
    fSoundCheck->setEnabled(false);
}

void TKvPanel::StatusClick() {
    if (fValue.load() <= ConnectedBelow)
        return;
    WebDisconnect(fAsync);
    ShowValue(true, NotConnected);
    try {
        OpenDefinition(fSrc);
    } catch (const std::exception &e) {
        Problem(std::string("reconnecting failed: ") + e.what());
    }
}

void TKvPanel::LayoutChildren() {
    const int h = height(), w = width();
    fLaidOut = size();
    if (!fStatusButton) {
        fStatusButton = new QPushButton(this);
        fStatusButton->setFocusPolicy(Qt::NoFocus);
        PaintButton(fStatusButton, clRed);
        QObject::connect(fStatusButton, &QPushButton::clicked, this, [this] { StatusClick(); });
        fSoundCheck = new QCheckBox(this);
        fSoundCheck->setFocusPolicy(Qt::NoFocus);
        QObject::connect(fSoundCheck, &QCheckBox::clicked, this, [this] { SoundCheckClick(); });
    }
    delete fLightStr;
    fLightStr = new TLightStr(this);
    QFont f = fLightStr->font();
    // The Windows name first; Debian's IPA Gothic stands in for it.
    f.setFamilies({QStringLiteral("MS ゴシック"), QStringLiteral("IPAGothic")});
    fLightStr->setFont(f);
    fLightStr->SetShowLoop(false);
    const int half = h / 2;
    fStatusButton->setGeometry(0, 0, half, half);
    fSoundCheck->setGeometry(0, half, half, half);
    // Beside its box where there is room; else the box alone, its caption in its tip.
    const bool captionFits = FitFont(fSoundCheck, QString::fromUtf8(SoundCaption),
                                     QSize(std::max(1, half - 20), std::max(1, half - 2)));
    fSoundCheck->setText(captionFits ? QString::fromUtf8(SoundCaption) : QString());
    fSoundCheck->setEnabled(false);
    fSoundCheck->show();
    fStatusButton->show();
    fLightStr->SetShowFontH(h / 3);
    fLightStr->move(half, 0);
    fLightStr->resize(std::max(3, w - half), fLightStr->height());
    fLightStr->show();
    ShowValue(true, fValue.load());
}

void TKvPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A hidden panel gets its resize event late, when it is drawn: laid out already at that size,
    // it keeps its display.
    if (fLaidOut != size())
        LayoutChildren();
}

void TKvPanel::paintEvent(QPaintEvent *event) {
    // A panel drawn before it was ever shown has had no resize event yet.
    if (fLaidOut != size())
        LayoutChildren();
    QWidget::paintEvent(event);
}
