// The operator's mouse on a live screen: the hit test, press, release, double and right clicks,
// the user check of objects that ask for one, and the click actions as far as the control runs
// them (writes, value and text entry, screen changes, commands).
//
// The screen model's touch action carries the left action: kind, the write target (target),
// the value written by kinds 0 and 3 (extra value 1), the limits of kinds 1 and 4, the prompt
// (label), the enable condition, the screen to open (text 1, with option 1), the command and its
// parameter (text 2 and text 3 unless the action joins a group list), the confirmation
// (option 0; its message and caption are the extra values a kind does not write: extra value 2
// and the default caption for kinds 0 and 3, extra values 1 and 2 for the drags), the press
// look (option A: 1 hidden, 2 pressed) and the seconds after which a direct write falls back to
// 0 (reserved value). The action extension is the right action
// (the screen of its text 1, with flag 1). The identity's link part is the security record:
// enabled = check required, link values = level, number 1, number 3, number 4, link number =
// number 2, link name = name, mode = write-log flag and check flag, and its three expressions.
#include "web/viewer/control/KorvaneCtrl.h"

#include "platform/registry/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/DialogDriver.h"
#include "web/viewer/control/OutsideChecks.h"
#include "web/viewer/control/PageCommands.h"
#include "web/viewer/control/PageServices.h"
#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/control/ScreenView.h"
#include "web/viewer/control/ServerLink.h"
#include "web/viewer/control/TextDialogs.h"
#include "web/viewer/control/ValueDialogs.h"
#include "web/viewer/control/ViewerBeep.h"
#include "web/viewer/control/ViewerGuard.h"
#include "web/viewer/control/ViewerStrings.h"
#include "web/viewer/controls/BaViewerBridge.h"
#include "web/viewer/model/AskThreeWay.h"
#include "web/viewer/model/ObjectDrag.h"
#include "web/viewer/model/PageScriptCall.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/CompiledExpression.h"
#include "web/viewer/model/expr/ExprCodes.h"
#include "web/viewer/model/expr/TagValueTable.h"
#include "web/viewer/model/shapes/CGroup.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int HitBitmapSize = 5;
constexpr int PressShift = 32; // sixteenths: 2 pixels
constexpr int LocalTextLimit = 128;
constexpr int32_t OutsideCheckLevel = 1000;

ActionData *LeftAction(CData *object) {
    return object && object->FTouchAction.FData && object->FTouchAction.FData->FEnabled
               ? object->FTouchAction.FData.get()
               : nullptr;
}

bool Disabled(const CData *object) {
    return object->FDisplayMode == 3 || !const_cast<CData *>(object)->IsEnabledThroughParents();
}

bool DoubleClickKind(int kind) {
    return kind == 3 || kind == 4 || kind == 5 || kind == 102;
}

// The reference of a compiled target: its token code (258 server tag, 259 numeric user tag, 260
// text user tag) and entry, or -1.
int TargetOf(const ActionData &action, TagValueEntry *&entry) {
    entry = nullptr;
    const CompiledExpression *target = action.FCompiledTarget.get();
    if (!target || target->FTokens.empty())
        return -1;
    const ExprToken &first = target->FTokens.front();
    if (first.FCode != ecTagRef && first.FCode != ecNumVarRef && first.FCode != ecStrVarRef)
        return -1;
    entry = first.FEntry;
    return entry ? first.FCode : -1;
}

bool TextTarget(int kind, const TagValueEntry &entry) {
    return kind == ecStrVarRef || (kind == ecTagRef && (entry.FValueType == 5 || entry.FValueType == 8));
}

bool CommandIsMemberList(const ActionData &action) {
    return action.FOptions[2] != 0;
}

// Section "RUN" of "Korvane.ini" in the folder that HKLM Software\Ryx\Korvane\Net names,
// read once per process: DOWN runs click actions at the press.
int RunSetting(const char *key) {
    static const std::pair<int, int> settings = [] {
        std::string folder;
        try {
            TRegistry reg(THive::HKLM);
            if (reg.OpenKeyReadOnly("Software\\Ryx\\Korvane\\Net"))
                reg.TryReadString("path", folder);
        } catch (const ERegistryError &) {
        }
        if (folder.empty())
            return std::pair<int, int>{0, 0};
        TIniFile ini(folder + "/Korvane.ini");
        return std::pair<int, int>{ini.ReadInteger("RUN", "DOWN", 0), ini.ReadInteger("RUN", "BEEP", 0)};
    }();
    return std::string(key) == "DOWN" ? settings.first : settings.second;
}

} // namespace

