// Tag writes of the viewer control: from drawing objects (WriteTag) and live controls
// (WriteTagFromControl) to local user tags or, through the single-value write and the write
// gateway (the machine-wide no-write switch and the screen's write password), to the server;
// momentary values that fall back to 0; the messages and clicks of the live control windows,
// whose writes pass the user check of their security record; and the UI language dictionary of
// the session's server.
#include "web/viewer/control/KorvaneCtrl.h"

#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/UserTrace.h"
#include "shared/services/net/InternetRequest.h"
#include "web/viewer/control/LanguageDictionary.h"
#include "web/viewer/control/LinkPackets.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/control/ServerLink.h"
#include "web/viewer/control/ViewerGuard.h"
#include "web/viewer/control/ViewerStrings.h"
#include "web/viewer/controls/CKvCtl.h"
#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/CKvCtlPicture.h"
#include "web/viewer/controls/CKvCtlPush.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/model/expr/CompiledExpression.h"
#include "web/viewer/model/expr/ExprCodes.h"
#include "web/viewer/model/expr/TagValueTable.h"
#include "web/viewer/model/shapes/CGroup.h"

#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr size_t MaxTagText = 255;
constexpr size_t MaxControlText = 16;
// Kept apart from other failures because the gateway has already told the user; both write methods
// return -1 for it without opening a second message box.
constexpr int WriteRefused = -789;
constexpr double MissingValue = 1e200; // and above: no value, never written

// What a button or picture control writes when operated: its binding's number.
double StoredValue(CData &control) {
    ControlBinding binding;
    return control.GetBinding(binding) >= 0 ? binding.FNumber : 0.0;
}

// In the user's own state folder: a fixed path every user shares could be planted or read.
const char *const WriteErrorLog = "KvRUN_WRITE_ERROR_LOG.txt";

// The process-wide switch that turns every write into a success that sends nothing.
bool NoWriteSwitch() {
    static const bool on = [] {
        try {
            TRegistry reg(THive::HKLM);
            int32_t value = 0;
            return reg.OpenKeyReadOnly("SOFTWARE\\Ryx\\Korvane\\") && reg.TryReadInteger("Rq_NO_TAG_WRITE", value) &&
                   value == 1;
        } catch (const ERegistryError &) {
            return false;
        }
    }();
    return on;
}

// A line of the write-error log, only when the log file exists.
void AppendWriteErrorLog(TDateTime now, const std::string &report) {
    AppendUserTrace(WriteErrorLog, Utf8ToAnsi(DateTimeToText(now) + " " + report));
}

// The bound tag of an object's left action, or of a live control's binding: kind and entry.
int ActionTarget(CData &object, TagValueEntry *&entry) {
    entry = nullptr;
    ActionData *action = object.FTouchAction.FData.get();
    const CompiledExpression *target = action ? action->FCompiledTarget.get() : nullptr;
    if (!target || target->FTokens.empty())
        return -1;
    const ExprToken &first = target->FTokens.front();
    entry = first.FEntry;
    return entry ? first.FCode : -1;
}

bool IsTextTag(const TagValueEntry &entry) {
    return entry.FValueType == 5 || entry.FValueType == 8;
}

// Six decimals, as the before and after texts of the security log carry them: 2.5 becomes
// "2.500000".
std::string Fixed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace

// Returns 0 for success, 1 without a link, WriteRefused when the password is not given, otherwise
// the link's own result. The switch is tested first, so with writing off no password is asked and
// callers cannot tell the skipped write from a sent one.
int CKorvaneCtrl::WriteGateway(int count, int dataLength, const int32_t *ids, const void *data) {
    if (NoWriteSwitch())
        return 0;
    if (!FLink)
        return 1;
    // Digest 0 means the screen has no write password. An accepted digest is remembered, so later
    // writes pass without a prompt until a screen with a different digest comes up.
    if (FWriteDigest != 0 && FWriteDigest != AcceptedWriteDigest()) {
        if (!AskPassword(HasWidget() ? Widget() : nullptr, 1, FWriteDigest)) {
            KvMessageBox(ViewerString(StrCannotWrite), "Korvane Web", MB_OK);
            return WriteRefused;
        }
        AcceptedWriteDigest() = FWriteDigest;
    }
    return FLink->WriteTag(FServerHost, FServerPort, count, dataLength, ids, data);
}

