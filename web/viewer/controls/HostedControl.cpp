// Hosting a suite control through the automation layer.
#include "web/viewer/controls/HostedControl.h"

#include "platform/com/Control.h"
#include "platform/com/ObjectLoader.h"
#include "web/viewer/controls/ControlMessages.h"

// Wraps one automation object and its widget. Create drops what was held, builds the object,
// checks that it is a control and only then keeps it, so a failed call leaves the host empty with
// the reason in error. Put and Call go by member name and answer false while nothing is held.
bool THostedControl::Create(const std::string &classIdOrProgId, QWidget *parent, const TRect &rect,
                            const std::string &windowName, int id, std::string &error) {
    Release();
    TAutoPtr<TAutoObject> object;
    if (Failed(TryCreateObject(classIdOrProgId, object, error)))
        return false;
    TControl *control = object->AsControl();
    if (!control) {
        error = classIdOrProgId + " is not a control";
        return false;
    }
    FObject = std::move(object);
    QWidget *w = control->Widget();
    w->setParent(parent);
    w->setObjectName(QString::fromStdString(windowName));
    SetControlId(w, id);
    control->SetSize(QSize(rect.Width(), rect.Height()));
    w->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    w->hide();
    FWidget = w;
    return true;
}

void THostedControl::Release() {
    // The control deletes its widget with itself.
    FObject = nullptr;
    // FWidget is a QPointer and turns null when the control deletes the widget, so this delete
    // acts only on a widget that outlived the release.
    if (FWidget)
        delete FWidget.data();
    FWidget = nullptr;
}

void THostedControl::SetClientSite(const std::shared_ptr<TClientSite> &site) {
    if (TControl *control = FObject ? FObject->AsControl() : nullptr; control && site)
        control->SetClientSite(site);
}

bool THostedControl::Put(const std::string &name, const TVariant &value) {
    if (!FObject)
        return false;
    // Invoke takes a span of changeable variants, so the const value is copied first.
    TVariant v = value;
    return FObject->Invoke(name, DISPATCH_PROPERTYPUT, std::span<TVariant>(&v, 1)).Ok();
}

bool THostedControl::Call(const std::string &name, TVariant argument) {
    if (!FObject)
        return false;
    return FObject->Invoke(name, DISPATCH_METHOD, std::span<TVariant>(&argument, 1)).Ok();
}