// What a drag on an object needs of the control.
class TControlDragHost : public TDragHost {
public:
    explicit TControlDragHost(CKorvaneCtrl &control) : FControl(control) {}
    CData *RootGroup() override { return FControl.RootGroup(); }
    CData *HotObject() override { return FControl.FHotObject; }
    TPoint ScrollOrigin() override { return FControl.ScrollOrigin(); }
    void SetMouseCapture(bool on) override { FControl.FCapture = on; }
    void SetWriteInProgress(bool on) override { FControl.FWriteInProgress = on; }
    void ClearPendingClickObjects() override { FControl.FPressedObject = FControl.FMomentaryObject = nullptr; }
    void UpdateFromValues() override { FControl.UpdateScreen(0); }
    void RunActions(const std::vector<TDragWrite> &writes, const std::string &, const std::string &) override {
        for (const TDragWrite &write : writes) {
            if (!write.Target || write.Target->FTokens.empty() || !write.Target->FTokens.front().FEntry)
                continue;
            TagValueEntry &entry = *write.Target->FTokens.front().FEntry;
            if (write.Target->FTokens.front().FCode == ecTagRef && entry.FSecondNumber < 1e200)
                FControl.WriteValues(1, entry.FIndex, std::string(), entry.FSecondNumber, 10002);
        }
        FControl.RefreshFromValues();
    }
    void RefreshFromValues() override { FControl.RefreshFromValues(); }

private:
    CKorvaneCtrl &FControl;
};

CData *CKorvaneCtrl::HitTest(int x, int y, CData **hitObject) {
    if (hitObject)
        *hitObject = nullptr;
    CGroup *root = RootGroup();
    if (!root)
        return nullptr;
    const int dx = x + FScrollOrigin[0], dy = y + FScrollOrigin[1];
    // Only the pixels around the point matter: a 5 x 5 bitmap whose origin is one pixel up and
    // left of it.
    TBitmap test(HitBitmapSize, HitBitmapSize);
    QPainter *painter = test.Canvas().Painter();
    painter->fillRect(0, 0, HitBitmapSize, HitBitmapSize, Qt::white);
    painter->translate(-(dx - 1), -(dy - 1));
    CData *owner = nullptr;
    CData *hit = root->HitTest(test.Canvas(), dx, dy, &owner, true);
    if (hitObject)
        *hitObject = hit;
    return owner;
}

void CKorvaneCtrl::ResetPressedVisual() {
    if (FPressedIndex == -1)
        return;
    CData *object = FPressedObject ? FPressedObject : FHotObject;
    if (object) {
        object->FDisplayMode = static_cast<uint8_t>(FPressedIndex);
        if (FPressedKind == 2) {
            TRect oldArea, newArea;
            object->MoveBy(FPressedOrigin.X, FPressedOrigin.Y, oldArea, newArea);
            if (FServerTags && FUserTags) {
                UpdateRegion region(1);
                object->UpdateDynamics(*FServerTags, *FUserTags, FContext, region, 1, 0, FFilename);
            }
        }
        InvalidateObject(*object);
    }
    FPressedObject = nullptr;
    FPressedIndex = -1;
}

void CKorvaneCtrl::OnMouseMove(int x, int y) {
    if (FCrosshairCursor && HasWidget()) {
        const TPoint last = FCrosshair;
        FCrosshair = {x, y};
        if (auto *view = dynamic_cast<TScreenView *>(Widget()))
            view->MoveCrosshair(last, FCrosshair);
    }
    if (FStatusState != StatusShown)
        return;
    if (FCapture && FHotObject && FDragActive && FDrag) {
        FDrag->DragStep(x, y);
        return;
    }
    if (!FCapture)
        UpdatePointer(x, y);
}

