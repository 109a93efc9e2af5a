// A control a sample program embeds: its class served by the program itself, created by
// program id through the automation layer and called only by dispatch id, as a container of
// the control's module would.
#pragma once

#include "platform/com/AutoObject.h"
#include "platform/com/ClassFactory.h"

#include <QPointer>
#include <QWidget>

#include <span>
#include <string>

// Serves the class from this process (once per class, for the life of the program).
template <class T> void EmbedClass(const TClassInfo &info) {
    static TClassFactoryOf<T> factory(info);
    static const bool registered = (RegisterClassObject(factory), true);
    (void)registered;
}

class TEmbeddedControl {
public:
    // EAutomationError when the class cannot be made or is no control.
    TEmbeddedControl(const std::string &progId, QWidget *parent);
    ~TEmbeddedControl();
    TEmbeddedControl(const TEmbeddedControl &) = delete;
    TEmbeddedControl &operator=(const TEmbeddedControl &) = delete;

    TAutoObject &Object() const { return *FObject; }
    QWidget *Widget() const { return FWidget; }

    TInvokeResult Call(TDispId id, std::span<TVariant> args = {});
    TInvokeResult Put(TDispId id, const TVariant &value);
    TInvokeResult Get(TDispId id);

private:
    TAutoPtr<TAutoObject> FObject;
    QPointer<QWidget> FWidget;
};

// A failed call said in a message box with the member's name: "TitleName: reason".
void ShowFailedCall(const TInvokeResult &result, const std::string &member, const std::string &caption);
