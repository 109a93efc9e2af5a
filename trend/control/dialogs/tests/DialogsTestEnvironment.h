// Shared by the dialog tests: a dialog rendered to a PNG beside the programs for a look.
#pragma once

#include <QImage>
#include <QWidget>

#include <string>

inline bool SaveDialogPicture(QWidget &dialog, const std::string &name) {
    QImage image(dialog.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(dialog.palette().color(dialog.backgroundRole()));
    dialog.render(&image);
    return image.save(QString::fromStdString(std::string(KV_BIN_DIR "/../") + name + ".png"));
}