void CKorvaneCtrl::OnLeftPress(int x, int y) {
    FPressPoint = {x, y};
    FLoadLock = 1;
    // An object that takes the press itself (a BA point selects or operates itself) leaves no
    // action to run; asked also without a hover before, so that a touch works at once.
    CData *hit = nullptr;
    FHotObject = HitTest(x, y, &hit);
    if (hit && hit->HandlePointer(0, x, y, 1) != 0)
        FHotObject = nullptr;
    ActionData *action = LeftAction(FHotObject);
    if (action && DoubleClickKind(action->FKind)) {
        FLoadLock = 0;
        return;
    }
    FPressedIndex = -1;
    FPressedObject = nullptr;
    FMomentaryObject = nullptr;
    if (!RootGroup() || FStatusState != StatusShown || !FHotObject) {
        FLoadLock = 0;
        FCapture = false;
        return;
    }
    FDragActive = false;
    FMomentaryPress = FMomentaryRefused = false;
    FLeftDown = true;
    if (action && !Disabled(FHotObject)) {
        FCapture = true;
        const int kind = action->FKind;
        if (kind <= 2 || kind == 10) {
            FPressedKind = 0;
            if (action->FOptionA == 1 || action->FOptionA == 2) {
                FPressedIndex = FHotObject->FDisplayMode;
                FPressedObject = FHotObject;
                FHotObject->FDisplayMode = action->FOptionA == 1 ? 5 : 4;
                if (action->FOptionA == 2) {
                    FPressedKind = 2;
                    TRect oldArea, newArea;
                    FHotObject->MoveBy(PressShift, PressShift, oldArea, newArea);
                    FPressedOrigin = {-PressShift, -PressShift};
                }
                InvalidateObject(*FHotObject);
            }
            if (kind == 10 && FHotObject->CanWriteTargets(10)) {
                const int modals = TDialogDriver::ModalsShown();
                // The right is checked before the value goes out: a refused press writes nothing,
                // and its release neither asks again nor writes.
                if (CheckOperation(*FHotObject, FMomentaryUser, FMomentaryComment)) {
                    WriteTag(FHotObject, 2, 1, std::string(), FMomentaryUser, FMomentaryComment);
                    FMomentaryPress = true;
                    FMomentaryObject = FHotObject;
                } else {
                    FMomentaryRefused = true;
                }
                // A dialog (a login, the write password) took the mouse and with it the release:
                // released now, or the value would stay set.
                if (TDialogDriver::ModalsShown() != modals) {
                    FCapture = true;
                    FLoadLock = 0;
                    OnLeftRelease(x, y);
                    return;
                }
            }
        } else if (kind >= 6 && kind <= 9) {
            FDragActive = true;
            if (!FDrag) {
                FDragHost = std::make_unique<TControlDragHost>(*this);
                FDrag = std::make_unique<TObjectDrag>(*FDragHost);
            }
            FDrag->BeginDrag(x, y);
        }
    }
    if (RunSetting("DOWN") != 0 && FHotObject && !Disabled(FHotObject)) {
        std::string user, comment;
        const int loads = FLoadCount;
        if (CheckUserRights(*FHotObject, user, comment) &&
            ExecuteClickAction(0, nullptr, user, comment) == 1) {
            FHotObject = nullptr;
            FLeftDown = false;
            FWriteInProgress = false;
            if (loads != FLoadCount)
                FPressedObject = FMomentaryObject = nullptr;
            RefreshFromValues();
            FCapture = false;
        }
    }
    FLoadLock = 0;
}

