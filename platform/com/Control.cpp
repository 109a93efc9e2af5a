// Widget ownership, sizing and offscreen rendering of controls.
#include "platform/com/Control.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QPainter>

// Creates a control's widget lazily, places it, sizes it and draws it into an image, and passes
// questions about location and ambient values to the client site. Widget() is the gate:
// PlaceWidget and Render go through it, so either may be the first call. While no widget exists,
// the size lives in FSize, and afterwards the widget's own size counts.
TControl::TControl() = default;

TControl::~TControl() {
    // The QPointer is null if a parent already deleted the widget, which prevents a second delete.
    if (QWidget *widget = FWidget.data())
        delete widget;
}

QWidget *TControl::Widget() {
    if (FWidget.isNull()) {
        // Read before FWidget is set, so this yields FSize or DefaultSize().
        QSize size = Size();
        QWidget *widget = CreateControlWidget();
        if (!widget)
            throw std::logic_error(Members().InterfaceName() + " created no widget");
        FWidget = widget;
        widget->resize(size);
    }
    return FWidget.data();
}

QWidget *TControl::PlaceWidget(QWidget *parent) {
    QWidget *widget = Widget();
    if (widget->parentWidget() != parent)
        widget->setParent(parent);
    // setParent hides a widget, so show() has to come after it.
    widget->resize(Size());
    widget->show();
    InPlaceActivated();
    return widget;
}

QSize TControl::Size() const {
    if (!FWidget.isNull())
        return FWidget->size();
    return FSize.isValid() ? FSize : DefaultSize();
}

void TControl::SetSize(QSize size) {
    if (!size.isValid())
        return;
    FSize = size;
    if (!FWidget.isNull())
        FWidget->resize(size);
}

QImage TControl::Render(QSize size) {
    QWidget *widget = Widget();
    if (size.isValid())
        SetSize(size);
    // The widget's size limits may override the request: with a minimum width of 200, asking for
    // 100 gives an image 200 wide.
    size = widget->size();
    // A hidden widget has no pending layout pass of its own; run it so children are placed.
    widget->ensurePolished();
    if (QLayout *layout = widget->layout())
        layout->activate();
    QCoreApplication::sendPostedEvents(widget, QEvent::LayoutRequest);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(widget->palette().color(widget->backgroundRole()));
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_RGB32);
}

void TControl::SetLoaded() {
    if (FLoaded)
        return;
    // Set before the callback, so a nested SetLoaded() returns early and OnLoaded sees IsLoaded()
    // as true.
    FLoaded = true;
    if (OnLoaded)
        OnLoaded();
}

void TControl::SetClientSite(std::shared_ptr<TClientSite> site) {
    FSite = std::move(site);
    ClientSiteChanged();
}

std::string TControl::Location() const {
    return FSite ? FSite->Location() : std::string();
}

bool TControl::InWebBrowser() const {
    return FSite && FSite->IsWebBrowser();
}

std::string TControl::ResolveSrc(const std::string &src) const {
    return ResolveLocation(Location(), src);
}

bool TControl::TryGetAmbient(const std::string &name, TVariant &value) const {
    return FSite && FSite->TryGetAmbient(name, value);
}
