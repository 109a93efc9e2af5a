// Embedded controls of the sample programs.
#include "samples/hosting/EmbeddedControl.h"

#include "platform/com/ComResult.h"
#include "platform/com/Control.h"
#include "platform/com/ObjectLoader.h"
#include "platform/system/MessageBox.h"

TEmbeddedControl::TEmbeddedControl(const std::string &progId, QWidget *parent) : FObject(CreateObject(progId)) {
    TControl *control = FObject->AsControl();
    if (!control)
        throw EAutomationError(E_FAIL, progId + " is not a control");
    FWidget = control->PlaceWidget(parent);
}

TEmbeddedControl::~TEmbeddedControl() {
    // The control deletes its widget with itself; the parent must not do it a second time.
    if (FWidget)
        FWidget->setParent(nullptr);
    FObject = nullptr;
}

TInvokeResult TEmbeddedControl::Call(TDispId id, std::span<TVariant> args) {
    return FObject->Invoke(id, DISPATCH_METHOD, args);
}

TInvokeResult TEmbeddedControl::Put(TDispId id, const TVariant &value) {
    TVariant v = value;
    return FObject->Invoke(id, DISPATCH_PROPERTYPUT, std::span<TVariant>(&v, 1));
}

TInvokeResult TEmbeddedControl::Get(TDispId id) {
    return FObject->Invoke(id, DISPATCH_PROPERTYGET);
}

void ShowFailedCall(const TInvokeResult &result, const std::string &member, const std::string &caption) {
    if (!result.Ok())
        KvMessageBox(member + ": " + (result.Description.empty() ? "the control refused the call" : result.Description),
                     caption, MB_OK | MB_ICONERROR);
}
