// TClipboard over QClipboard.
#include "platform/ui/Clipboard.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard *System() {
    return QGuiApplication::clipboard();
}

} // namespace

std::string TClipboard::AsText() const {
    return ToStdString(System()->text());
}

void TClipboard::SetAsText(const std::string &text) {
    System()->setText(ToQString(text));
}

void TClipboard::Assign(const TBitmap &bitmap) {
    System()->setImage(bitmap.Image().copy());
}

bool TClipboard::HasFormat(TClipboardFormat format) const {
    const QMimeData *data = System()->mimeData();
    if (!data)
        return false;
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return data->hasText();
    case CF_BITMAP:
    case CF_DIB:
        return data->hasImage();
    }
    return false;
}

bool TClipboard::GetBitmap(TBitmap &bitmap) const {
    QImage image = System()->image();
    if (image.isNull())
        return false;
    bitmap.Assign(image);
    return true;
}

void TClipboard::Clear() {
    System()->clear();
}

TClipboard &Clipboard() {
    static TClipboard clipboard;
    return clipboard;
}
