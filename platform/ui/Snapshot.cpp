// Widget rendering through QWidget::render, which paints children and styles without a screen.
#include "platform/ui/Snapshot.h"

#include "platform/ui/QtText.h"
#include "platform/ui/TextFit.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QWidget>
#include <stdexcept>

// Returns a null image for a null widget or one without a usable size; TryRenderWidgetToPng turns
// that into an error.
QImage RenderWidget(QWidget *widget) {
    if (!widget)
        return {};
    // Layouts and polish normally happen on show; do them so a never-shown form looks right.
    widget->ensurePolished();
    FitTextWidths(widget);
    if (QLayout *layout = widget->layout())
        layout->activate();
    // A widget with no size yet takes its size hint, and keeps that size after the picture is
    // made.
    QSize size = widget->size().isEmpty() ? widget->sizeHint() : widget->size();
    if (size.isEmpty())
        return {};
    if (widget->size() != size)
        widget->resize(size);
    // Delivers pending events, such as layout requests queued by the resize, so that the children
    // are in place before painting.
    QApplication::sendPostedEvents();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the background is filled before the widget paints over
    // it.
    image.fill(widget->palette().color(widget->backgroundRole()));
    QPainter painter(&image);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // Painting must end before the image is handed out.
    painter.end();
    return image;
}

// An empty rendering and a failed save give the same message; error may be null.
bool TryRenderWidgetToPng(QWidget *widget, const std::string &path, std::string *error) {
    QImage image = RenderWidget(widget);
    if (image.isNull() || !image.save(ToQString(path), "PNG")) {
        if (error)
            *error = "Cannot render widget to \"" + path + "\"";
        return false;
    }
    return true;
}

// The throwing form for callers that treat a missing picture as fatal.
void RenderWidgetToPng(QWidget *widget, const std::string &path) {
    std::string error;
    if (!TryRenderWidgetToPng(widget, path, &error))
        throw std::runtime_error(error);
}