void CKorvaneCtrl::OnLeftRelease(int x, int y) {
    if (FConfirmOpen)
        return;
    const bool held = FCapture;
    FCapture = false;
    ActionData *action = LeftAction(FHotObject);
    if (FHotObject && (Disabled(FHotObject) || (action && DoubleClickKind(action->FKind)))) {
        FLoadLock = 0;
        return;
    }
    ResetPressedVisual();
    if (!FHotObject) {
        FLoadLock = 0;
        return;
    }
    if (!held || FStatusState != StatusShown) {
        FWriteInProgress = false;
        FLoadLock = 0;
        return;
    }
    if (FLeftDown && (HitTest(x, y) == FHotObject || FDragActive || FMomentaryPress || FMomentaryRefused)) {
        std::string user = FMomentaryUser, comment = FMomentaryComment;
        const bool allowed = FMomentaryPress || (!FMomentaryRefused && CheckOperation(*FHotObject, user, comment));
        FMomentaryRefused = false;
        if (!allowed) {
            FHotObject = nullptr;
            FLeftDown = false;
            FWriteInProgress = false;
            FMomentaryPress = false;
            RefreshFromValues();
            FLoadLock = 0;
            return;
        }
        ExecuteClickAction(1, nullptr, user, comment);
        FHotObject = nullptr;
    }
    FLeftDown = false;
    FWriteInProgress = false;
    RefreshFromValues();
    FLoadLock = 0;
}

void CKorvaneCtrl::OnLeftDoubleClick(int x, int y) {
    if (!RootGroup() || FPressPoint != TPoint{x, y})
        return;
    CData *object = FHotObject ? FHotObject : HitTest(x, y);
    ActionData *action = LeftAction(object);
    if (!action || Disabled(object)) {
        FHotObject = nullptr;
        return;
    }
    // Every guarded object asks at a double click, whatever its kind.
    std::string user, comment;
    if (!CheckUserRights(*object, user, comment) || !DoubleClickKind(action->FKind) || action->FKind == 102 ||
        !object->CanWriteTargets(action->FKind)) {
        FHotObject = nullptr;
        return;
    }
    TagValueEntry *target = nullptr;
    const int kind = TargetOf(*action, target);
    if (action->FKind == 3 && target) {
        std::string text;
        double number = kInvalidNumber;
        const int result = EvaluateObjectExpression(action->FCompiledExtra1.get(), text, number);
        if (TextTarget(kind, *target) && result == kExprResultText)
            WriteTag(object, 0, 0, text, user, comment);
        else if (!TextTarget(kind, *target) && result == kExprResultNumber && !std::isinf(number) &&
                 WriteTag(object, 1, number, std::string(), user, comment) == 0 && action->FReserved >= 1)
            QueueMomentary(*object, action->FReserved, LinkTick());
    } else if (action->FKind == 4) {
        double value = 0;
        if (AskNumber(*object, value))
            WriteTag(object, 1, value, std::string(), user, comment);
        else
            RefreshFromValues();
    } else if (action->FKind == 5 && target) {
        std::string text;
        if (AskText(*object, target, text))
            WriteTag(object, 0, 0, text, user, comment);
    }
    const int loads = FLoadCount;
    if (!CommandIsMemberList(*action) && !action->FText2.empty()) {
        FLoadLock = 0;
        RunCommand(action->FText2, action->FText3);
        Fire("MouseClick", int16_t{1}, action->FText2, action->FText3);
    }
    if (loads == FLoadCount && action->FOptions[1] != 0 && !action->FText1.empty()) {
        FLastLoadRequest = {};
        FFilename = action->FText1;
        LoadKdaFile(std::string(), std::string(), -1);
    }
    FHotObject = nullptr;
}

void CKorvaneCtrl::OnRightPress(int x, int y) {
    FCapture = true;
    FRightDown = true;
    FPressPoint = {x, y};
}

void CKorvaneCtrl::OnRightRelease(int x, int y) {
    ResetPressedVisual();
    const bool held = FCapture && FRightDown;
    FCapture = false;
    FRightDown = false;
    if (!held)
        return;
    CData *hit = nullptr;
    CData *object = HitTest(x, y, &hit);
    FHotObject = nullptr;
    if (hit && hit->HandlePointer(0, x, y, -1) != 0)
        return;
    if (!object || Disabled(object))
        return;
    ActionExtension *right = object->FTouchAction.FExtension.get();
    if (!right || !right->FEnabled)
        return;
    std::string user, comment;
    if (!CheckUserRights(*object, user, comment))
        return;
    // Text 2 is the command unless the action only names a group member list.
    if (right->FFlag2 == 0 && !right->FText2.empty()) {
        const std::string command = right->FText2, parameter = right->FText3;
        const int loads = FLoadCount;
        RunCommand(command, parameter);
        Fire("MouseClick", int16_t{2}, command, parameter);
        if (loads != FLoadCount)
            return;
    }
    if (right->FFlag1 != 0 && !right->FText1.empty()) {
        FLastLoadRequest = {};
        FFilename = right->FText1;
        LoadKdaFile(std::string(), std::string(), -1);
    }
}

