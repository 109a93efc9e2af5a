// libRecordEditor.so: the flat entry points of the record editor. Booleans are 16-bit, 0xFFFF
// for true; texts are zero-terminated UTF-16; reply buffers are freed by the procedure handed
// out with them. A window handle is the host's QWidget (or null), the owner of the library's
// windows during the call.
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "reporthelpers/recordeditor/DialogPrint.h"
#include "reporthelpers/recordeditor/FormMain.h"
#include "reporthelpers/recordeditor/WebRequest.h"

#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace recordeditor;

namespace {

constexpr int True16 = 0xFFFF;
constexpr const char *SettingUnreadable = "設定ファイルが正しく読み込めませんでした";
// The operator panel's argument buffer holds 1024 UTF-16 units.
constexpr size_t ArgsCapacity = 1024;

void FreeWebFuncBuffer(void *data) {
    std::free(data);
}

std::string Text(const char16_t *text) {
    return text ? Utf16ToUtf8(text) : std::string();
}

// Copies text into a caller's buffer of capacity units, cut to fit, terminated.
void PutText(char16_t *out, const std::string &text, size_t capacity) {
    if (!out || capacity == 0)
        return;
    std::u16string units = Utf8ToUtf16(text);
    if (units.size() >= capacity)
        units.resize(capacity - 1);
    std::memcpy(out, units.c_str(), (units.size() + 1) * sizeof(char16_t));
}

// The setting's bytes and what they say; false, with the error box shown, when they do not read.
bool ReadSetting(const void *setting, std::int32_t size, std::string &bytes, TRepSetting &rep) {
    bytes = setting && size > 0 ? std::string(static_cast<const char *>(setting), size_t(size)) : std::string();
    std::string cause;
    if (ParseRepSetting(bytes, rep, cause))
        return true;
    EditorError(std::string(SettingUnreadable) + "\r\n" + cause);
    return false;
}

// A setting refused before any editing is said on stderr too, in one line, so that a host without
// a window of its own (scripts/edit-records) can tell the refusal from an edit and end with 1.
void RefuseSetting(const std::string &text) {
    std::string line = text;
    for (size_t at; (at = line.find("\r\n")) != std::string::npos;)
        line.replace(at, 2, ": ");
    std::fprintf(stderr, "RecordEditor: %s\n", line.c_str());
    std::fflush(stderr);
    EditorError(text);
}

QWidget *Owner(void *app) {
    return static_cast<QWidget *>(app);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void DoEdit(void *app, const char16_t *settingFile) {
    try {
        TApplication::Ensure();
        std::string path = Text(settingFile);
        if (!path.empty() && path.front() == '"')
            path = path.size() >= 2 ? path.substr(1, path.size() - 2) : std::string();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            const auto absolute = std::filesystem::absolute(path, ec);
            if (!ec)
                path = absolute.string();
        }
        if (!std::filesystem::is_regular_file(path, ec)) {
            RefuseSetting(path + "\r\n設定ファイルが見つかりません");
            return;
        }
        TRepSetting rep;
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        std::string cause = "the file cannot be read";
        if (!file || !ParseRepSetting(bytes.str(), rep, cause)) {
            RefuseSetting(path + "\r\n" + SettingUnreadable + "\r\n" + cause);
            return;
        }
        TFormMain form(Owner(app));
        form.fstrRepFile = path;
        form.DoEdit(rep, true);
    } catch (const std::exception &e) {
        RefuseSetting(e.what());
    }
}

extern "C" __attribute__((visibility("default"))) int ShowDialogEdit(void *app, const void *setting, std::int32_t size,
                                                                     PEditFunc editNotify, PPrintFunc printNotify,
                                                                     void *pThis, const char16_t *reportArg) {
    try {
        TApplication::Ensure();
        TRepSetting rep;
        std::string bytes;
        if (!ReadSetting(setting, size, bytes, rep))
            return 0;
        TFormMain form(Owner(app));
        form.fEdit.fsrRepFile = bytes;
        form.fpRepPath = Text(reportArg);
        form.fEdit.fbInWeb = true;
        form.fEdit.fEditNotify = editNotify;
        form.fPrintNotify = printNotify;
        form.fEdit.fpClass = pThis;
        // False also when the user check refused the editor: the host then knows no edit ran.
        return form.DoEdit(rep, true) ? True16 : 0;
    } catch (const std::exception &e) {
        EditorError(e.what());
        return 0;
    }
}

extern "C" __attribute__((visibility("default"))) int
ShowDialogPrint(void *app, const void *setting, std::int32_t size, double *outDate, char16_t *args, char16_t *outExt) {
    try {
        TApplication::Ensure();
        TRepSetting rep;
        std::string bytes;
        if (!ReadSetting(setting, size, bytes, rep))
            return 0;
        std::string arguments = Text(args), ext;
        TDateTime date = outDate ? *outDate : 0;
        if (!DialogPrint(rep, arguments, ext, date, Now(), Owner(app)))
            return 0;
        if (outDate)
            *outDate = date;
        PutText(args, arguments, ArgsCapacity);
        PutText(outExt, ext, 5);
        return True16;
    } catch (const std::exception &e) {
        EditorError(e.what());
        return 0;
    }
}

extern "C" __attribute__((visibility("default"))) int WebFunc(const void *request, std::int32_t size, void **outBuf,
                                                              std::int32_t *outBytes, void (**outFree)(void *)) {
    if (outFree)
        *outFree = &FreeWebFuncBuffer;
    if (!request || size < 0)
        return 0;
    try {
        std::u16string reply;
        bool hasReply = false;
        const bool done = WebRequest(std::string(static_cast<const char *>(request), size_t(size)), reply, hasReply);
        if (hasReply && outBuf && outBytes) {
            const size_t bytes = (reply.size() + 1) * 2;
            auto *buffer = static_cast<char16_t *>(std::malloc(bytes));
            if (!buffer)
                return 0;
            std::memcpy(buffer, reply.c_str(), bytes);
            *outBuf = buffer;
            *outBytes = std::int32_t(bytes);
        }
        return done ? True16 : 0;
    } catch (...) {
        return 0;
    }
}
