/*
 * Turns C calls from a host into calls on a connection's client master. An export looks up its
 * handle, converts the incoming strings to UTF-8, and reports a refused call through its return
 * value. A host polls PointIsDirty and compares the result with the count its last draw returned;
 * the descriptor buffer links the two calls. Returned strings are registered when allocated, and
 * FreeString consults that register. The dialog exports first refresh the master's lists if they
 * choose from them.
 */
#include "building/viewer/activex/FlatExports.h"

#include "building/viewer/activex/BaConnections.h"
#include "building/viewer/editors/CGroupSel.h"
#include "building/viewer/link/BaMessages.h"
#include "building/viewer/operation/DialogLaunchers.h"
#include "building/viewer/operation/OperationDialog.h"
#include "building/viewer/operation/PointSelectionDialog.h"
#include "building/viewer/operation/ScheduleDialog.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"

#include <QPainter>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace {

// A null pointer counts as an empty string, so hosts may leave out text arguments.
std::string Text(const char *ansi) {
    return ansi ? AnsiToUtf8(ansi) : std::string();
}

// Besides an unknown handle, this refuses a master that is still connecting or has lost its
// server; the drawing exports then return 0 without touching the painter.
TKClientMas *Connected(intptr_t handle) {
    TBaConnection *c = FindBaConnection(handle);
    return c && c->Master->State() == TKClientMas::Connected ? c->Master.get() : nullptr;
}

// Narrows a 64-bit change count to what a host can hold: negative values collapse to -1, others
// keep their low 31 bits and so stay non-negative. 0x80000005 becomes 5. Drawing and dirty checks
// both pass through here, which keeps their results comparable.
int32_t Count(int64_t count) {
    return count < 0 ? -1 : int32_t(count & 0x7FFFFFFF);
}

// Writes left, top, right, bottom with the right and bottom edges exclusive. They are summed from
// the size because QRect::right() is one less: left 10 and width 64 give 74.
void PutBounds(int32_t *out, const QRect &r) {
    if (!out)
        return;
    out[0] = r.left();
    out[1] = r.top();
    out[2] = r.left() + r.width();
    out[3] = r.top() + r.height();
}

// The strings handed out, so that FreeString frees only what this library allocated.
std::set<char *> &Handed() {
    static std::set<char *> strings;
    return strings;
}

// Copies the text in the system code page, terminator included, into a new array and registers the
// pointer. The caller owns it until it passes it to FreeString.
char *Hand(const std::string &utf8) {
    std::string ansi = Utf8ToAnsi(utf8);
    char *s = new char[ansi.size() + 1];
    std::memcpy(s, ansi.c_str(), ansi.size() + 1);
    Handed().insert(s);
    return s;
}

} // namespace

// Takes no handle: the mode is one global value, whichever connection a host works with.
void SetCalMode(int32_t mode) {
    CalendarMode = mode != 0;
}

// Reading the default host can throw, for example when the port's digits overflow an int. The
// exception must not leave a C function, so it becomes handle 0.
intptr_t ConnectHost(void *) {
    std::string host;
    int port = 3999;
    try {
        DefaultBaHost(host, port);
    } catch (const std::exception &) {
        return 0;
    }
    return AddBaConnection(TBaLink::TMode::Raw, host, port);
}

// The text goes to the master unsplit, with 80 as the port beside it; a host may pass "name:port"
// here.
intptr_t ConnectHttp(const char *host) {
    return AddBaConnection(TBaLink::TMode::Http, Text(host), 80);
}

void DisconnectHost(intptr_t handle) {
    if (!FindBaConnection(handle))
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RemoveBaConnection(handle);
}

int32_t SetViewWinNo(intptr_t handle, int32_t number) {
    TBaConnection *c = FindBaConnection(handle);
    if (!c)
        return 0;
    c->Master->ViewWinNo = number;
    return number;
}

// Returns the change count of what was drawn, or 0 when nothing could be drawn; in that case
// bounds and descriptor stay as they were.
int32_t DrawPoint2(intptr_t handle, void *dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   const char *name, const char *layout, int32_t *bounds, uint8_t *descriptor, int32_t *animating) {
    TKClientMas *master = Connected(handle);
    if (!master || !dc || !descriptor)
        return 0;
    QRect out;
    bool anim = false;
    int64_t count = master->DrawPointLayout(*static_cast<QPainter *>(dc), QRect(QPoint(left, top), QPoint(right, bottom)),
                                            Text(name), Text(layout), out, {descriptor}, anim);
    PutBounds(bounds, out);
    // The flag is raised but not cleared, so a host can pass one variable through a series of
    // draws and learn whether anything among them animates. It has to zero it beforehand.
    if (anim && animating)
        *animating = 1;
    return Count(count);
}