bool CKorvaneCtrl::BuildUserCheck(CData &object, TUserCheck &check) {
    const IdentityLink *security = object.FIdentity.FLinkPart.get();
    if (!security || security->FEnabled == 0)
        return false;
    check.Level = security->FValues[0];
    check.Number1 = security->FValues[1];
    check.Number3 = security->FValues[2];
    check.Number4 = security->FValues[3];
    check.CheckFlag = security->FModeSecond;
    check.Name = security->FLinkName;
    check.Number2 = security->FLinkNumber;
    std::string *texts[] = {&check.Text1, &check.Text2, &check.Text3};
    for (int i = 0; i < 3; ++i)
        *texts[i] = ObjectExpressionText(security->FCompiled[static_cast<size_t>(i)].get());
    return true;
}

std::string CKorvaneCtrl::ObjectExpressionText(const void *compiled) {
    double number = 0;
    std::string text;
    const int result = EvaluateObjectExpression(compiled, text, number);
    return result == kExprResultText ? text : result == kExprResultNumber ? std::to_string(number) : "";
}

bool CKorvaneCtrl::CheckOperation(CData &object, std::string &user, std::string &comment) {
    TUserCheck check;
    if (FUserLookup->Present() && BuildUserCheck(object, check)) {
        user.clear();
        comment.clear();
        return FUserLookup->Check(HasWidget() ? Widget() : nullptr, check) != 0;
    }
    return CheckUserRights(object, user, comment);
}

bool CKorvaneCtrl::CheckUserRights(CData &object, std::string &user, std::string &comment) {
    user.clear();
    comment.clear();
    TUserCheck check;
    if (!BuildUserCheck(object, check))
        return true;
    if (check.Level >= OutsideCheckLevel) {
        const int32_t answer = CheckWithOutsideLibrary(check);
        if (answer == -1) {
            KvMessageBox("System DLL \"Ryx_KvS_SEC001.dll\" Not Found ", "ERROR", MB_OK);
            return false;
        }
        if (answer == 0) {
            // The page may check the user itself.
            ActionData *action = LeftAction(&object);
            char call[4096];
            std::snprintf(call, sizeof call, "KvSecCheckUser( %d,%d,%d,%d,\"%s\", %d, %d,\"%s\", \"%s\", \"%s\",\"%s\", \"%s\")",
                          check.Level, check.Number1, check.Number3, check.CheckFlag, check.Name.c_str(), check.Number2,
                          check.Number4, check.Text1.c_str(), check.Text2.c_str(), check.Text3.c_str(),
                          action ? action->FText2.c_str() : "", action ? action->FText3.c_str() : "");
            CallPageScript(Site().get(), call);
        }
        return answer == 1;
    }
    TViewerGuard &guard = TViewerGuard::Process();
    if (FSecurityHandle == 0)
        FSecurityHandle = guard.InitSession();
    const bool allowed = guard.CheckUser(HasWidget() ? Widget() : nullptr, &FSecurityHandle, check, user, comment) != 0;
    if (allowed && check.CheckFlag != 0) {
        const std::string texts8[8] = {user, "", check.Text3, "", check.Text2, comment, "", ""};
        guard.SaveLog(&FSecurityHandle, 65, check.Name, check.Number2, texts8);
    }
    return allowed;
}

int CKorvaneCtrl::EvaluateObjectExpression(const void *compiled, std::string &text, double &number) {
    if (!compiled || !FServerTags || !FUserTags)
        return kExprResultFailed;
    return EvaluateExpression(text, number, static_cast<const CompiledExpression *>(compiled), *FServerTags,
                              *FUserTags, FContext, FFilename);
}