// The text form depends on the protocol family the link reports; without a link the long form is
// built, which does no harm because WriteGateway then returns before using the data.
std::string CKorvaneCtrl::LinkTextField(const std::string &text) const {
    std::string data;
    AppendWriteText(data, FLink && FLink->ProtocolFlag() == CServerLink::FixedStrings, text);
    return data;
}

// Here kind is 0 for text and anything else for a number; it is not the expression code that
// ActionTarget returns. A number travels as the 8 raw bytes of the double. Each failure is logged
// under errorCode, which tells the calling place (10001 and 10002 for WriteTag, 20001 and 20002
// for live controls, 3001 for momentary values), and comes back as WriteRefused or -1.
int CKorvaneCtrl::WriteValues(int kind, int32_t id, const std::string &text, double value, int errorCode) {
    std::string data;
    if (kind == 0)
        data = LinkTextField(text);
    else
        data.assign(reinterpret_cast<const char *>(&value), sizeof value);
    const int result = WriteGateway(1, static_cast<int>(data.size()), &id, data.data());
    if (result == 0)
        return 0;
    ReportWriteError(errorCode, {id});
    return result == WriteRefused ? WriteRefused : -1;
}

// Names each failed tag by its id in hex: id 31 of a tag Pump gives "Write Error at 10001
// ::1f(Pump) ". An id found in no server tag adds nothing, and without a tag table only the head
// is logged.
void CKorvaneCtrl::ReportWriteError(int errorCode, const std::vector<int32_t> &ids) {
    char head[64];
    std::snprintf(head, sizeof head, "Write Error at %d ::", errorCode);
    std::string report = head;
    for (const int32_t id : ids)
        for (int32_t i = 0; FServerTags && i < FServerTags->Count(); ++i)
            if (FServerTags->At(i).FIndex == id) {
                char item[32];
                std::snprintf(item, sizeof item, "%x", static_cast<unsigned>(id));
                report += std::string(item) + "(" + FServerTags->At(i).FName + ") ";
            }
    report += "\n";
    AppendWriteErrorLog(WriteLogClock(), report);
    std::fputs(report.c_str(), stderr);
}

