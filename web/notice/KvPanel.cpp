// The link thread only stores the latest value; the UI thread's timer shows it, so nothing is
// locked for it. An opening runs on a thread of its own that the panel never waits for: a panel
// that opens another definition or goes away leaves it to end by itself, and to end the link it
// made.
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

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

const char *const NotConnectedCaption = "未接続";
const char *const NotConnectedText = "※未接続 ";
const char *const SoundCaption = "音";

// A value that is no number came over the live link as well: it is shown as connected.
bool IsConnected(double value) {
    return !(value >= TKvPanel::ConnectedBelow);
}

// The same as what is shown; a value that is no number is the same as another one, or every tick
// would start the display anew.
bool SameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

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

struct TKvPanel::TLinkValue {
    std::atomic<double> Value{NotConnected};
    std::atomic<bool> Ended{false};
};

struct TKvPanel::TOpening {
    std::string Address, Base;
    TSiteLocation Site;
    int WaitMs = 0;
    std::shared_ptr<TLinkValue> Link = std::make_shared<TLinkValue>();

    std::mutex Lock;
    bool Done = false, Abandoned = false;
    TMessageDefinition Definition;
    std::map<std::string, std::string> Sounds;
    std::unique_ptr<TWebLink> Subscription;
    std::string Error;
};

void TKvPanel::RunOpening(const std::shared_ptr<TOpening> &o) {
    TMessageDefinition definition;
    std::map<std::string, std::string> sounds;
    std::unique_ptr<TWebLink> link;
    std::string error, stream, why;
    if (!LoadUrlBounded(o->Site, o->Address, MaxDefinitionBytes, o->WaitMs, stream, why)) {
        error = "the message definition " + o->Address + " could not be downloaded: " + why;
    } else {
        try {
            definition = ReadMessageDefinition(stream);
        } catch (const EMessageDefinitionError &e) {
            error = "the message definition " + o->Address + ": " + e.what();
        }
    }
    if (error.empty()) {
        for (const TMessageEntry &entry : definition.Entries) {
            // One that does not download stays silent; it is said when it would play.
            if (!entry.Sound.empty() && !sounds.count(entry.Sound) &&
                !LoadUrlBounded(o->Site, entry.Sound, MaxSoundBytes, o->WaitMs, sounds[entry.Sound], why))
                sounds[entry.Sound].clear();
        }
        // The link's name record: the name and its NUL.
        char record[MaxTagNameBytes + 1] = {};
        std::memcpy(record, definition.TagNameAnsi.data(), definition.TagNameAnsi.size());
        std::string linkError;
        link = WebConnectTags(o->Site, o->Base, o->Address, false, linkError, &TKvPanel::ValueCallback, o->Link.get(),
                              -1, 0, sizeof record, record, 1, true, o->WaitMs);
        if (!link)
            error = "the web server of " + o->Base + " did not subscribe the tag \"" + definition.TagNameAnsi + "\"" +
                    (linkError.empty() ? std::string() : ": " + linkError);
    }
    std::lock_guard<std::mutex> lock(o->Lock);
    if (o->Abandoned)
        return; // the link ends here, on this thread
    o->Definition = std::move(definition);
    o->Sounds = std::move(sounds);
    o->Subscription = std::move(link);
    o->Error = error;
    o->Done = true;
}

TKvPanel::TKvPanel(QWidget *owner, std::shared_ptr<TWaveOut> sound)
    : QWidget(owner), fPlayer(new TKWavePlayer(this, std::move(sound))), fTimer(new TTimer(this)) {
    setAutoFillBackground(true);
    fTimer->SetInterval(100);
    fTimer->OnTimer = [this] { TimerTick(); };
}

TKvPanel::~TKvPanel() {
    if (fOpening) {
        std::lock_guard<std::mutex> lock(fOpening->Lock);
        fOpening->Abandoned = true;
    }
    StopSound();
    WebDisconnect(fAsync);
}

double TKvPanel::Value() const {
    return fLink ? fLink->Value.load() : fValue.load();
}