// For hosts that don't animate: the flag lands in a local and is dropped.
int32_t DrawPoint(intptr_t handle, void *dc, int32_t left, int32_t top, int32_t right, int32_t bottom, const char *name,
                  const char *layout, int32_t *bounds, uint8_t *descriptor) {
    int32_t animating = 0;
    return DrawPoint2(handle, dc, left, top, right, bottom, name, layout, bounds, descriptor, &animating);
}

// A preview works without a connection: the handle is then ignored and the layout is drawn with a
// null master. Without preview the rules of DrawPoint2 apply.
int32_t DrawScaledPoint2(intptr_t handle, void *dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const char *name, const char *layout, int32_t *bounds, uint8_t *descriptor, double scaleX,
                         double scaleY, int32_t preview, int32_t placement, int32_t flags, int32_t *animating) {
    TKClientMas *master = preview ? nullptr : Connected(handle);
    if ((!preview && !master) || !dc || !descriptor)
        return 0;
    QRect out;
    bool anim = false;
    int64_t count = TKClientMas::DrawScaledPointLayout(
        master, *static_cast<QPainter *>(dc), QRect(QPoint(left, top), QPoint(right, bottom)), Text(name), Text(layout),
        out, {descriptor}, scaleX, scaleY, preview != 0, placement, flags, anim);
    PutBounds(bounds, out);
    if (anim && animating)
        *animating = 1;
    return Count(count);
}

int32_t DrawScaledPoint(intptr_t handle, void *dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const char *name, const char *layout, int32_t *bounds, uint8_t *descriptor, double scaleX,
                        double scaleY, int32_t preview, int32_t placement, int32_t flags) {
    int32_t animating = 0;
    return DrawScaledPoint2(handle, dc, left, top, right, bottom, name, layout, bounds, descriptor, scaleX, scaleY,
                            preview, placement, flags, &animating);
}

// Works on a master that is not connected yet, unlike the drawing exports, and this call is what
// gets the connection going. A host therefore polls first and draws once there is something to
// draw. -1 also stands for an unknown handle or a null descriptor.
int32_t PointIsDirty(intptr_t handle, const char *name, uint8_t *descriptor) {
    TBaConnection *c = FindBaConnection(handle);
    if (!c || !descriptor)
        return -1;
    return Count(c->Master->GetChangeCount(Text(name), {descriptor}));
}

void PointClick(intptr_t handle, const char *name, void *owner, uint8_t *descriptor, int32_t) {
    TBaConnection *c = FindBaConnection(handle);
    if (c && descriptor)
        c->Master->ShowPointMenu(Text(name), static_cast<QWidget *>(owner), {descriptor});
}

void DoBaCmd(intptr_t handle, void *owner, const char *command, const char *argument) {
    TBaConnection *c = FindBaConnection(handle);
    if (!c)
        return;
    // A command may be the first use of a connection, before any poll has started its master.
    if (!c->Master->Started())
        c->Master->Start(false);
    c->System->DoCommand(static_cast<QWidget *>(owner), Text(command), Text(argument));
}