// The mode selects the value: 0 writes text, 1 writes value, 2 writes 1, 3 writes 0 and any other
// mode flips the number. The kind of the target then decides the way: a server tag goes through
// WriteValues, while numeric and text variables are changed in place and announced by the
// UserTagChange event.
int CKorvaneCtrl::WriteTag(CData *object, int mode, double value, const std::string &text, const std::string &user,
                           const std::string &comment) {
    if (!object) {
        const std::string message = ViewerString(StrFailToWrite) + ":: Error3";
        AppendWriteErrorLog(WriteLogClock(), message + "\n");
        KvMessageBox(message, "", MB_OK);
        return -1;
    }
    TagValueEntry *entry = nullptr;
    const int kind = ActionTarget(*object, entry);
    if (!entry)
        return -1;
    FWriteInProgress = true;
    int result = 0;
    // Set only where a server write was tried, since result also stays 0 on the paths that send
    // nothing; the security log below needs both to tell them apart.
    bool written = false;
    std::string before, after;
    const int32_t position = entry->FIndex;
    // Flips FSecondNumber, the field writes store into, and not FCurrentNumber: 0 or a negative
    // number becomes 1, a positive one such as 2.5 becomes 0.
    auto flip = [&] { return entry->FSecondNumber > 0 ? 0.0 : 1.0; };
    if (kind == ecTagRef) {
        if (mode == 0) {
            if (IsTextTag(*entry)) {
                // The old text has to be taken before the write for the log. The new one is cut
                // first, so that the log records the same text that is handed to WriteValues.
                before = entry->FCurrentText;
                entry->FSecondText = Utf8Prefix(text, MaxTagText);
                after = entry->FSecondText;
                result = WriteValues(0, entry->FIndex, entry->FSecondText, 0, 10001);
                written = true;
            } else {
                KvMessageBox("Write Error Type Mismatch", "", MB_OK);
            }
        } else if (mode == 1 && IsTextTag(*entry)) {
            KvMessageBox("Write Error Type Mismatch", "", MB_OK);
        } else if (!IsTextTag(*entry)) {
            // A current number of 1e200 or more stands for no value and is logged as an empty text
            // instead of a number hundreds of digits long.
            before = entry->FCurrentNumber < 1e200 ? Fixed(entry->FCurrentNumber) : std::string();
            entry->FSecondNumber = mode == 1 ? value : mode == 2 ? 1.0 : mode == 3 ? 0.0 : flip();
            after = Fixed(entry->FSecondNumber);
            result = WriteValues(1, entry->FIndex, std::string(), entry->FSecondNumber, 10002);
            written = true;
        }
    } else if (kind == ecNumVarRef) {
        entry->FValueType = 0;
        if (mode >= 1) {
            entry->FSecondNumber = mode == 1 ? value : mode == 2 ? 1.0 : mode == 3 ? 0.0 : flip();
            // No server echoes a variable back, so the current number is set here together with
            // the written one.
            entry->FCurrentNumber = entry->FSecondNumber;
            // Listeners get the variable's index with its sign turned. The fourth argument tells
            // which value counts: 0 for the number, 1 for the text that follows it.
            Fire("UserTagChange", int16_t{1}, -position, int16_t{0}, entry->FSecondNumber, std::string(), int16_t{0});
        }
    } else if (kind == ecStrVarRef) {
        entry->FValueType = kTextValueType;
        if (mode == 0) {
            entry->FSecondText = entry->FCurrentText = text;
            Fire("UserTagChange", int16_t{1}, -position, int16_t{1}, 0.0, text, static_cast<int16_t>(text.size()));
        }
    }
    const IdentityLink *security = object->FIdentity.FLinkPart.get();
    // The operation is logged only after a successful server write of an object whose security
    // part is enabled and has a first mode other than 0; changes of variables are not logged here.
    if (written && result == 0 && security && security->FEnabled && security->FModeFirst != 0) {
        ActionData *action = object->FTouchAction.FData.get();
        // The log expression is the comment companion of the written tag.
        const std::string logText = action && !action->FCommentedTargets.empty()
                                        ? ObjectExpressionText(action->FCommentedTargets.front().FComment.get())
                                        : std::string();
        // The order of the eight texts is fixed by position: user, action label, compiled text 2,
        // log text, compiled text 1, comment, value before, value after.
        const std::string texts8[8] = {user,
                                       action ? action->FLabel : "",
                                       ObjectExpressionText(security->FCompiled[2].get()),
                                       logText,
                                       ObjectExpressionText(security->FCompiled[1].get()),
                                       comment,
                                       before,
                                       after};
        TViewerGuard::Process().SaveLog(&FSecurityHandle, 87, security->FLinkName, security->FLinkNumber, texts8);
    }
    FWriteInProgress = false;
    // The drawing is brought up to date before any error box opens, so the modal box does not hold
    // up the refresh.
    RefreshFromValues();
    if (result == WriteRefused)
        return -1;
    if (result != 0) {
        char message[96];
        std::snprintf(message, sizeof message, "%s :: Error(%d)", ViewerString(StrFailToWrite).c_str(), result);
        KvMessageBox(message, "", MB_OK);
        return -1;
    }
    return 0;
}

