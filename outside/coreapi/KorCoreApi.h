// The flat interface of the core API stand-in, libKorCoreApi.so, as the suite's controls call it
// (C linkage, default C calling convention, 32-bit integers, ANSI texts in the CP932 code page).
//
// Where the tag table lives (chosen at ConnectNet):
//   - KORVANE_TAGSERVER set to a Unix socket path: shared mode; the library is a client of the
//     KvTagServer program listening there, and every process connected to it sees the same tags.
//   - otherwise embedded mode: the table lives in this process, loaded from the tag-definition
//     CSV named by KORVANE_TAGFILE, else "KorCoreApi.csv" in the library's own folder. Its
//     simulated tags run on a thread of the library.
// ConnectNet and DisconnectNet count: the connection (and, embedded, the table) lives while the
// count is above zero. Every other call needs a connection and otherwise fails as for an
// unknown tag. Diagnostics (a malformed tag file, a server that cannot be reached) go to stderr.
//
// Tag ids are 1..GetTagCount() in the order of the tag file; names compare ignoring ASCII case.
// Value type codes: 0 double, 4 one byte, 5 text (16 ANSI bytes in a record), 8 text by pointer.
//
// Deliveries (KvAsyncSelect, KvRegisterAlarm) come from a thread of the library. After
// KvRemoveAsync or KvRemoveAlarm returns, that callback is not called again. A new subscription
// first delivers the current value of each known tag; later deliveries carry changed values
// only, several changes of one tag between two deliveries coalescing to the latest.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KV_CORE_API __attribute__((visibility("default")))

// The 32-byte value record of KvRead and KvRead_LS.
typedef struct TCoreTagValue {
    int32_t id;
    int32_t reserved1;
    unsigned char value[16]; // double, one byte (type 4), 16 ANSI bytes (type 5), char* (type 8)
    unsigned char type;
    unsigned char reserved2[7];
} TCoreTagValue;

// Change entries: int32 index into the subscribed id list, then an 8-byte double; bit 31 of the
// index set marks a text entry, followed by 16 ANSI bytes (any mode but 6) or, in mode 6, by an
// int16 length n (text bytes with the terminating NUL) and the n bytes.
typedef void (*TKvAsyncCallback)(void *context, int32_t value, int32_t count, const void *entries);
// Alarm events: a tag of kind "alarm" going from 0 to nonzero, or KvRaiseAlarm.
typedef void (*TKvAlarmCallback)(void *context, void *context2, int32_t tagId, double value);
// KvRead_LS: called before KvRead_LS returns, with the records filled and text tags as type 8
// with a pointer that stays valid until this thread's next KvRead_LS; answer 0.
typedef int32_t (*TKvReadCallback)(void *context, int32_t status, int32_t value, int32_t count, TCoreTagValue *records);

// 1 when connected (embedded table loaded, or tag server reached), else 0.
KV_CORE_API int32_t ConnectNet(void);
KV_CORE_API void DisconnectNet(void);

// Tag picker: a dialog listing the tags in a GUI program; elsewhere the scripted answer of
// KORVANE_TAGSEL_ANSWER (names separated by '|'; unset or empty = cancelled). Several names come
// back separated by CR LF. Answers nonzero when a choice was written into the buffer.
KV_CORE_API int32_t TagSel2(char *buffer65537);
// Single choice into a buffer of 256 bytes, otherwise as TagSel2.
KV_CORE_API int32_t TagSelect(char *buffer256);
// Expression builder: the GUI dialog edits the expression in the buffer (tag names insert as
// "[name]"); headless it takes KORVANE_EXPBUILDER_ANSWER (unset or empty = cancelled).
KV_CORE_API int32_t ExpBuilder(char *buffer65537, const char *text2, const char *text3);

// Writes each name's id (-1 unknown) at out + i*outStride + idOffset and, when typeOffset is not
// -1, its type code byte at out + i*outStride + typeOffset. Answers the number of known names.
KV_CORE_API int32_t KvGetTagIDS2(int32_t count, const char *names, int32_t nameStride, int32_t nameOffset, void *out,
                                 int32_t outStride, int32_t idOffset, int32_t typeOffset, int32_t last);
// The same over records whose name field holds a pointer to a pointer to the name.
KV_CORE_API int32_t KvGetTagIDS(int32_t count, void *records, int32_t recordSize, int32_t namePos, int32_t idPos,
                                int32_t typePos, int32_t last);

// Fills value and type of every record with a known id; others stay untouched. Answers the
// number filled.
KV_CORE_API int32_t KvRead(int32_t zero, const char *node, int32_t count, TCoreTagValue *records);
// Without a connection nothing is read and the callback is not called.
KV_CORE_API int32_t KvRead_LS(int32_t zero, const char *node, int32_t count, TCoreTagValue *records,
                              TKvReadCallback callback, void *context, int32_t value);

// count values of size/count bytes each: 8 = double, 1 = byte, 16 with type 5 = ANSI text.
// Answers 0 when written. All or nothing: an unknown id or a value the tag cannot take writes
// nothing and answers -1.
KV_CORE_API int32_t KvWrite(int32_t user, const char *node, int32_t type, int32_t count, int32_t size,
                            const int32_t *ids, const void *values);
// Per tag in id order: a double, or for a text tag an int16 n and n ANSI bytes ending in NUL.
// Answers as KvWrite.
KV_CORE_API int32_t KvWrite_LS(int32_t user, const char *node, int32_t type, int32_t count, int32_t size,
                               const int32_t *ids, const void *data);

// Subscription id (positive), or -1 when no id is known. Ids of -1 are skipped.
KV_CORE_API int32_t KvAsyncSelect(int32_t zero, const char *node, int32_t mode, TKvAsyncCallback callback,
                                  void *context, int32_t value, int32_t count, const int32_t *ids);
KV_CORE_API int32_t KvRemoveAsync(int32_t subscription);

KV_CORE_API int32_t KvRegisterAlarm(int32_t zero, TKvAlarmCallback callback, void *context, void *context2,
                                    int32_t last);
KV_CORE_API int32_t KvRemoveAlarm(int32_t registration);
// Announces an alarm event on the tag to every alarm registration; 0 for an unknown id.
KV_CORE_API int32_t KvRaiseAlarm(int32_t tagId);
// The stand-in keeps no history: there is no trend recorder to register with; answers -1.
KV_CORE_API int32_t KvRegisterTrendData(void);

KV_CORE_API int32_t GetTagCount(void);
// Copies the ANSI name of the tag at index (0-based; its id is index + 1) into the buffer,
// NUL-terminated and cut to fit; answers its full length, or -1 for a bad index.
KV_CORE_API int32_t GetTagName(int32_t index, char *buffer, int32_t size);

// Length-prefixed texts: int32 length, the bytes, a NUL. Free with KvFreePStr.
KV_CORE_API void *KvPszToPStr(const char *psz);
// A NUL-terminated copy of a length-prefixed text. Free with KvFreeData.
KV_CORE_API char *KvPstrToPsz(const void *pstr);
KV_CORE_API void KvFreePStr(void *pstr);
KV_CORE_API void KvFreeData(void *data);

#ifdef __cplusplus
}
#endif
