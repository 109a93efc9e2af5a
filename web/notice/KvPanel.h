// TKvPanel: the web message control's window. It watches one numeric tag through the web
// server's live subscription (/CONNECT) and shows the message its value selects: a text scrolled
// into a dot display in the entry's colour, and the entry's sound, once or looping until the
// operator ticks "音". The status button shows the value on green, or "未接続" on red; pressing
// the red button reads the definition again and subscribes anew.
#pragma once

#include "shared/remote/sound/WaveOut.h"
#include "shared/services/net/UrlUtil.h"
#include "web/notice/MessageDefinition.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QPushButton;
class TKWavePlayer;
class TLightStr;
class TTimer;
class TWebLink;

class TKvPanel : public QWidget {
public:
    // A value of this or more means not connected; the link reports NotConnected.
    static constexpr double ConnectedBelow = 1e100;
    static constexpr double NotConnected = 1e200;

    explicit TKvPanel(QWidget *owner = nullptr, std::shared_ptr<TWaveOut> sound = DefaultWaveOut());
    ~TKvPanel() override;

    // Reads the definition at address (UTF-8) and subscribes to its tag.
    void OpenDefinition(const std::string &address);
    void ShowValue(bool force, double value);
    // The 100 ms timer's step; tests drive it directly.
    void TimerTick();

    // The web server's base address; empty: from the definition's address or the hosting page.
    std::string fHttpSever;
    // The hosting page's location, against which relative addresses resolve.
    TSiteLocation fClientSite;

    const std::string &Src() const { return fSrc; }
    double Value() const { return fValue.load(); }
    double ShownValue() const { return fShownValue; }
    const TMessageDefinition &Definition() const { return fDefinition; }
    bool Subscribed() const { return fAsync != nullptr; }
    // The running subscription has ended (the server closed it or the network failed).
    bool LinkEnded() const { return fLinkEnded.load(); }
    // After each display update, with whether it shows a connected value.
    std::function<void(bool connected)> OnValueShown;
    // What the definition or the subscription could not do, "" when all went well.
    const std::string &LinkError() const { return fLinkError; }
    // The WAV bytes of the sound now playing (or last started), empty for none.
    const std::string &Sound() const { return fSound; }
    bool SoundPlaying() const;
    // The panel's own visibility: false only when its owner hid it, not while the window that
    // holds it is not shown yet.
    bool Shown() const;

    QPushButton *StatusButton() const { return fStatusButton; }
    QCheckBox *SoundCheck() const { return fSoundCheck; }
    TLightStr *Display() const { return fLightStr; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static void ValueCallback(void *context, int32_t zero, int32_t count, const void *entries);
    void ShowState(double value);
    void StatusClick();
    void SoundCheckClick();
    void StopSound();
    void LayoutChildren();
    // The bytes at address, "" when it is empty or does not download.
    std::string LoadResource(const std::string &address) const;
    void Problem(const std::string &text);

    QPushButton *fStatusButton = nullptr;
    TLightStr *fLightStr = nullptr;
    QCheckBox *fSoundCheck = nullptr;
    std::string fSrc;
    std::unique_ptr<TWebLink> fAsync;
    std::atomic<double> fValue{NotConnected};
    std::atomic<bool> fLinkEnded{false};
    double fShownValue = 0;
    TMessageDefinition fDefinition;
    // The link's name record: the name and its NUL.
    char fTagRecord[MaxTagNameBytes + 1] = {};
    std::string fSound;
    TKWavePlayer *fPlayer;
    TTimer *fTimer;
    QSize fLaidOut;
    std::string fLinkError;
};