void CKorvaneCtrl::EvaluateConfirmation(ActionData &action) {
    const auto evaluate = [&](const CompiledSlot &compiled, const std::string &plain, int32_t isExpression) {
        if (!isExpression)
            return plain;
        std::string text;
        double number = 0;
        const int result = EvaluateObjectExpression(compiled.get(), text, number);
        return result == kExprResultText ? text : result == kExprResultNumber ? std::to_string(number) : std::string();
    };
    const bool drag = action.FKind >= 6 && action.FKind <= 9;
    action.FConfirmMessage = drag ? evaluate(action.FCompiledExtra1, action.FExtra1, action.FExtra1IsExpression)
                                  : evaluate(action.FCompiledExtra2, action.FExtra2, action.FExtra2IsExpression);
    action.FConfirmCaption =
        drag ? evaluate(action.FCompiledExtra2, action.FExtra2, action.FExtra2IsExpression) : std::string();
}

bool CKorvaneCtrl::ConfirmWrite(CData &object) {
    ActionData *action = LeftAction(&object);
    if (!action || !AsksConfirmation(*action))
        return true;
    FConfirmOpen = true;
    std::string message, caption;
    TranslateText(message, action->FConfirmMessage.empty() ? ViewerString(StrConfirmMessage) : action->FConfirmMessage);
    TranslateText(caption, action->FConfirmCaption.empty() ? ViewerString(StrConfirmCaption) : action->FConfirmCaption);
    const bool ok = ShowMessageDialog(ConfirmationText(message, ""), caption) == mrOk;
    FConfirmOpen = false;
    return ok;
}

bool CKorvaneCtrl::AskNumber(CData &object, double &value) {
    ActionData *action = LeftAction(&object);
    TValueEntry entry;
    TranslateText(entry.Caption, action->FLabel);
    std::string text;
    double number = 0;
    entry.UseMinimum = EvaluateObjectExpression(action->FCompiledMinimum.get(), text, number) == kExprResultNumber &&
                       !std::isinf(number);
    entry.Minimum = entry.UseMinimum ? number : action->FMinimum;
    entry.UseMaximum = EvaluateObjectExpression(action->FCompiledMaximum.get(), text, number) == kExprResultNumber &&
                       !std::isinf(number);
    entry.Maximum = entry.UseMaximum ? number : action->FMaximum;
    if (!entry.UseMinimum && !entry.UseMaximum) {
        entry.Minimum = action->FMinimum;
        entry.Maximum = action->FMaximum;
        entry.UseMinimum = entry.UseMaximum = action->FMinimum < action->FMaximum;
    }
    TagValueEntry *target = nullptr;
    TargetOf(*action, target);
    // A list shows the value of its first target.
    if (!target && !action->FTargetList.empty() && action->FTargetList.front().first &&
        !action->FTargetList.front().first->FTokens.empty())
        target = action->FTargetList.front().first->FTokens.front().FEntry;
    entry.Value = target && std::isfinite(target->FSecondNumber) ? target->FSecondNumber : 0;
    FCapture = false;
    if (FInputDlgType != 0) {
        CKeypadDialog dialog(entry);
        if (dialog.ShowModal() != mrOk)
            return false;
        value = dialog.Result();
    } else {
        CValueDialog dialog(entry);
        if (dialog.ShowModal() != mrOk)
            return false;
        value = dialog.Result();
    }
    return true;
}

bool CKorvaneCtrl::AskText(CData &object, TagValueEntry *target, std::string &text) {
    ActionData *action = LeftAction(&object);
    std::string prompt;
    TranslateText(prompt, action->FLabel);
    TagValueEntry *entry = nullptr;
    const int kind = TargetOf(*action, entry);
    const int limit = kind == ecStrVarRef ? LocalTextLimit : std::max(target->FReserved, 1);
    FCapture = false;
    CTextEntryDialog dialog(target->FSecondText, prompt, limit);
    if (dialog.ShowModal() != mrOk)
        return false;
    text = dialog.Result();
    return true;
}