// Returns -1 for done and 0 for refused or failed. A handle that names no connection is no error
// here: a temporary master for the default server carries out the operation and is destroyed on
// return.
int16_t DoOperation(int32_t, intptr_t handle, const char *text1, const char *text2, const char *text3) {
    TBaConnection *c = FindBaConnection(handle);
    std::unique_ptr<TKClientMas> temporary;
    TKClientMas *master = c ? c->Master.get() : nullptr;
    try {
        if (!master) {
            std::string host;
            int port = 3999;
            DefaultBaHost(host, port);
            temporary = std::make_unique<TKClientMas>(TBaLink::TMode::Raw, host, port);
            master = temporary.get();
        }
        // The same right as an operation from the point's menu; refused sends nothing.
        return master->DirectOperation(Text(text1), Text(text2), Text(text3)) ? -1 : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

namespace {

// The connection's master with its lists fetched anew; null for no connection or a failed fetch
// (which is shown).
TKClientMas *Refreshed(intptr_t handle) {
    // The master is returned even though its lists may be empty; null is kept for the two
    // failures, on which the dialogs return 0.
    TBaConnection *c = FindBaConnection(handle);
    if (!c)
        return nullptr;
    try {
        c->Master->Refresh(false);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "", MB_OK | MB_ICONERROR);
        return nullptr;
    }
    return c->Master.get();
}

// Both minutes and text are read as start values and written back on result 1 alone; any other
// result leaves them as they were. On success *text is replaced by a library string, while the
// string passed in remains the caller's to release.
int32_t ScheduleDialog(void *owner, const char *caption, int32_t *minutes, char **text,
                       const std::vector<std::string> *stateNames, const std::string &run, const std::string &stop) {
    int time = minutes ? *minutes : 0;
    std::string setting = text && *text ? Text(*text) : std::string();
    TFormTime dialog(static_cast<QWidget *>(owner));
    const int result = dialog.Execute(Text(caption), time, setting, stateNames, run, stop);
    if (result == 1) {
        if (minutes)
            *minutes = time;
        if (text)
            *text = Hand(setting);
    }
    return result;
}

} // namespace

int16_t ShowPointDialog(void *owner, intptr_t handle, const char *caption, const char *selection, char **result) {
    TKClientMas *master = Refreshed(handle);
    if (!master)
        return 0;
    std::string chosen;
    TPointSelDialog dialog(static_cast<QWidget *>(owner));
    if (!dialog.Execute(true, Text(caption), master->ControlGroups, master->GetPointList(), chosen, Text(selection)))
        return 0;
    if (result)
        *result = Hand(chosen);
    return -1;
}

int16_t ShowCGroupDialog(void *owner, intptr_t handle, const char *caption, const char *selection, char **result) {
    // Without a place for the answer there is no point in asking: a null result skips the fetch
    // and the dialog.
    TKClientMas *master = result ? Refreshed(handle) : nullptr;
    if (!master)
        return 0;
    TCGroupSelDialog dialog(static_cast<QWidget *>(owner));
    std::string chosen;
    if (!dialog.Execute(Text(caption), Text(selection), master->ControlGroups, chosen))
        return 0;
    *result = Hand(chosen);
    return -1;
}

// Needs no connection, since the text is edited without any point or group lists.
int16_t ShowOpeDialog(void *owner, intptr_t, const char *caption, const char *text, char **result) {
    std::string edited;
    TDialogOpe dialog(static_cast<QWidget *>(owner));
    if (!dialog.Execute(Text(caption), Text(text), nullptr, nullptr, nullptr, edited))
        return 0;
    if (result)
        *result = Hand(edited);
    return -1;
}

int16_t ShowManuDialog(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    return 0;
}

int32_t ShowScheDialog(void *owner, const char *caption, int32_t *minutes, char **text) {
    return ScheduleDialog(owner, caption, minutes, text, nullptr, "", "");
}

// Like ShowScheDialog, but with state names and run and stop captions taken from the connection
// for the given groups. An unknown handle falls back to the plain dialog.
int32_t ShowScheDialog2(void *owner, intptr_t handle, const char *caption, const char *, const char *groups,
                        int32_t *minutes, char **text) {
    TBaConnection *c = FindBaConnection(handle);
    if (!c)
        return ScheduleDialog(owner, caption, minutes, text, nullptr, "", "");
    TKClientMas &m = *c->Master;
    // A failed fetch doesn't stop the dialog: the choices are then built from what the master
    // already holds.
    try {
        m.Refresh(false);
        m.ApplyPointStates(m.RequestCode(BaCode::PointStates));
    } catch (const std::exception &) {
    }
    // Held in a local because the dialog receives a pointer to its StateNames.
    TOperationChoices choices = ScheduleChoices(m, Text(groups));
    return ScheduleDialog(owner, caption, minutes, text, &choices.StateNames, choices.RunCaption, choices.StopCaption);
}

void FreeString(char *text) {
    // erase returns 1 for a registered pointer and removes it, so null, a foreign pointer or a
    // second call for the same string frees nothing.
    if (Handed().erase(text))
        delete[] text;
}
