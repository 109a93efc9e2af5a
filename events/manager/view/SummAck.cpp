// Acknowledgement, silence and alarm sound of the server window: each operation asks the
// user-security library for the operator's right when the document guards it, writes the
// operation log when asked, and the acknowledgement tags and the suspend-sound tag follow.
#include "events/manager/view/SummWindow.h"

#include "events/manager/settings/ResText.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/remote/security/KvGuard.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/xml/Encoding.h"

#include <array>
#include <cmath>

namespace {

// Handles the operator's acknowledge, silence and sound-choice actions on top of the state the
// engine holds. Where the document enables the check, the right is asked for before points, tags
// or sound are touched. Acknowledging passes through AckPoint, which changes the point, then
// WriteAckTags and a refresh of the grid. Silence passes through SuspendSound, which brings the
// button and the engine's flag into line, sets the volume and ends in WriteSuspendTag.
// PlayLevelSound reads the same button, so a sound that starts during silence starts muted.
constexpr int16_t LogKind = 69;
const char *const LogSource = "ZoViz2";

const char *const OpAckAll = "全確認";
const char *const OpAck = "確認";
const char *const OpChangeAlarm = "警報音変更";
const char *const TextSilenced = "消音";
const char *const TextReleased = "消音解除";

// Read once from the active resources, indexed by DlgType.
const std::array<std::string, 5> &DialogTypeNames() {
    static const std::array<std::string, 5> names = {ResText("ダイアログなし"), ResText("認証ダイアログ"),
                                                     ResText("切替ダイアログ"), ResText("認証"), ResText("ユーザ切替")};
    return names;
}

std::string DialogTypeName(int type) {
    // A type outside 0 to 4 gets an empty name, so the array is never read out of range.
    return type >= 0 && type < 5 ? DialogTypeNames()[static_cast<size_t>(type)] : std::string();
}

} // namespace

bool TFormSummWindow::CheckUser(const TSecurityEntry &entry, const std::string &operation, std::string &user,
                                std::string &comment) {
    // Enable is not tested here: the callers do that first and skip the call when it is off, which
    // leaves user and comment empty in the log they write.
    return KvGuardCheckUser(window(), entry.Auth1, entry.Auth2, entry.DlgType, static_cast<uint8_t>(entry.SaveLog), "",
                            0, entry.ReasonID, DialogTypeName(entry.DlgType), operation, entry.UserStr, &user, comment);
}

void TFormSummWindow::SaveAckLog(const TPointItem1 &P, const std::string &operation, const std::string &user,
                                 const std::string &comment) {
    const TSecurityEntry &ack = Engine().fData->fSecurityDef->Entry(TSecurityDef::Ack);
    if (!ack.SaveLog)
        return;
    // The values come from fSumm, not from the displayed fSummV. After AckPoint has revealed a
    // held event the two are equal, so the log describes the event just revealed.
    KvGuardSaveLog(LogKind, ack.UserStr, ack.UserInt, user, P.fSumm.fStat2, P.fComment, StatusText(P.fSumm.fStat1),
                   operation, comment, P.fSumm.fVal1, P.fSumm.fVal2);
}

void TFormSummWindow::SaveSoundLog(const TSecurityEntry &entry, const std::string &text, const std::string &user,
                                   const std::string &comment) {
    KvGuardSaveLog(LogKind, entry.UserStr, entry.UserInt, user, "", LogSource, DialogTypeName(entry.DlgType), text,
                   comment, "", "");
}

void TFormSummWindow::WriteAckTags(const std::vector<TPointItem1 *> &points) {
    // Acknowledgement can run while a scan is in progress, and then needs the engine's Locked
    // call. Going through this method keeps that choice in one place.
    if (FInScan)
        Engine().WriteAckTagsLocked(points);
    else
        Engine().WriteAckTags(points);
}

// A held newer event is revealed and stays unacknowledged; otherwise the point is acknowledged.
void TFormSummWindow::AckPoint(TPointItem1 &P, std::vector<TPointItem1 *> &acked, bool &counted) {
    // Set on both paths, so revealing a held event also leads to a refresh although nothing is
    // added to acked.
    counted = true;
    if (P.fbSummValid) {
        // fbAck stays false here, so a point with a held event takes two clicks: the first shows
        // the newer event, the second acknowledges it.
        P.fSummV = P.fSumm;
        P.fbSummValid = false;
        return;
    }
    P.fbAck = true;
    acked.push_back(&P);
}