// Makes no user check of its own; WriteCheckedFromControl does that before calling it. It refuses
// with -1 anything that is not a CKvCtl, has no binding, or whose compiled binding does not begin
// with a token that has an entry. The modes are those of WriteTag.
int CKorvaneCtrl::WriteTagFromControl(CData *control, int mode, double value, const std::string &text) {
    ControlBinding binding;
    if (!control || !dynamic_cast<CKvCtl *>(control) || control->GetBinding(binding) < 0 || !binding.FCompiled ||
        binding.FCompiled->FTokens.empty() || !binding.FCompiled->FTokens.front().FEntry)
        return -1;
    const int kind = binding.FCompiled->FTokens.front().FCode;
    TagValueEntry *entry = binding.FCompiled->FTokens.front().FEntry;
    // A control that holds no number (an emptied numeric edit) writes nothing.
    if (mode == 1 && value >= MissingValue) {
        // The refresh comes even though nothing was written, so that the control can show the
        // tag's value again in place of the emptied edit.
        RefreshFromValues();
        return -1;
    }
    FWriteInProgress = true;
    int result = 0;
    if (kind == ecTagRef) {
        if (mode == 0 && IsTextTag(*entry)) {
            // Live controls have a shorter limit than drawing objects: 16 here against 255 in
            // WriteTag.
            entry->FSecondText = Utf8Prefix(text, MaxControlText);
            result = WriteValues(0, entry->FIndex, entry->FSecondText, 0, 20001);
        } else if (mode != 0 && !IsTextTag(*entry)) {
            entry->FSecondNumber = mode == 1   ? value
                                   : mode == 2 ? 1.0
                                   : mode == 3 ? 0.0
                                               : (entry->FSecondNumber > 0 ? 0.0 : 1.0);
            result = WriteValues(1, entry->FIndex, std::string(), entry->FSecondNumber, 20002);
        }
    } else if (kind == ecNumVarRef && mode >= 1) {
        entry->FCurrentNumber = entry->FSecondNumber = mode == 1 ? value : mode == 2 ? 1.0 : mode == 3 ? 0.0 : 1.0;
        Fire("UserTagChange", int16_t{1}, -entry->FIndex, int16_t{0}, entry->FSecondNumber, std::string(), int16_t{0});
    } else if (kind == ecStrVarRef && mode == 0) {
        entry->FCurrentText = entry->FSecondText = text;
        Fire("UserTagChange", int16_t{1}, -entry->FIndex, int16_t{1}, 0.0, text, static_cast<int16_t>(text.size()));
    }
    FWriteInProgress = false;
    RefreshFromValues();
    // A refusal skips this box because WriteGateway has already shown its own, but it still ends
    // in -1 below.
    if (result != 0 && result != WriteRefused) {
        KvMessageBox(ViewerString(StrFailToWrite) + ":: Error4", "", MB_OK);
        return -1;
    }
    return result == 0 ? 0 : -1;
}

// Remembers the tag to be set back to 0 once more than the given seconds have passed since
// startTick; 3 seconds are kept as 3000 ms. Text variables and objects without a target are
// ignored. The document generation is stored because the entry pointer is usable only while that
// document is loaded.
void CKorvaneCtrl::QueueMomentary(CData &object, int seconds, uint32_t startTick) {
    TagValueEntry *entry = nullptr;
    const int kind = ActionTarget(object, entry);
    if (!entry || (kind != ecTagRef && kind != ecNumVarRef))
        return;
    FPulseList.push_back({kind, entry, startTick, static_cast<uint32_t>(seconds) * 1000u, FDocumentGeneration});
}

