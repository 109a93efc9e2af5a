// The viewer's cursor files: any bytes load as a picture cursor or are refused, and a .cur
// directory's hot spot always lands on the picture.
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
#include "web/viewer/control/ViewerCursors.h"

#include <QPixmap>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Pictures larger than this say nothing more about the reader and only slow the run.
    if (size > 1 << 16)
        return 0;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    int x = -1, y = -1;
    if (CursorFileHotSpot(bytes, x, y))
        FUZZ_CHECK(x >= 0 && x <= 0xFFFF && y >= 0 && y <= 0xFFFF);
    static const std::string path = FuzzFilePath("cursor.cur");
    WriteFuzzFile(path, data, size);
    QCursor cursor;
    if (LoadViewerCursor(path, cursor)) {
        const QPixmap picture = cursor.pixmap();
        const QPoint spot = cursor.hotSpot();
        FUZZ_CHECK(spot.x() >= 0 && spot.y() >= 0 && spot.x() < picture.width() && spot.y() < picture.height());
    }
    return 0;
}
