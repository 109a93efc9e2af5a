// TKvPanel: the web message control's window. It watches one numeric tag through the web
// server's live subscription (/CONNECT) and shows the message its value selects: a text scrolled
// into a dot display in the entry's colour, and the entry's sound, once or looping until the
// operator ticks "音". The status button shows the value on green, or "未接続" on red; pressing
// the red button reads the definition again and subscribes anew. The definition, its sounds and
// the subscription are fetched off the UI thread, each wait bounded; the timer's tick takes
// what they gave.
#pragma once

#include "shared/remote/sound/WaveOut.h"
#include "shared/services/net/UrlUtil.h"
#include "web/notice/MessageDefinition.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <map>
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

    // A definition longer than this is refused; so is a sound longer than MaxSoundBytes.
    static constexpr size_t MaxDefinitionBytes = 1 << 20;
    static constexpr size_t MaxSoundBytes = 16 << 20;
    // The longest wait for each download and for the subscription's reply.
    static constexpr int DefaultNetworkWaitMs = 30000;

    explicit TKvPanel(QWidget *owner = nullptr, std::shared_ptr<TWaveOut> sound = DefaultWaveOut());
    ~TKvPanel() override;

    // Starts reading the definition at address (UTF-8) and subscribing to its tag; a tick after
    // that is done takes the result.
    void OpenDefinition(const std::string &address);
    // A definition is being read or its subscription made.
    bool Opening() const { return fOpening != nullptr; }
    void ShowValue(bool force, double value);
    // The 100 ms timer's step; tests drive it directly.
    void TimerTick();

    // The web server's base address; empty: from the definition's address or the hosting page.
    std::string fHttpSever;
    // The hosting page's location, against which relative addresses resolve.
    TSiteLocation fClientSite;
    int fNetworkWaitMs = DefaultNetworkWaitMs;

    const std::string &Src() const { return fSrc; }
    double Value() const;
    double ShownValue() const { return fShownValue; }
    const TMessageDefinition &Definition() const { return fDefinition; }
    bool Subscribed() const { return fAsync != nullptr; }
    // The running subscription has ended (the server closed it or the network failed).
    bool LinkEnded() const;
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
    struct TLinkValue;
    struct TOpening;
    static void ValueCallback(void *context, int32_t zero, int32_t count, const void *entries);
    static void RunOpening(const std::shared_ptr<TOpening> &opening);
    // Takes a finished opening's definition, sounds and subscription; false while there is none.
    bool TakeOpening();
    void ShowState(double value);
    void StatusClick();
    void SoundCheckClick();
    void StopSound();
    void LayoutChildren();
    void Problem(const std::string &text);

    QPushButton *fStatusButton = nullptr;
    TLightStr *fLightStr = nullptr;
    QCheckBox *fSoundCheck = nullptr;
    std::string fSrc;
    // What the subscription's thread stores; it outlives the subscription.
    std::shared_ptr<TLinkValue> fLink;
    std::unique_ptr<TWebLink> fAsync;
    std::shared_ptr<TOpening> fOpening;
    std::atomic<double> fValue{NotConnected};
    double fShownValue = 0;
    TMessageDefinition fDefinition;
    // The sounds of the definition's entries by address, fetched with it; "" for one that did
    // not download.
    std::map<std::string, std::string> fSounds;
    std::string fSound;
    TKWavePlayer *fPlayer;
    TTimer *fTimer;
    QSize fLaidOut;
    std::string fLinkError;
};
