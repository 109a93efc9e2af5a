// A control of the suite hosted inside a screen: created through the automation layer by
// program id, class id or document extension, its widget put on the viewer's window, and
// released with the host. A class that is not installed leaves it empty.
#pragma once

#include "platform/com/AutoObject.h"
#include "platform/com/ClientSite.h"
#include "platform/ui/Types.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class THostedControl {
public:
    THostedControl() = default;
    THostedControl(const THostedControl &) = delete;
    THostedControl &operator=(const THostedControl &) = delete;
    ~THostedControl() { Release(); }

    // Creates the class (program id or class id) as a child of parent at rect, hidden; false
    // with the reason when it is not installed or is no control.
    bool Create(const std::string &classIdOrProgId, QWidget *parent, const TRect &rect, const std::string &windowName,
                int id, std::string &error);
    void Release();
    bool Exists() const { return FObject.Get() != nullptr; }
    QWidget *Widget() const { return FWidget; }
    TAutoObject *Object() const { return FObject.Get(); }
    // The container's site, as a container gives it to the control it holds.
    void SetClientSite(const std::shared_ptr<TClientSite> &site);
    // A property put or method call; false when the control refuses it (the error is swallowed).
    bool Put(const std::string &name, const TVariant &value);
    bool Call(const std::string &name, TVariant argument);

private:
    TAutoPtr<TAutoObject> FObject;
    QPointer<QWidget> FWidget;
};
