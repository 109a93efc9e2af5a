// JPEG frames of the camera views, decoded with libjpeg-turbo into a 32-bit image that the
// view can draw directly.
#pragma once

#include <QImage>

#include <cstddef>
#include <string>

// The frame as an opaque 32-bit image of its own width and height; a null image when the
// header or the data cannot be decoded, with the reason in error when given.
QImage DecodeJpegFrame(const unsigned char *bytes, size_t length, std::string *error = nullptr);
