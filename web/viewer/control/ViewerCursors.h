// The viewer's mouse cursors 0 to 15: the start-up defaults (0 the arrow, the others the
// pictures of the cursor resources), and custom cursors loaded from picture files.
#pragma once

#include <QCursor>

#include <string>

inline constexpr int ViewerCursorCount = 16;

// The default cursor of number no (0 to 15).
QCursor DefaultViewerCursor(int no);
// The cursor resource number that cursor no starts with (0 for the arrow).
int ViewerCursorResource(int no);
// A cursor from a picture file (.cur, .ani, .ico, .png, .bmp, ...); false when it cannot be read.
// An animated cursor shows the picture of its first step.
// A .cur file's hot spot comes from its directory entry, other pictures point with their
// top-left corner.
bool LoadViewerCursor(const std::string &path, QCursor &out);
// The hot spot of the first image of a .cur file's bytes; false when they are not one.
bool CursorFileHotSpot(const std::string &bytes, int &x, int &y);