// With all set, every queued value falls back now, whatever its delay; otherwise only those whose
// time is over. Entries queued under an earlier document generation are removed without touching
// their Tag pointer.
void CKorvaneCtrl::FlushMomentary(uint32_t now, bool all) {
    bool paused = false;
    for (size_t i = 0; i < FPulseList.size();) {
        // A copy, not a reference, because the erase below would leave a reference pointing at the
        // next element.
        const TMomentary entry = FPulseList[i];
        // The unsigned subtraction stays right when the millisecond tick wraps: a start of
        // 0xFFFFFFF0 and a now of 0x10 give 32 ms. The comparison is inclusive, so a delay of 3000
        // ms runs out at 3001.
        if (!all && now - entry.Start <= entry.DelayMs) {
            ++i;
            continue;
        }
        // Removed before the write, so a failed write is logged but not repeated. The index stays
        // where it is, as the next entry has moved into this place.
        FPulseList.erase(FPulseList.begin() + static_cast<std::ptrdiff_t>(i));
        if (entry.Kind == ecNumVarRef) {
            if (entry.Generation == FDocumentGeneration) {
                entry.Tag->FSecondNumber = 0;
                Fire("UserTagChange", int16_t{1}, -entry.Tag->FIndex, int16_t{0}, 0.0, std::string(), int16_t{0});
            }
        } else if (entry.Generation == FDocumentGeneration) {
            // A full flush waits one second before its first server write, and once only however
            // many follow. The wait blocks the calling thread; variables do not cause it.
            if (all && !paused) {
                paused = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            }
            WriteValues(1, entry.Tag->FIndex, std::string(), 0.0, 3001);
        }
    }
}

// Takes the messages of the live control windows. The write messages answer 1 when the value was
// written and 0 otherwise; the tab, enter and command messages answer 0 in any case.
intptr_t CKorvaneCtrl::ControlMessage(int message, intptr_t wParam, intptr_t lParam) {
    // Handled before the control lookup, because this request carries a pointer in lParam and
    // needs no control; the path of the cached file goes back through the request.
    if (message == WM_FETCH_DOCUMENT) {
        if (auto *request = reinterpret_cast<TFetchDocumentRequest *>(lParam))
            request->LocalFile = DownloadToCache(request->Document);
        return 1;
    }
    // A command carries its notification code in the high word, the window's id in the low one.
    CData *control = ControlById(static_cast<int>(message == WM_COMMAND ? wParam & 0xFFFF : wParam));
    if (!RootGroup() || !control)
        return 0;
    switch (message) {
    case WM_CTL_TAB:
        OnControlTab(static_cast<int>(wParam));
        return 0;
    case WM_CTL_ENTER:
        OnControlEnter(static_cast<int>(wParam));
        return 0;
    case WM_CTL_COMMIT: {
        // The focus is remembered even for a control without a binding, which then leaves without
        // writing.
        FLastFocusedId = static_cast<int>(wParam);
        if (!control->IsBound())
            return 0;
        std::string text;
        // Text is written when the control delivers a string and lParam is 0; a nonzero lParam
        // forces the numeric value.
        if (control->GetString(text) >= 0 && lParam == 0)
            return WriteCheckedFromControl(*control, 0, 0, text) == 0;
        return WriteCheckedFromControl(*control, 1, control->GetValue(), std::string()) == 0;
    }
    case WM_CTL_VALUE1:
    case WM_CTL_VALUE2:
    case WM_CTL_VALUE3:
    case WM_CTL_VALUE4:
        return control->IsBound() && WriteCheckedFromControl(*control, 1, control->GetValue(), std::string()) == 0;
    case WM_CTL_WRITE_STORED: {
        // Dropping an earlier hold first keeps a control in the list at most once, and makes sure
        // that a press that fails now is not undone by the release.
        std::erase(FHeldControls, control);
        if (!control->IsBound() || WriteCheckedFromControl(*control, 1, StoredValue(*control), std::string()) != 0)
            return 0;
        FHeldControls.push_back(control);
        return 1;
    }
    case WM_CTL_WRITE_ZERO:
        // Only a press that wrote its value is undone.
        if (std::erase(FHeldControls, control) == 0)
            return 0;
        // Mode 3 writes 0 without a second user check: being in FHeldControls means the press has
        // passed it, and a second prompt could leave the tag at its pressed value.
        return WriteTagFromControl(control, 3, 0, std::string()) == 0;
    case WM_COMMAND:
        // The cast to unsigned keeps the shift from spreading a sign bit. With wParam 0x00050064
        // the id is 100 and the code 5.
        OnControlCommand(*control, static_cast<int>(static_cast<uintptr_t>(wParam) >> 16));
        return 0;
    default:
        return 0;
    }
}

