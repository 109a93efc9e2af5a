// TControl: the base of ActiveX-style controls. A control is an automation object with a
// widget: it creates the widget when first needed (so properties can reach it before the
// container places it), the container then puts it on its own parent, sizes it and gives the
// control a client site. A control renders itself into an image offscreen for snapshots.
//
// A control implements CreateControlWidget() and its member table; it may react to a new site
// in ClientSiteChanged(). The widget is the control's: it is deleted with the control unless
// the container deleted it (with its parent) first.
#pragma once

#include "platform/com/AutoObject.h"
#include "platform/com/ClientSite.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class TControl : public TAutoObject {
public:
    TControl();
    ~TControl() override;

    TControl *AsControl() override { return this; }

    // The control's widget, created (parentless and hidden) on the first call.
    QWidget *Widget();
    bool HasWidget() const { return !FWidget.isNull(); }
    // In-place activation: puts the widget on the container's parent (nullptr: a top-level
    // widget), shows it, then calls InPlaceActivated().
    QWidget *PlaceWidget(QWidget *parent);

    QSize Size() const;
    void SetSize(QSize size);
    // The size before the container sets one.
    virtual QSize DefaultSize() const { return QSize(320, 240); }
    // The size the loaded document was made for (a screen's design size); invalid when the
    // document names none. A container without a size of its own shows the control at it.
    virtual QSize DocumentSize() const { return QSize(); }

    // The control as it looks at the given size (its current size when none is given), drawn
    // offscreen; the widget need not be shown.
    QImage Render(QSize size = QSize());

    // Whether what the control shows is complete. A control that goes on loading after its
    // properties were put (a download, its first live values) says so until it is done, then
    // tells its container through OnLoaded, so that a snapshot never catches it half-drawn.
    bool IsLoaded() const { return FLoaded; }
    std::function<void()> OnLoaded;

    void SetClientSite(std::shared_ptr<TClientSite> site);
    const std::shared_ptr<TClientSite> &ClientSite() const { return FSite; }
    // The site's location, "" without a site.
    std::string Location() const;
    // True when the site is a web browser page.
    bool InWebBrowser() const;
    // src resolved against the site's location (ResolveLocation).
    std::string ResolveSrc(const std::string &src) const;
    bool TryGetAmbient(const std::string &name, TVariant &value) const;

protected:
    virtual QWidget *CreateControlWidget() = 0;
    virtual void ClientSiteChanged() {}
    virtual void InPlaceActivated() {}
    void SetLoading() { FLoaded = false; }
    void SetLoaded();

private:
    QPointer<QWidget> FWidget;
    std::shared_ptr<TClientSite> FSite;
    QSize FSize;
    bool FLoaded = true;
};
