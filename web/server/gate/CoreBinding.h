// The web server's binding of the core API ("KorCoreApi.DLL") and of the alarm-log column names
// of "KvCommon.DLL": bound once per process on first use, never retried; every wrapper answers a
// fixed failure value when the binding is not usable, so the server runs on without live data.
#pragma once

#include <cstdint>
#include <string>

// (context, value, count, entries): the value is the one handed to CoreAsyncSelect.
using TCoreValueRoutine = void (*)(void *context, int32_t value, int32_t count, const void *entries);
using TCoreAlarmRoutine = void (*)(void *context, void *context2, int32_t tagId, double value);

// True when the seven core functions are present; the alarm-log column names may be missing.
bool CoreBindingUsable();
// What the binding lacks and what that costs, empty when everything is there.
const std::string &CoreBindingGaps();
// Nonzero when connected; 0 when not usable.
int CoreConnectNet();
void CoreDisconnectNet();
// Records of recordSize bytes; at namePos a pointer to a holder whose first word points to the
// name; the id (int32, -1 unknown) and the type byte are written at idPos and typePos.
int CoreGetTagIds(int count, void *records, int recordSize, int namePos, int idPos, int typePos);
// Handle >= 0, else -1. Mode 4 delivers texts as 16 bytes, mode 6 with a 16-bit length.
int CoreAsyncSelect(int mode, TCoreValueRoutine routine, void *context, int32_t value, int count, const int32_t *ids);
void CoreRemoveAsync(int handle);
// 0 when written, else nonzero (-1 when not usable).
int CoreWrite(int count, int size, const int32_t *ids, const void *values);
int CoreWriteLs(int count, int size, const int32_t *ids, const void *values);
// Handle >= 0, else -1 (also when the export is missing).
int CoreRegisterAlarm(TCoreAlarmRoutine routine, void *context);
void CoreRemoveAlarm(int handle);
// Name of alarm-log column index (0 to 12) into a 32-byte buffer; empty when not available.
void CommonGetAlarmLogInfo(int index, char *text32);
