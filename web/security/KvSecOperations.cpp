// The login state operations of the user-security library over the process's state block and
// the service requests; failures become the exports' result values.
#include "web/security/KvSecOperations.h"

#include "platform/net/Socket.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Application.h"
#include "web/security/KvSecContext.h"
#include "web/security/KvSecLoginDialog.h"
#include "web/security/KvSecNotifyEvent.h"
#include "web/security/KvSecRecords.h"
#include "web/security/KvSecSettings.h"
#include "web/security/KvSecTransport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <unistd.h>

#include <cstring>
#include <exception>

namespace {

std::string Text(const char *text) {
    return text ? text : "";
}

// Copies at most size - 1 bytes and the NUL.
void CopyOut(char *out, size_t size, const std::string &text) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

std::string BlockText(const char *field, size_t size) {
    return std::string(field, strnlen(field, size));
}

void PostNotify(const TKvSecProcessBlock &block) {
    if (block.NotifyMessage == 0 || block.NotifyWindow == 0 || !QCoreApplication::instance())
        return;
    auto *window = reinterpret_cast<QObject *>(static_cast<uintptr_t>(block.NotifyWindow));
    QCoreApplication::postEvent(window, new TKvSecNotifyEvent(block.NotifyMessage));
}

QComboBox *Combo(void *combo) {
    return static_cast<QComboBox *>(combo);
}

void FillCombo(QComboBox *combo, const std::vector<std::string> &items) {
    for (const std::string &item : items)
        combo->addItem(QString::fromStdString(AnsiToUtf8(item)));
}

// Every export answers as with an unreachable service rather than let an exception escape.
template <class F, class R> R Guarded(R failure, F &&body) {
    try {
        return body();
    } catch (const std::exception &) {
        return failure;
    }
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

} // namespace

intptr_t GuardInitServer(const char *host, uint16_t port) {
    return Guarded<>(intptr_t{0}, [&]() -> intptr_t {
        TKvSecContext *context = TKvSecContext::Create();
        if (!context)
            return 0;
        TKvSecProcessBlock &block = context->Block();
        if (host) {
            // A host the block cannot hold whole would send the logins elsewhere.
            if (std::strlen(host) < sizeof block.WebHost) {
                CopyOut(block.WebHost, sizeof block.WebHost, host);
                block.WebPort = port;
                block.Transport = ktWebRelay;
            }
        } else {
            TKvSecSettings settings = ReadKvSecSettings();
            in_addr address{};
            if (ResolveIPv4(settings.DefaultHost, address)) {
                sockaddr_in service{};
                service.sin_family = AF_INET;
                service.sin_port = htons(static_cast<uint16_t>(settings.ServicePort));
                service.sin_addr = address;
                std::memcpy(block.ServiceAddress, &service, sizeof service);
                block.Transport = ktDirectTcp;
            }
        }
        return reinterpret_cast<intptr_t>(context);
    });
}

void GuardClose(intptr_t *handle) {
    if (!handle || !*handle)
        return;
    delete reinterpret_cast<TKvSecContext *>(*handle);
    *handle = 0;
}

void GuardSetUserList(intptr_t *handle, void *combo) {
    Guarded<>(0, [&] {
        TKvSecContext *context = KvSecResolve(handle);
        if (!context || !combo)
            return 0;
        Combo(combo)->clear();
        std::optional<std::string> reply;
        KvSecSendRequest(*context, KvSecUserListRequest(), reply);
        if (reply)
            FillCombo(Combo(combo), KvSecUserNames(*reply));
        return 0;
    });
}

void GuardSetCommentList(intptr_t *handle, int32_t kind, void *combo) {
    Guarded<>(0, [&] {
        TKvSecContext *context = KvSecResolve(handle);
        if (!context || !combo)
            return 0;
        Combo(combo)->clear();
        if (kind <= 0)
            return 0;
        std::optional<std::string> reply;
        KvSecSendRequest(*context, KvSecCommentListRequest(kind), reply);
        if (reply)
            FillCombo(Combo(combo), KvSecComments(*reply));
        return 0;
    });
}

int32_t GuardLogin(int32_t commit, intptr_t *handle, const char *user, const char *password, int32_t right1,
                   int32_t right2) {
    return Guarded<>(int32_t{0}, [&]() -> int32_t {
        TKvSecContext *context = KvSecResolve(handle);
        if (!context)
            return 0;
        TKvSecProcessBlock &block = context->Block();
        std::string name = Text(user);
        // A name the block cannot hold whole would make another user the logged-in one.
        if (name.size() >= sizeof block.UserName)
            return 0;
        std::string request;
        if (!TryKvSecLoginRequest(name, Text(password), request))
            return 0;
        std::optional<std::string> reply;
        KvSecSendRequest(*context, request, reply);
        uint8_t rights[32] = {};
        if (!reply || !KvSecLoginAccepted(*reply, rights))
            return 0;
        if (!KvSecHasRight(rights, right1, right2))
            return 0;
        if (commit == 0)
            return 1;
        std::string previous = BlockText(block.UserName, sizeof block.UserName);
        std::memset(block.UserName, 0, sizeof block.UserName);
        std::memcpy(block.UserName, name.data(), name.size());
        std::memset(block.PasswordSlot, 0, sizeof block.PasswordSlot);
        block.LoggedIn = 1;
        block.LastTick = KvSecTickCount();
        std::memcpy(block.Rights, rights, sizeof block.Rights);
        if (previous != name)
            PostNotify(block);
        return 1;
    });
}

int32_t GuardCheckUser(void * /*parent*/, intptr_t *handle, int32_t right1, int32_t right2, int32_t mode,
                       int32_t /*flag*/, const char * /*text1*/, int32_t /*integer1*/, int32_t commentKind,
                       const char *title, const char *info1, const char *info2, char *userName, char *comment) {
    if (userName)
        userName[0] = '\0';
    if (comment)
        comment[0] = '\0';
    return Guarded<>(int32_t{0}, [&]() -> int32_t {
        TKvSecContext *context = KvSecResolve(handle);
        if (!context)
            return 0;
        TKvSecProcessBlock &block = context->Block();
        if (block.Transport == ktNone)
            return 0;
        if (userName)
            CopyOut(userName, 256, BlockText(block.UserName, sizeof block.UserName));
        bool allowed = KvSecHasRight(block.Rights, right1, right2);
        if (allowed) {
            if (comment)
                comment[0] = '\0';
            if (userName)
                GuardUserName(handle, userName);
        }
        if (mode == 0)
            return allowed ? 1 : 0;
        if (mode > 4)
            mode = 3;
        else if (mode < 0)
            mode = 1;
        if (mode >= 3 && allowed)
            return 1;
        TApplication::Ensure();
        KvSecLoginDialog dialog;
        dialog.FHandle = handle;
        dialog.FRight1 = right1;
        dialog.FRight2 = right2;
        dialog.FCommit = (mode == 2 || mode == 4) ? 1 : 0;
        dialog.FFillUserList = block.HideUserList ? 0 : 1;
        dialog.FCommentKind = commentKind;
        dialog.FTitle = Text(title);
        dialog.FInfo1 = Text(info1);
        dialog.FInfo2 = Text(info2);
        if (dialog.ShowModal() != mrOk)
            return 0;
        if (userName)
            CopyOut(userName, 256, dialog.FUserChosen);
        if (comment)
            CopyOut(comment, 256, dialog.FCommentChosen);
        return 1;
    });
}

void GuardUserName(intptr_t *handle, char *out) {
    if (!out)
        return;
    out[0] = '\0';
    Guarded<>(0, [&] {
        TKvSecContext *context = KvSecResolve(handle);
        if (context && context->Block().LoggedIn)
            CopyOut(out, 64, BlockText(context->Block().UserName, sizeof context->Block().UserName));
        return 0;
    });
}

int32_t GuardSaveLog(intptr_t *handle, int32_t kind, const char *text1, int32_t number, const char *text2,
                     const char *text3, const char *text4, const char *text5, const char *text6, const char *text7,
                     const char *text8, const char *text9) {
    return Guarded<>(int32_t{-1}, [&]() -> int32_t {
        TKvSecContext *context = KvSecResolve(handle);
        if (!context)
            return -1;
        TKvSecLogEntry entry;
        entry.Kind = kind;
        entry.Text1 = Text(text1);
        entry.Number = number;
        entry.Host = HostName();
        entry.Text2 = Text(text2);
        entry.Time = Now();
        const char *rest[7] = {text3, text4, text5, text6, text7, text8, text9};
        for (int i = 0; i < 7; ++i)
            entry.Texts3To9[i] = Text(rest[i]);
        std::optional<std::string> reply;
        KvSecSendRequest(*context, KvSecLogEntryRequest(entry), reply);
        // An entry the service never received is a lost log line: the caller must hear of it.
        return reply ? 0 : -1;
    });
}

void GuardUserLive(intptr_t *handle) {
    Guarded<>(0, [&] {
        if (TKvSecContext *context = KvSecResolve(handle))
            context->Block().LastTick = KvSecTickCount();
        return 0;
    });
}

uint32_t GuardLastTick(intptr_t *handle, int32_t *loggedIn) {
    if (loggedIn)
        *loggedIn = 0;
    return Guarded<>(uint32_t{0}, [&]() -> uint32_t {
        TKvSecContext *context = KvSecResolve(handle);
        if (!context)
            return 0;
        if (loggedIn)
            *loggedIn = context->Block().LoggedIn;
        return context->Block().LastTick;
    });
}

void GuardLogout(intptr_t *handle) {
    TKvSecContext *context = KvSecContextOf(handle);
    if (!context)
        return;
    TKvSecProcessBlock &block = context->Block();
    block.LoggedIn = 0;
    std::memset(block.Rights, 0, sizeof block.Rights);
    std::memset(block.RightsReserved, 0, sizeof block.RightsReserved);
    std::memset(block.UserName, 0, sizeof block.UserName);
    std::memset(block.PasswordSlot, 0, sizeof block.PasswordSlot);
    PostNotify(block);
}

int32_t GuardOption(intptr_t *handle, int32_t option, intptr_t value) {
    TKvSecContext *context = KvSecContextOf(handle);
    if (!context)
        return 0;
    TKvSecProcessBlock &block = context->Block();
    if (static_cast<uint32_t>(option) & 0x80000000u) {
        block.NotifyMessage = static_cast<uint32_t>(option) & 0x7FFFFFFFu;
        block.NotifyWindow = static_cast<uint64_t>(value);
    } else if (option == 1000) {
        block.HideUserList = value == 0 ? 1 : 0;
    } else if (option == 1001) {
        // The password is not kept, so none is handed out: the buffer gets an empty text.
        if (value)
            reinterpret_cast<char *>(value)[0] = '\0';
    }
    return 0;
}
