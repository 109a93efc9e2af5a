// Shared by the dialog tests: a dialog rendered to a PNG in the test's own folder, copied to
// $KV_UI_SNAPSHOTS when set, for a person to look at.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/TempFolder.h"

inline bool SaveDialogPicture(QWidget &dialog, const std::string &name) {
    QImage image(dialog.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(dialog.palette().color(dialog.backgroundRole()));
    dialog.render(&image);
    TTempFolder folder;
    const std::string path = folder.File(name + ".png");
    if (!image.save(QString::fromStdString(path)))
        return false;
    if (const char *keep = std::getenv("KV_UI_SNAPSHOTS"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / (name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    return true;
}