int CKorvaneCtrl::ExecuteClickAction(int value, CData *passed, const std::string &user, const std::string &comment) {
    CData *object = passed ? passed : FHotObject;
    ActionData *action = LeftAction(object);
    if (!action)
        return 0;
    if (RunSetting("BEEP") == 1)
        PlayClickTone();
    // The enable condition must hold.
    if (action->FCompiledEnable) {
        std::string text;
        double number = 0;
        if (EvaluateObjectExpression(action->FCompiledEnable.get(), text, number) != kExprResultNumber ||
            number == 0 || std::isinf(number))
            return 0;
    }
    if (AsksConfirmation(*action))
        EvaluateConfirmation(*action);
    switch (action->FKind) {
    case 0:
    case 1:
    case 2:
    case 99: {
        const std::string filename = FFilename;
        const int loads = FLoadCount;
        ExecuteWriteAction(*object, user, comment);
        if (!CommandIsMemberList(*action) && !action->FText2.empty()) {
            FCapture = false;
            const int lock = FLoadLock;
            FLoadLock = 0;
            RunCommand(action->FText2, action->FText3);
            Fire("MouseClick", int16_t{0}, action->FText2, action->FText3);
            FLoadLock = lock;
            if (loads != FLoadCount || filename != FFilename)
                return 1;
        }
        if (action->FOptions[1] != 0 && !action->FText1.empty()) {
            const int lock = FLoadLock;
            FLoadLock = 0;
            FLastLoadRequest = {};
            FFilename = action->FText1;
            LoadKdaFile(std::string(), std::string(), -1);
            FLoadLock = lock;
        }
        return 1;
    }
    case 10:
        if (value == 1 && !passed) {
            FCapture = false;
            FMomentaryPress = false;
            if (FMomentaryObject && FMomentaryObject->CanWriteTargets(10))
                WriteTag(FMomentaryObject, 3, 0, std::string(), user, comment);
            FMomentaryObject = nullptr;
        }
        return 0;
    case 3:
    case 4:
    case 5:
        return 0;
    default:
        if (value == 1 && !passed && FDragActive && FDrag) {
            FDrag->EndDrag(user, comment);
            FDragActive = false;
        }
        return 0;
    }
}

void CKorvaneCtrl::ExecuteWriteAction(CData &object, const std::string &user, const std::string &comment) {
    ActionData *action = LeftAction(&object);
    if (!action || !object.CanWriteTargets(action->FKind))
        return;
    TagValueEntry *target = nullptr;
    const int kind = TargetOf(*action, target);
    switch (action->FKind) {
    case 0: {
        FCapture = false;
        if (!target) {
            if (!action->FTargetList.empty() && ConfirmWrite(object)) {
                FWriteInProgress = false;
                RunWritePairs(object, nullptr, user, comment);
            }
            return;
        }
        std::string text;
        double number = kInvalidNumber;
        const int result = EvaluateObjectExpression(action->FCompiledExtra1.get(), text, number);
        if (TextTarget(kind, *target)) {
            if (result == kExprResultText && ConfirmWrite(object))
                WriteTag(&object, 0, 0, text, user, comment);
        } else if (result == kExprResultNumber && !std::isinf(number) && ConfirmWrite(object)) {
            FWriteInProgress = false;
            if (WriteTag(&object, 1, number, std::string(), user, comment) == 0 && action->FReserved >= 1)
                QueueMomentary(object, action->FReserved, LinkTick());
        }
        return;
    }
    case 1: {
        double value = 0;
        if (!AskNumber(object, value))
            RefreshFromValues();
        else if (!target && !action->FTargetList.empty())
            RunWritePairs(object, &value, user, comment);
        else
            WriteTag(&object, 1, value, std::string(), user, comment);
        return;
    }
    case 2: {
        if (!target || !TextTarget(kind, *target))
            return;
        std::string text;
        if (AskText(object, target, text))
            WriteTag(&object, 0, 0, text, user, comment);
        else
            RefreshFromValues();
        return;
    }
    case 99:
        RunEventDialog(object, user, comment);
        return;
    default:
        return;
    }
}

