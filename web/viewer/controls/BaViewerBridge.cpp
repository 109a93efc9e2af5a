/*
 * Locates the BA viewer library through its registered class id, loads it on first need and
 * forwards the screens' draw, dirty, click and command calls to its exports. One process-wide
 * TBridge holds the load state, the bound exports, the connection handle, the redraw flag and the
 * connect callback. Each forwarding call goes through BindBaViewer first, then tests its own
 * export pointer, converts its texts and passes the shared handle. AskConnection is the one place
 * here that fetches a handle, and it starts the binding as soon as it gets one.
 */
#include "web/viewer/controls/BaViewerBridge.h"

#include "platform/com/ComRegistration.h"
#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/NumberedCallbacks.h"

namespace BaBridge {

namespace {

constexpr const char *BaViewerClassId = "{509FE03D-7242-48A7-B04A-03F96B1BBAF2}";

using TDrawPoint = int32_t (*)(intptr_t, void *, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                               int32_t *, uint8_t *);
using TDrawPoint2 = int32_t (*)(intptr_t, void *, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                                int32_t *, uint8_t *, int32_t *);
using TDrawScaledPoint = int32_t (*)(intptr_t, void *, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                                     int32_t *, uint8_t *, double, double, int32_t, int32_t, int32_t);
using TDrawScaledPoint2 = int32_t (*)(intptr_t, void *, int32_t, int32_t, int32_t, int32_t, const char *,
                                      const char *, int32_t *, uint8_t *, double, double, int32_t, int32_t, int32_t,
                                      int32_t *);
using TPointIsDirty = int32_t (*)(intptr_t, const char *, uint8_t *);
using TPointClick = void (*)(intptr_t, const char *, void *, uint8_t *, int32_t);
using TDoBaCmd = void (*)(intptr_t, void *, const char *, const char *);

// State leaves NotTried once and then stays. Loaded tells only that the library opened: an export
// pointer can still be null, so each caller tests the one it needs.
struct TBridge {
    enum { NotTried, Failed, Loaded } State = NotTried;
    TDynamicLibrary Library;
    TDrawPoint DrawPoint = nullptr;
    TDrawPoint2 DrawPoint2 = nullptr;
    TDrawScaledPoint DrawScaledPoint = nullptr;
    TDrawScaledPoint2 DrawScaledPoint2 = nullptr;
    TPointIsDirty PointIsDirty = nullptr;
    TPointClick PointClick = nullptr;
    TDoBaCmd DoBaCmd = nullptr;
    int32_t Handle = 0;
    int32_t Redraw = 0;
    int32_t Callback = 0, CallbackContext = 0;
};

// The static is built on the first call, so nothing depends on the order in which globals are
// initialised.
TBridge &Bridge() {
    static TBridge bridge;
    return bridge;
}

} // namespace

std::string LibraryText(const std::string &utf8) {
    std::string ansi = Utf8ToAnsi(utf8);
    // The limit counts bytes after the conversion, so it applies to the code page form and not to
    // the length of the UTF-8 text.
    if (ansi.size() > 1023)
        ansi.resize(1023);
    return ansi;
}

int BindBaViewer() {
    TBridge &b = Bridge();
    // Both outcomes are remembered. This makes the call cheap enough to stand at the head of each
    // draw, and a failed lookup is not repeated for every point.
    if (b.State != TBridge::NotTried)
        return b.State == TBridge::Loaded ? 1 : 0;
    std::string path;
    if (!TryModuleOfClassId(BaViewerClassId, path) || path.empty() || !b.Library.Load(path)) {
        b.State = TBridge::Failed;
        return 0;
    }
    b.DrawPoint = b.Library.Bind<TDrawPoint>("DrawPoint");
    b.DrawPoint2 = b.Library.Bind<TDrawPoint2>("DrawPoint2");
    b.DrawScaledPoint = b.Library.Bind<TDrawScaledPoint>("DrawScaledPoint");
    b.DrawScaledPoint2 = b.Library.Bind<TDrawScaledPoint2>("DrawScaledPoint2");
    b.PointIsDirty = b.Library.Bind<TPointIsDirty>("PointIsDirty");
    b.PointClick = b.Library.Bind<TPointClick>("PointClick");
    b.DoBaCmd = b.Library.Bind<TDoBaCmd>("DoBaCmd");
    // Set after the exports are bound, so a state of Loaded means the pointers have their final
    // values.
    b.State = TBridge::Loaded;
    return 1;
}

int32_t &ConnectionHandle() {
    return Bridge().Handle;
}

// Only stores the pair. The callback runs later, in AskConnection, and a handle that is already
// set stays in use.
void SetConnectCallback(int32_t number, int32_t context) {
    Bridge().Callback = number;
    Bridge().CallbackContext = context;
}

int32_t AskConnection() {
    TBridge &b = Bridge();
    // A callback that answers 0 leaves the handle at 0, so the next call asks again. A handle
    // other than 0 is kept and the callback is not called for it.
    if (b.Handle == 0 && b.Callback != 0) {
        b.Handle = CallNumberedCallback(b.Callback, b.CallbackContext);
        if (b.Handle != 0)
            BindBaViewer();
    }
    return b.Handle;
}

int32_t &RedrawFlag() {
    return Bridge().Redraw;
}

int DrawPoint(QPainter &dc, const QRect &rect, const std::string &text1, const std::string &text2,
              int32_t outBounds[4], uint8_t *pointDesc) {
    TBridge &b = Bridge();
    if (!BindBaViewer() || !b.DrawPoint)
        return -1;
    std::string a = LibraryText(text1), c = LibraryText(text2);
    // The second form takes one more argument, the address of the shared redraw flag, and is
    // preferred when present. QRect's right and bottom are the last pixels inside: left 10 with
    // width 100 passes 109, not 110.
    if (b.DrawPoint2)
        return b.DrawPoint2(b.Handle, &dc, rect.left(), rect.top(), rect.right(), rect.bottom(), a.c_str(), c.c_str(),
                            outBounds, pointDesc, &b.Redraw);
    return b.DrawPoint(b.Handle, &dc, rect.left(), rect.top(), rect.right(), rect.bottom(), a.c_str(), c.c_str(),
                       outBounds, pointDesc);
}

int DrawScaledPoint(QPainter &dc, const QRect &rect, const std::string &text1, const std::string &text2,
                    int32_t outBounds[4], uint8_t *pointDesc, double scaleX, double scaleY, int32_t mode, int32_t a,
                    int32_t b2) {
    TBridge &b = Bridge();
    if (!BindBaViewer() || !b.DrawScaledPoint)
        return -1;
    std::string t1 = LibraryText(text1), t2 = LibraryText(text2);
    // Same choice as in DrawPoint: the longer export also receives the redraw flag.
    if (b.DrawScaledPoint2)
        return b.DrawScaledPoint2(b.Handle, &dc, rect.left(), rect.top(), rect.right(), rect.bottom(), t1.c_str(),
                                  t2.c_str(), outBounds, pointDesc, scaleX, scaleY, mode, a, b2, &b.Redraw);
    return b.DrawScaledPoint(b.Handle, &dc, rect.left(), rect.top(), rect.right(), rect.bottom(), t1.c_str(),
                             t2.c_str(), outBounds, pointDesc, scaleX, scaleY, mode, a, b2);
}

int PointIsDirty(const std::string &name, uint8_t *record) {
    TBridge &b = Bridge();
    if (!BindBaViewer() || !b.PointIsDirty)
        return -1;
    // The temporary string lives until the end of the full expression, so its pointer is valid
    // during the call but not after it.
    return b.PointIsDirty(b.Handle, LibraryText(name).c_str(), record);
}

int PointClick(const std::string &name, QWidget *window, uint8_t *record, int32_t flags) {
    TBridge &b = Bridge();
    if (!BindBaViewer() || !b.PointClick)
        return -1;
    b.PointClick(b.Handle, LibraryText(name).c_str(), window, record, flags);
    // The export returns nothing, so 1 means only that the click was handed over.
    return 1;
}

void DoCommand(QWidget *window, const std::string &command, const std::string &argument) {
    TBridge &b = Bridge();
    if (!BindBaViewer() || !b.DoBaCmd)
        return;
    b.DoBaCmd(b.Handle, window, LibraryText(command).c_str(), LibraryText(argument).c_str());
}

} // namespace BaBridge