void TFormSummWindow::btnAllAckClick() {
    TFormSumm &e = Engine();
    if (!e.fData)
        return;
    const TSecurityEntry &ack = e.fData->fSecurityDef->Entry(TSecurityDef::Ack);
    std::string user, comment;
    // The right is asked for once, and the same user and comment go into the log entry of every
    // point handled below.
    if (ack.Enable && !CheckUser(ack, OpAckAll, user, comment))
        return;
    if (!e.fAlarmSumm)
        return;
    std::vector<TPointItem1 *> acked;
    bool any = false;
    // This walks the full alarm list, not the filtered one, so points that a filter hides from the
    // grid are acknowledged too.
    for (TPointItem1 *P : *e.fAlarmSumm) {
        if (P->fbAck)
            continue;
        bool counted = false;
        AckPoint(*P, acked, counted);
        any = any || counted;
        SaveAckLog(*P, OpAckAll, user, comment);
    }
    // The tags are written in one call after the loop. The list can be empty here, when the points
    // handled only revealed held events.
    WriteAckTags(acked);
    if (any)
        RefreshSummary();
}

void TFormSummWindow::MOStringGrid1CheckCellClick(int, bool, int ARow) {
    TFormSumm &e = Engine();
    if (!e.fAlarmSumm || !e.fData)
        return;
    // The same choice as DisplayList makes, so that the clicked row leads to the point shown
    // there. Row 1 is element 0, because row 0 is the header.
    const std::vector<TPointItem1 *> &list = e.fAlarmList ? *e.fAlarmList : *e.fAlarmSumm;
    if (ARow < 1 || ARow > static_cast<int>(list.size()))
        return;
    TPointItem1 &P = *list[static_cast<size_t>(ARow - 1)];
    // A click on an acknowledged point does nothing; the check box cannot be used to take an
    // acknowledgement back.
    if (P.fbAck)
        return;
    const TSecurityEntry &ack = e.fData->fSecurityDef->Entry(TSecurityDef::Ack);
    std::string user, comment;
    if (ack.Enable && !CheckUser(ack, OpAck, user, comment))
        return;
    std::vector<TPointItem1 *> acked;
    bool counted = false;
    AckPoint(P, acked, counted);
    WriteAckTags(acked);
    RefreshSummary();
    // P refers to the point itself and not to a place in the list, so a new row order after the
    // refresh does not change which point is logged.
    SaveAckLog(P, OpAck, user, comment);
}

void TFormSummWindow::btnSlientClick() {
    // isVisibleTo also accepts a button that is unseen only because this window is hidden; the
    // click is dropped when the button itself is hidden.
    if (!btnSlient->isVisible() && !btnSlient->isVisibleTo(this))
        return;
    // Set before the call, because in ssBtn mode SuspendSound does not copy the state between
    // button and engine unless the right is refused.
    Engine().fbSilentDown = btnSlient->Down();
    SuspendSound(ssBtn);
}

void TFormSummWindow::SuspendSound(TSSmode mode) {
    TFormSumm &e = Engine();
    // The engine holds the state the other sources set; the button shows it.
    if (mode != ssBtn)
        btnSlient->SetDown(e.fbSilentDown);
    const bool down = btnSlient->Down();
    std::string text;
    if (mode == ssBtn) {
        text = down ? TextSilenced : TextReleased;
        if (down)
            e.fdwSilent = 0;
    } else {
        text = std::string(TextReleased) + "[" + "強制" + "]";
    }
    if (e.fData) {
        const TSecurityEntry &mute = e.fData->fSecurityDef->Entry(TSecurityDef::MuteAlarm);
        std::string user, comment;
        bool allowed = true;
        // Only a press of the button asks for the right; changes from the other sources go ahead
        // without a dialog.
        if (mode == ssBtn && mute.Enable && !CheckUser(mute, text, user, comment)) {
            // A refusal puts back both the button and the engine's flag, so WriteSuspendTag below
            // compares the tag with the state from before the click.
            btnSlient->SetDown(!down);
            e.fbSilentDown = !down;
            allowed = false;
        }
        if (allowed) {
            if (mute.SaveLog && !text.empty())
                SaveSoundLog(mute, text, user, comment);
            if (down) {
                const uint32_t tick = e.fTickCount ? e.fTickCount() : 0;
                // fdwSilent is reset to 0 when the button goes down, so a tick count of exactly 0
                // is stored as 1 to stay distinct from that.
                e.fdwSilent = tick ? tick : 1;
            }
            // A running sound is only muted, not stopped, so releasing the silence makes it heard
            // again without a restart.
            if (fSound && fSound->Active())
                fSound->Volume(down ? 0 : SoundVolume);
        }
    }
    WriteSuspendTag();
}

