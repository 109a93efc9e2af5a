// Loading and binding of the core API library, and the helpers over it.
#include "shared/services/coreapi/KorCoreApiD.h"

#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"

#include <cstring>
#include <vector>

namespace KorCoreApiD {

// Holds the entry points of the core API library as function pointers that are null until
// LoadKorCoreApi binds them by name. CoreApiConnect loads the library on demand and records the
// outcome in CoreApiConnected, which CoreApiDisconnect consults and clears. The tag pickers hand
// UTF-8 names to the library in ANSI and convert the choice back. SplitFirstLine works on plain
// text and needs no library.
TConnectNet ConnectNet = nullptr;
TKvRaiseAlarm KvRaiseAlarm = nullptr;
TDisconnectNet DisconnectNet = nullptr;
TExpBuilder ExpBuilder = nullptr;
TTagSel2 TagSel2 = nullptr;
TKvGetTagIDS2 KvGetTagIDS2 = nullptr;
TKvRegisterTrendData KvRegisterTrendData = nullptr;
TKvAsyncSelect KvAsyncSelect = nullptr;
TKvRemoveAsync KvRemoveAsync = nullptr;
TTagSelect TagSelect = nullptr;
TKvRemoveAlarm KvRemoveAlarm = nullptr;
TKvRegisterAlarm KvRegisterAlarm = nullptr;
TKvRead KvRead = nullptr;
TKvRead_LS KvRead_LS = nullptr;
TKvWrite KvWrite = nullptr;
TKvWrite_LS KvWrite_LS = nullptr;
TKvFreeData KvFreeData = nullptr;
TGetTagCount GetTagCount = nullptr;
TGetTagName GetTagName = nullptr;
TKvPszToPStr KvPszToPStr = nullptr;
TKvPstrToPsz KvPstrToPsz = nullptr;
TKvFreePStr KvFreePStr = nullptr;

bool CoreApiConnected = false;

namespace {

constexpr size_t PickerBuffer = 65537;
constexpr size_t MaxRestCharacters = 9999;

// Never destroyed: callbacks of the library may still run while the process ends.
TDynamicLibrary &Module() {
    static auto *module = new TDynamicLibrary;
    return *module;
}

template <class F> void Bind(F &entry, const char *name) {
    entry = Module().Bind<F>(name);
}

// Byte length of the first count UTF-8 characters of text.
size_t Utf8Prefix(const std::string &text, size_t count) {
    size_t pos = 0;
    // Stepping by whole characters keeps the cut from splitting a multi-byte one: with two-byte
    // characters a count of 3 gives 6.
    for (size_t n = 0; n < count && pos < text.size(); ++n)
        DecodeUtf8(text, pos);
    return pos;
}

} // namespace

void LoadKorCoreApi() {
    // Once the library is loaded a further call changes nothing; after a failed load the pointers
    // stay null and the next call tries again.
    if (Module().Loaded())
        return;
    try {
        if (!Module().Load("KorCoreApi.DLL"))
            return;
    } catch (...) {
        return;
    }
    Bind(ConnectNet, "ConnectNet");
    Bind(KvRaiseAlarm, "KvRaiseAlarm");
    Bind(DisconnectNet, "DisconnectNet");
    Bind(ExpBuilder, "ExpBuilder");
    Bind(TagSel2, "TagSel2");
    Bind(KvGetTagIDS2, "KvGetTagIDS2");
    Bind(KvRegisterTrendData, "KvRegisterTrendData");
    Bind(KvAsyncSelect, "KvAsyncSelect");
    Bind(KvRemoveAsync, "KvRemoveAsync");
    Bind(TagSelect, "TagSelect");
    Bind(KvRemoveAlarm, "KvRemoveAlarm");
    Bind(KvRegisterAlarm, "KvRegisterAlarm");
    Bind(KvRead, "KvRead");
    Bind(KvRead_LS, "KvRead_LS");
    Bind(KvWrite, "KvWrite");
    Bind(KvWrite_LS, "KvWrite_LS");
    Bind(KvFreeData, "KvFreeData");
    Bind(GetTagCount, "GetTagCount");
    Bind(GetTagName, "GetTagName");
    Bind(KvPszToPStr, "KvPszToPStr");
    Bind(KvPstrToPsz, "KvPstrToPsz");
    Bind(KvFreePStr, "KvFreePStr");
}

bool KorCoreApiLoaded() {
    return Module().Loaded();
}

bool CoreApiConnect() {
    try {
        LoadKorCoreApi();
        if (!KorCoreApiLoaded() || !ConnectNet)
            return false;
        // ConnectNet runs on each call, also when connected already, and its latest answer
        // replaces the flag.
        CoreApiConnected = ConnectNet() != 0;
        return CoreApiConnected;
    } catch (...) {
        return false;
    }
}

void CoreApiDisconnect() {
    if (CoreApiConnected && DisconnectNet)
        DisconnectNet();
    CoreApiConnected = false;
}

bool CoreApiSelectTag(std::string &tagName) {
    if (!TagSel2)
        return false;
    std::vector<char> buffer(PickerBuffer + 1, '\0'); // one spare NUL behind the library's buffer
    std::string ansi = Utf8ToAnsi(tagName);
    // At most 65536 bytes go into the zeroed buffer, so a NUL always follows the name.
    std::memcpy(buffer.data(), ansi.data(), std::min(ansi.size(), PickerBuffer - 1));
    // On 0 the caller's name stays as it was.
    if (TagSel2(buffer.data()) == 0)
        return false;
    tagName = AnsiToUtf8(std::string(buffer.data(), strnlen(buffer.data(), PickerBuffer)));
    return true;
}

bool CoreApiPickTag(std::string &tagName) {
    CoreApiConnect();
    if (ConnectNet)
        ConnectNet();
    bool chosen = KorCoreApiLoaded() && CoreApiSelectTag(tagName);
    if (DisconnectNet)
        DisconnectNet();
    return chosen;
}

void SplitFirstLine(std::string &text, bool keep, std::string &firstLine) {
    // With keep set, both strings stay untouched.
    if (keep)
        return;
    size_t cr = text.find('\r');
    if (cr == std::string::npos) {
        firstLine = std::move(text);
        // A moved-from string has an unspecified value, so it is cleared to be surely empty.
        // Without a CR the whole text is the first line, even if it holds LFs.
        text.clear();
        return;
    }
    firstLine = text.substr(0, cr);
    // Skip the LF of a CR LF pair; a lone CR keeps the character after it.
    size_t rest = cr + 1 < text.size() && text[cr + 1] == '\n' ? cr + 2 : cr + 1;
    // rest is at most the text's size, so a CR at the very end yields an empty tail and no
    // exception.
    std::string tail = text.substr(rest);
    // The limit is in characters, not bytes: a rest of 10000 two-byte characters is cut to 19998
    // bytes.
    tail.resize(Utf8Prefix(tail, MaxRestCharacters));
    text = std::move(tail);
}

} // namespace KorCoreApiD
