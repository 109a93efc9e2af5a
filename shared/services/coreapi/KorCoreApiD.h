// The suite's binding of the SCADA server's core API library ("KorCoreApi.DLL"): loaded once at
// run time, its exports bound by name into process-wide entry points, with the connect,
// disconnect, tag-picker and line-splitting helpers the controls use. Without the library every
// entry point stays nullptr and the helpers answer false, so callers run on without live data.
//
// Unit state is one copy per process with no locking: the helpers run on the user-interface
// thread. Callbacks given to KvAsyncSelect and KvRegisterAlarm run on the library's threads.
#pragma once

#include <cstdint>
#include <string>

namespace KorCoreApiD {

// The 32-byte value record that KvRead fills (little-endian).
struct TCoreTagValue {
    int32_t Id;
    int32_t Reserved1;
    unsigned char Value[16]; // a double, the one byte of type 4, or 16 ANSI characters of type 5
    uint8_t Type;            // 4 one byte, 5 text, any other double
    unsigned char Reserved2[7];
};
static_assert(sizeof(TCoreTagValue) == 32);

constexpr uint8_t CoreTypeByte = 4;
constexpr uint8_t CoreTypeText = 5;
// Bit 31 of a change entry's index: 16 bytes of text follow (20-byte entry), else a double (12).
constexpr uint32_t ChangeEntryText = 0x80000000u;

using TAsyncCallback = void (*)(void *context, int32_t value, int32_t count, const void *entries);
using TAlarmCallback = void (*)(void *context, void *context2, int32_t tagId, double value);
using TReadCallback = int32_t (*)(void *context, int32_t status, int32_t value, int32_t count, TCoreTagValue *records);

using TConnectNet = int32_t (*)();
using TKvRaiseAlarm = int32_t (*)(int32_t tagId);
using TDisconnectNet = void (*)();
using TExpBuilder = int32_t (*)(char *buffer65537, const char *text2, const char *text3);
using TTagSel2 = int32_t (*)(char *buffer65537);
using TKvGetTagIDS2 = int32_t (*)(int32_t count, const char *names, int32_t nameStride, int32_t nameOffset, void *out,
                                  int32_t outStride, int32_t idOffset, int32_t typeOffset, int32_t last);
using TKvRegisterTrendData = int32_t (*)();
using TKvAsyncSelect = int32_t (*)(int32_t zero, const char *node, int32_t mode, TAsyncCallback callback, void *context,
                                   int32_t value, int32_t count, const int32_t *ids);
using TKvRemoveAsync = int32_t (*)(int32_t subscription);
using TTagSelect = int32_t (*)(char *buffer256);
using TKvRemoveAlarm = int32_t (*)(int32_t registration);
using TKvRegisterAlarm = int32_t (*)(int32_t zero, TAlarmCallback callback, void *context, void *context2,
                                     int32_t last);
using TKvRead = int32_t (*)(int32_t zero, const char *node, int32_t count, TCoreTagValue *records);
using TKvRead_LS = int32_t (*)(int32_t zero, const char *node, int32_t count, TCoreTagValue *records,
                               TReadCallback callback, void *context, int32_t value);
using TKvWrite = int32_t (*)(int32_t user, const char *node, int32_t type, int32_t count, int32_t size,
                             const int32_t *ids, const void *values);
using TKvWrite_LS = int32_t (*)(int32_t user, const char *node, int32_t type, int32_t count, int32_t size,
                                const int32_t *ids, const void *data);
using TKvFreeData = void (*)(void *data);
using TGetTagCount = int32_t (*)();
using TGetTagName = int32_t (*)(int32_t index, char *buffer, int32_t size);
using TKvPszToPStr = void *(*)(const char *psz);
using TKvPstrToPsz = char *(*)(const void *pstr);
using TKvFreePStr = void (*)(void *pstr);

// The 22 entry points; nullptr until LoadKorCoreApi bound them, and for any missing export.
extern TConnectNet ConnectNet;
extern TKvRaiseAlarm KvRaiseAlarm;
extern TDisconnectNet DisconnectNet;
extern TExpBuilder ExpBuilder;
extern TTagSel2 TagSel2;
extern TKvGetTagIDS2 KvGetTagIDS2;
extern TKvRegisterTrendData KvRegisterTrendData;
extern TKvAsyncSelect KvAsyncSelect;
extern TKvRemoveAsync KvRemoveAsync;
extern TTagSelect TagSelect;
extern TKvRemoveAlarm KvRemoveAlarm;
extern TKvRegisterAlarm KvRegisterAlarm;
extern TKvRead KvRead;
extern TKvRead_LS KvRead_LS;
extern TKvWrite KvWrite;
extern TKvWrite_LS KvWrite_LS;
extern TKvFreeData KvFreeData;
extern TGetTagCount GetTagCount;
extern TGetTagName GetTagName;
extern TKvPszToPStr KvPszToPStr;
extern TKvPstrToPsz KvPstrToPsz;
extern TKvFreePStr KvFreePStr;

// True after a ConnectNet that answered nonzero, false after CoreApiDisconnect.
extern bool CoreApiConnected;

// Loads the library (kept until the process ends) and binds the exports, once. When it cannot
// be loaded every entry point stays nullptr and a later call tries again.
void LoadKorCoreApi();
// The module handle is set: the library is loaded.
bool KorCoreApiLoaded();

// Loads when needed and calls ConnectNet; true when it answered nonzero.
bool CoreApiConnect();
// Calls DisconnectNet only after a successful CoreApiConnect.
void CoreApiDisconnect();
// Runs the library's tag picker on tagName (UTF-8, in and out); true when a choice replaced
// it. Several names come back separated by line breaks. Needs the library loaded.
bool CoreApiSelectTag(std::string &tagName);
// The picker as a dialog's button runs it: connected for the pick, the connection let go after.
bool CoreApiPickTag(std::string &tagName);
// Unless keep is set: takes the text before the first CR as firstLine and leaves in text at
// most 9,999 characters of what follows the CR and its LF; without a CR the whole text is the
// first line and the text is emptied.
void SplitFirstLine(std::string &text, bool keep, std::string &firstLine);

} // namespace KorCoreApiD