void TFormSummWindow::WriteSuspendTag() {
    TFormSumm &e = Engine();
    KorCoreApiD::TCoreTagValue *tag = e.fSysOrder[TFormSumm::SlotSuspendSound];
    if (!tag || tag->Id < 0)
        return;
    const double stored = TFormSumm::SysValue(*tag);
    // Any stored value other than 0 counts as silenced, NaN included. With 2 stored and the button
    // down the states agree and nothing is written, which also keeps a change that came from the
    // tag from being sent back.
    const bool silenced = stored != 0 || std::isnan(stored);
    if (silenced == btnSlient->Down())
        return;
    const double value = btnSlient->Down() ? 1.0 : 0.0;
    int32_t id = tag->Id;
    // Without a loaded KvWrite the local branch counts as written, so the stored value below still
    // follows the button.
    const bool written = e.fbInWeb ? WebRunWrite(e.fClientSite, e.fHttpServer, 1, &value, &id, 8)
                                   : !KorCoreApiD::KvWrite || KorCoreApiD::KvWrite(0, "", 0, 1, 8, &id, &value) == 0;
    // The other stations keep sounding when the write did not arrive: it is said, and the next
    // change of the button writes again.
    if (!written) {
        ReportProblem("the tag server did not take the event manager's write of its silence tag");
        return;
    }
    // Updated only after a successful write. Doing it earlier would make the comparison above see
    // no difference and hide the lost write.
    TFormSumm::SetSysValue(*tag, value);
}

void TFormSummWindow::ComboBox1Change() {
    TFormSumm &e = Engine();
    if (e.fData) {
        const TSecurityEntry &change = e.fData->fSecurityDef->Entry(TSecurityDef::ChangeAlarm);
        std::string user, comment;
        if (change.Enable && !CheckUser(change, OpChangeAlarm, user, comment))
            return;
        if (change.SaveLog)
            SaveSoundLog(change, OpChangeAlarm, user, comment);
    }
    // Starts the sound of the level again, so the new choice in the box is heard at once.
    PlayLevelSound(e.fLevelNACK);
}

std::string TFormSummWindow::LevelSoundBytes(const std::string &file) {
    TFormSumm &e = Engine();
    try {
        if (e.fbInWeb) {
            std::string base = e.fData->fDbDef->fUrlBase;
            if (base.empty() || base.back() != '/')
                base += '/';
            // Only the part after the last slash or backslash is kept: a sound set as D:\snd\a.wav
            // is fetched as a.wav directly under fUrlBase.
            const size_t slash = file.find_last_of("/\\");
            const std::string url = base + (slash == std::string::npos ? file : file.substr(slash + 1));
            // When fFetchUrl is set it replaces the web request altogether.
            if (fFetchUrl)
                return fFetchUrl(url);
            bool inBrowser = false;
            return LoadUrlToStream(inBrowser, e.fClientSite, url);
        }
        return ReadFileBytes(file);
    } catch (const std::exception &) {
        return {}; // a sound that cannot be had stays silent
    }
}

void TFormSummWindow::PlayLevelSound(int level) {
    TFormSumm &e = Engine();
    if (!e.fData || !e.fData->fbSoundS)
        return;
    if (!fSound) {
        try {
            // The player is made on first use. If that fails the pointer stays empty, this call
            // ends silently and the next one tries again.
            fSound = std::make_unique<TKWavePlayer>(nullptr, FSoundOutput ? FSoundOutput : DefaultWaveOut());
        } catch (const std::exception &) {
            fSound.reset();
        }
    }
    if (!fSound)
        return;
    // The old sound ends before the new one is chosen, so a level outside the range, a choice
    // outside 1 to 3 or an empty file name results in silence.
    fSound->Stop();
    const int choice = ComboBox1->ItemIndex();
    if (level > 0 && level < TLevelDef::Count && choice >= 1 && choice <= 3) {
        const TLevel &def = e.fData->fLevelDef->data[static_cast<size_t>(level)];
        const std::string &file = choice == 1 ? def.SOUND1 : choice == 2 ? def.SOUND2 : def.SOUND3;
        if (!file.empty()) {
            const std::string bytes = LevelSoundBytes(file);
            if (!bytes.empty())
                fSound->TryPlay(bytes, -1);
        }
    }
    // The volume is set after the start, so a sound begun while the button is down runs muted and
    // can be released later.
    if (fSound->Active())
        fSound->Volume(btnSlient->Down() ? 0 : SoundVolume);
}