void CKorvaneCtrl::RunEventDialog(CData &object, const std::string &user, const std::string &comment) {
    ActionData *action = LeftAction(&object);
    constexpr size_t EventTexts = 4;
    if (action->FBoundEntries.size() < EventTexts)
        return;
    // The message and the three button captions; all four must evaluate.
    std::array<std::string, EventTexts> texts;
    for (size_t i = 0; i < EventTexts; ++i) {
        std::string text;
        double number = 0;
        const int result = EvaluateObjectExpression(action->FBoundEntries[i].FCompiled1.get(), text, number);
        if (result == kExprResultNumber)
            text = std::to_string(number);
        else if (result != kExprResultText)
            return;
        TranslateText(texts[i], text);
    }
    LastEventTexts() = {texts[0], texts[1], texts[2], texts[3]};
    FCapture = false;
    const int answer = AskThreeWay(texts[0], texts[1], texts[2], texts[3]);
    const int selector = answer == 2 ? 3 : answer == 6 ? 1 : answer == 7 ? 2 : 0;
    if (selector == 0)
        return;
    std::vector<TActionPair> writes, users;
    for (size_t i = EventTexts; i < action->FEntries.size() && i < action->FBoundEntries.size(); ++i) {
        if (action->FEntries[i].FNumber != selector)
            continue;
        const BoundActionEntry &bound = action->FBoundEntries[i];
        const CompiledExpression *target = bound.FCompiled1.get();
        if (!target || target->FTokens.size() != 1)
            continue;
        TActionPair pair{target, bound.FCompiled2.get(), action->FEntries[i].FText1};
        (target->FTokens.front().FCode == ecTagRef ? writes : users).push_back(pair);
    }
    TActionLog log;
    RunActions(writes, users, WriteLogOf(object, log, user, comment));
}

const CKorvaneCtrl::TActionLog *CKorvaneCtrl::WriteLogOf(CData &object, TActionLog &log, const std::string &user,
                                                         const std::string &comment) {
    const IdentityLink *security = object.FIdentity.FLinkPart.get();
    if (!security || security->FModeFirst == 0)
        return nullptr;
    TUserCheck check;
    BuildUserCheck(object, check);
    log = {check.Name, check.Number2, check.Text3, check.Text2, user, comment};
    return &log;
}

void CKorvaneCtrl::RunWritePairs(CData &object, const double *entered, const std::string &user,
                                 const std::string &comment) {
    ActionData *action = LeftAction(&object);
    const bool assignments = !action->FTarget.empty() && action->FTarget.front() == '*';
    std::vector<TActionPair> writes, users;
    for (const auto &[compiledTarget, second] : action->FTargetList) {
        const CompiledExpression *target = compiledTarget.get();
        if (!target || target->FTokens.size() != 1 || !target->FTokens.front().FEntry)
            continue;
        const ExprToken &token = target->FTokens.front();
        TActionPair pair{target, assignments ? second.get() : action->FCompiledExtra1.get(), action->FLabel};
        if (entered) {
            // An entered number goes out as the target's write value.
            if (token.FCode == ecStrVarRef || (token.FCode == ecTagRef && TextTarget(token.FCode, *token.FEntry)))
                continue;
            token.FEntry->FSecondNumber = *entered;
            pair.Value = nullptr;
        }
        (token.FCode == ecTagRef ? writes : users).push_back(pair);
    }
    TActionLog log;
    RunActions(writes, users, WriteLogOf(object, log, user, comment));
}

int CKorvaneCtrl::RunCommand(const std::string &command, const std::string &parameter) {
    if (StartsWithCommand(command, ":BA:EDIT")) {
        BaBridge::DoCommand(HasWidget() ? Widget() : nullptr, command, parameter);
        return 1;
    }
    if (StartsWithCommand(command, "JavaScript"))
        return CallPageScript(Site().get(), parameter) ? 1 : 0;
    if (StartsWithCommand(command, "InternalCommand")) {
        if (StartsWithCommand(parameter, "WINDOWSKEY"))
            PressWindowsKey(HasWidget() ? Widget()->window() : nullptr);
        else if (StartsWithCommand(parameter, "MINIMIZE") && HasWidget())
            Widget()->window()->showMinimized();
        else if (StartsWithCommand(parameter, "ShowOSK"))
            StartSystemKeyboard();
        return 1;
    }
    if (StartsWithCommand(command, "OpenIE")) {
        OpenBrowserWindow(parameter);
        return 1;
    }
    return 0;
}