// The user check comes before any change to the entry. When it fails, the refresh lets the control
// go back to the tag's value, and -1 tells the caller that nothing was written.
int CKorvaneCtrl::WriteCheckedFromControl(CData &control, int mode, double value, const std::string &text) {
    std::string user, comment;
    if (!CheckOperation(control, user, comment)) {
        RefreshFromValues();
        return -1;
    }
    return WriteTagFromControl(&control, mode, value, text);
}

// A click either changes the screen or writes the stored value, never both. Codes other than the
// click of a push button or a picture are ignored.
void CKorvaneCtrl::OnControlCommand(CData &control, int code) {
    std::string jump;
    int mode = 1; // a check box turns its tag over (4), the others write their own value
    if (auto *button = dynamic_cast<CKvCtlPush *>(&control); button && code == BN_CLICKED) {
        if (FLeftDown)
            return;
        // A radio button clears the others of its group, passing its own id along, before its
        // value is written.
        if (button->FButtonType == 1)
            if (CGroup *root = RootGroup())
                root->UncheckRadioGroup(button->FRadioGroup, button->FControlId);
        if (button->FButtonType == 0 && button->FMomentary)
            return;
        if (button->FButtonType == 0)
            jump = button->FJumpScreen;
        if (button->FButtonType == 2)
            mode = 4;
    } else if (auto *picture = dynamic_cast<CKvCtlPicture *>(&control); picture && code == PICTURE_CLICKED) {
        jump = picture->FJumpScreen;
    } else {
        return;
    }
    // The lambda holds its own copy of jump, since the local is gone by the time it runs.
    // FLinkTarget is the context object, so Qt drops the queued call if that object is destroyed
    // first.
    if (!jump.empty()) {
        // The screen goes after the window that reported the click has returned from it.
        QMetaObject::invokeMethod(
            FLinkTarget.get(),
            [this, jump] {
                FLastLoadRequest = {};
                FFilename = jump;
                FLoadArgument.clear();
                LoadKdaFile(std::string(), std::string(), -1);
            },
            Qt::QueuedConnection);
        return;
    }
    if (control.IsBound())
        WriteCheckedFromControl(control, mode, StoredValue(control), std::string());
}

// Dictionary points into FDictionary only while that holds entries; on every early return it stays
// null. Language number 0 means the user's registry setting decides, and 1 or less is the base
// language, which needs no download.
void CKorvaneCtrl::LoadDictionary() {
    Invalidate();
    FDictionary.clear();
    Dictionary = nullptr;
    int language = FLanguageNumber;
    if (language == 0) {
        try {
            TRegistry reg(THive::HKCU);
            if (!reg.OpenKeyReadOnly("Software\\Ryx\\Korvane\\KvTrans"))
                return;
            int32_t value = 1;
            // An opened key without DEFAULT_LANG gives the base language 1, whereas a missing key
            // has already ended the method.
            language = reg.TryReadInteger("DEFAULT_LANG", value) ? value : 1;
        } catch (const ERegistryError &) {
            return;
        }
    }
    if (language <= 1 || FServerText.empty())
        return;
    std::string bytes;
    // Any status but 200 leaves the dictionary empty, so the texts stay untranslated.
    if (HttpGetToStream("http://" + FServerText + "/@@@LOOKUPDIC", bytes) != 200)
        return;
    FDictionary = ParseLanguageDictionary(bytes, language);
    if (!FDictionary.empty())
        Dictionary = &FDictionary;
}
