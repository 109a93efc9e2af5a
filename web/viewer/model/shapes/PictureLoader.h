// The picture file loader: JPEG, GIF, BMP and PNG files through Qt's image readers, stretched
// to a given size on request. Other picture kinds (icons, metafiles, vector drawings) give none.
#pragma once

#include <QByteArray>
#include <QImage>

#include <string>

// The picture in the target size (the given width and height when fit is set and both are above
// 0, else its natural size); width and height receive the natural size. False with a message
// naming the file when it cannot be read or is no bitmap picture.
bool TryLoadPictureBitmap(const std::string &path, int &width, int &height, bool fit, QImage &out, std::string &error);
// As above on the bytes of the file at path, already read.
bool TryDecodePictureBitmap(QByteArray bytes, const std::string &path, int &width, int &height, bool fit, QImage &out,
                            std::string &error);
// As above; a null image when the file gives none.
QImage LoadPictureBitmap(const std::string &path, int &width, int &height, bool fit);