bool TKvPanel::LinkEnded() const {
    return fLink && fLink->Ended.load();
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

void TKvPanel::ValueCallback(void *context, int32_t, int32_t count, const void *entries) {
    auto *link = static_cast<TLinkValue *>(context);
    if (count <= 0 || !entries) {
        link->Value.store(NotConnected);
        link->Ended.store(true);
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
    link->Value.store(value);
}

void TKvPanel::OpenDefinition(const std::string &address) {
    if (fOpening) {
        std::lock_guard<std::mutex> lock(fOpening->Lock);
        fOpening->Abandoned = true;
    }
    fOpening.reset();
    // Ending the subscription is a lost link too: the last value is no longer live.
    if (fAsync || fLink)
        fValue.store(NotConnected);
    WebDisconnect(fAsync);
    fLink.reset();
    fSrc = address;
    fDefinition = TMessageDefinition();
    fSounds.clear();
    fLinkError.clear();
    if (address.empty())
        return;
    auto opening = std::make_shared<TOpening>();
    opening->Address = address;
    opening->Base = fHttpSever.empty() ? address : fHttpSever;
    // The page's location as it is now: the opening's thread never calls into the host.
    if (fClientSite) {
        const std::string page = fClientSite();
        opening->Site = [page] { return page; };
    }
    opening->WaitMs = fNetworkWaitMs;
    fOpening = opening;
    std::thread([opening] { RunOpening(opening); }).detach();
}

bool TKvPanel::TakeOpening() {
    if (!fOpening)
        return false;
    {
        std::lock_guard<std::mutex> lock(fOpening->Lock);
        if (!fOpening->Done)
            return false;
    }
    const std::shared_ptr<TOpening> opening = std::move(fOpening);
    fDefinition = std::move(opening->Definition);
    fSounds = std::move(opening->Sounds);
    fAsync = std::move(opening->Subscription);
    if (fAsync)
        fLink = opening->Link;
    if (!opening->Error.empty())
        Problem(opening->Error);
    return true;
}

void TKvPanel::ShowValue(bool force, double value) {
    if (!Shown() || !fLightStr)
        return;
    if (!force && SameValue(value, fShownValue))
        return;
    fValue.store(value);
    try {
        ShowState(value);
    } catch (const std::exception &e) {
        ReportProblem(std::string("KvWebNotice: ") + e.what());
    }
    fShownValue = fValue.load();
    if (OnValueShown)
        OnValueShown(IsConnected(value));
}

void TKvPanel::ShowState(double value) {
    fStatusButton->setText(QString());
    fSoundCheck->setEnabled(false);
    fSoundCheck->setChecked(false);
    std::string text;
    const QSize room = fStatusButton->size() - QSize(4, 2);
    if (IsConnected(value)) {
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
                const auto sound = fSounds.find(entry->Sound);
                fSound = sound == fSounds.end() ? std::string() : sound->second;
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
    // An opening that ended is shown, even when it leaves the panel as it was.
    const bool opened = TakeOpening();
    // A panel sized while hidden (drawn offscreen) had no resize event: its first tick lays it out.
    if (Shown() && fLaidOut != size())
        LayoutChildren();
    else
        ShowValue(opened, Value());
}

void TKvPanel::SoundCheckClick() {
    if (!fSoundCheck->isChecked())
        return;
    StopSound();
    fSoundCheck->setEnabled(false);
}

void TKvPanel::StatusClick() {
    // Only a value above the limit reconnects; one that is no number is connected.
    if (!(Value() > ConnectedBelow) || fOpening)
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
    const bool captionFits =
        FitFont(fSoundCheck, QString::fromUtf8(SoundCaption), QSize(std::max(1, half - 20), std::max(1, half - 2)));
    fSoundCheck->setText(captionFits ? QString::fromUtf8(SoundCaption) : QString());
    fSoundCheck->setEnabled(false);
    fSoundCheck->show();
    fStatusButton->show();
    fLightStr->SetShowFontH(h / 3);
    fLightStr->move(half, 0);
    fLightStr->resize(std::max(3, w - half), fLightStr->height());
    fLightStr->show();
    ShowValue(true, Value());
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
