// The flat exports of libKorCoreApi.so over the process-wide connection: argument checks, the
// record and entry layouts of the interface, and nothing thrown across the boundary.
#include "outside/coreapi/KorCoreApi.h"

#include "outside/coreapi/Connection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns raw caller memory into typed calls on the current session and lays the answers back out at
// the strides and offsets the caller gave. The tag calls need a successful ConnectNet first; each
// takes a shared pointer to the session and runs its session work inside Guard. Both reads go
// through ReadRecords and PutValue. Both writes decode their whole input into a list before
// handing it to Write, so a malformed item ends the call before the session is asked to change
// anything. The only state kept here is the per-thread texts behind KvRead_LS. The length-prefixed
// text helpers at the end work on malloc memory and need no connection.
constexpr int32_t NameSlot = 256;

// Stops at the first NUL or after limit bytes, whichever comes first, so a fixed-width field
// filled to its last byte needs no terminator.
std::string BoundedText(const char *text, size_t limit) {
    return std::string(text, strnlen(text, limit));
}

// The type of failure is taken from the body, so the body must return a value. Output the body
// wrote before an exception stays written; only the answer changes.
template <class F> auto Guard(F body, decltype(body()) failure) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// With textByPointer the record points into the last element of texts, so the caller must have
// reserved enough room beforehand and must keep texts alive as long as the record is used.
void PutValue(TCoreTagValue &record, const TStoredTagValue &value, bool textByPointer, std::vector<std::string> &texts) {
    // Clearing all 16 bytes pads short values with zeros: the text "RUN" leaves 3 letters and 13
    // NULs. A text of 16 bytes or more fills the field and has no terminator.
    std::memset(record.value, 0, sizeof record.value);
    switch (value.Type) {
    case TTagType::Double:
        std::memcpy(record.value, &value.Number, sizeof value.Number);
        record.type = CoreTypeDouble;
        break;
    case TTagType::Byte:
        record.value[0] = static_cast<unsigned char>(value.Number);
        record.type = CoreTypeByte;
        break;
    case TTagType::Text:
        if (textByPointer) {
            texts.push_back(value.Text);
            const char *p = texts.back().c_str();
            std::memcpy(record.value, &p, sizeof p);
            record.type = CoreTypeTextPointer;
        } else {
            std::memcpy(record.value, value.Text.data(), std::min(value.Text.size(), sizeof record.value));
            record.type = CoreTypeText;
        }
        break;
    }
}

// -1 without a connection.
int32_t ReadRecords(int32_t count, TCoreTagValue *records, bool textByPointer, std::vector<std::string> &texts) {
    std::shared_ptr<TCoreSession> session = CurrentSession();
    if (!session)
        return -1;
    // Tested after the session, so an empty request answers 0 with a connection and -1 without
    // one; KvRead_LS depends on that difference.
    if (count <= 0 || !records)
        return 0;
    std::vector<int32_t> ids(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        ids[static_cast<size_t>(i)] = records[i].id;
    std::vector<std::optional<TStoredTagValue>> values;
    if (!session->Read(ids, values))
        return 0;
    // Short strings usually keep their characters inside the string object, so a growing vector
    // would move them and leave earlier records pointing at old memory. Each record adds at most
    // one text, and both callers pass an empty vector, so count slots are enough.
    texts.reserve(static_cast<size_t>(count)); // the pointers handed out must stay put
    int32_t filled = 0;
    for (int32_t i = 0; i < count; ++i)
        if (const auto &v = values[static_cast<size_t>(i)]) {
            PutValue(records[i], *v, textByPointer, texts);
            ++filled;
        }
    return filled;
}

// Answers 1 or 0; KvWrite and KvWrite_LS turn that into the 0 and -1 of the interface.
int32_t Write(const std::vector<std::pair<int32_t, TStoredTagValue>> &items) {
    std::shared_ptr<TCoreSession> session = CurrentSession();
    return session && !items.empty() && session->Write(items) ? 1 : 0;
}

} // namespace

extern "C" {

int32_t ConnectNet(void) {
    return Guard([] { return OpenConnection() ? 1 : 0; }, 0);
}

void DisconnectNet(void) {
    // The comma expression gives the body an int to return, since Guard cannot take a void one.
    Guard([] { return (CloseConnection(), 0); }, 0);
}

int32_t KvGetTagIDS2(int32_t count, const char *names, int32_t nameStride, int32_t nameOffset, void *out,
                     int32_t outStride, int32_t idOffset, int32_t typeOffset, int32_t) {
    return Guard(
        [&]() -> int32_t {
            if (count <= 0 || !names || !out)
                return 0;
            std::shared_ptr<TCoreSession> session = CurrentSession();
            // A name may run to the end of its own stride: stride 100 with offset 20 allows 80
            // bytes. When the stride does not reach past the offset it gives no usable bound, and
            // NameSlot is used instead.
            size_t limit = nameStride > nameOffset ? static_cast<size_t>(nameStride - nameOffset) : NameSlot;
            int32_t known = 0;
            for (int32_t i = 0; i < count; ++i) {
                // The index is widened before multiplying, because 70000 names at a stride of
                // 40000 already pass the 32-bit range.
                const char *name = names + static_cast<ptrdiff_t>(i) * nameStride + nameOffset;
                // Without a session each id is still written, as -1, so the caller does not read
                // stale ids from its output.
                int32_t id = session ? session->Catalog().FindId(BoundedText(name, limit)) : -1;
                unsigned char *slot = static_cast<unsigned char *>(out) + static_cast<ptrdiff_t>(i) * outStride;
                // Copied bytewise because the caller's offsets need not be aligned for an int32.
                std::memcpy(slot + idOffset, &id, sizeof id);
                if (id > 0) {
                    ++known;
                    if (typeOffset != -1)
                        slot[typeOffset] = CoreTypeCode(session->Catalog().Entry(id).Type);
                }
            }
            return known;
        },
        0);
}

int32_t KvGetTagIDS(int32_t count, void *records, int32_t recordSize, int32_t namePos, int32_t idPos, int32_t typePos,
                    int32_t) {
    return Guard(
        [&]() -> int32_t {
            if (count <= 0 || !records)
                return 0;
            std::shared_ptr<TCoreSession> session = CurrentSession();
            int32_t known = 0;
            for (int32_t i = 0; i < count; ++i) {
                unsigned char *record = static_cast<unsigned char *>(records) + static_cast<ptrdiff_t>(i) * recordSize;
                const char *const *holder;
                // The field is followed through two pointers: its bytes give holder, and holder
                // points to the name's address. A null at either step makes the id -1.
                std::memcpy(&holder, record + namePos, sizeof holder);
                const char *name = holder ? *holder : nullptr;
                int32_t id = session && name ? session->Catalog().FindId(BoundedText(name, 65536)) : -1;
                std::memcpy(record + idPos, &id, sizeof id);
                if (id > 0) {
                    ++known;
                    if (typePos != -1)
                        record[typePos] = CoreTypeCode(session->Catalog().Entry(id).Type);
                }
            }
            return known;
        },
        0);
}

int32_t KvRead(int32_t, const char *, int32_t count, TCoreTagValue *records) {
    return Guard(
        [&] {
            std::vector<std::string> texts;
            // A missing connection (-1) becomes 0 here, the same answer as when no tag was known.
            // The texts vector stays empty, since texts are copied into the records.
            return std::max(ReadRecords(count, records, false, texts), 0);
        },
        0);
}

int32_t KvRead_LS(int32_t, const char *, int32_t count, TCoreTagValue *records, TKvReadCallback callback, void *context,
                  int32_t value) {
    // The texts stay valid until this thread's next KvRead_LS, so a caller may also read the
    // records after the call returns.
    static thread_local std::vector<std::string> texts;
    // The answer is -1 for an exception as well as for a missing connection, and neither reaches
    // the callback.
    int32_t filled = Guard(
        [&] {
            texts.clear();
            return ReadRecords(count, records, true, texts);
        },
        -1);
    if (filled < 0)
        return 0; // no connection: no read, no callback
    // Also called when filled is 0, for instance after a failed session read; the records then
    // still hold what the caller put there.
    if (callback && count > 0 && records)
        callback(context, 0, value, count, records);
    return filled;
}

int32_t KvWrite(int32_t, const char *, int32_t type, int32_t count, int32_t size, const int32_t *ids,
                const void *values) {
    // 0 when written, -1 when nothing was, as the server's own library answers.
    return Guard(
        [&]() -> int32_t {
            // The count test must come before the remainder, which would otherwise divide by zero.
            // Size covers all values together: 3 values in 24 bytes make 8 bytes each.
            if (count <= 0 || size <= 0 || !ids || !values || size % count != 0)
                return 0;
            int32_t each = size / count;
            const unsigned char *p = static_cast<const unsigned char *>(values);
            std::vector<std::pair<int32_t, TStoredTagValue>> items;
            for (int32_t i = 0; i < count; ++i, p += each) {
                // The width decides the decoding, and type is consulted only for 16-byte values.
                // Another width rejects the whole call.
                if (each == 8) {
                    double number;
                    std::memcpy(&number, p, sizeof number);
                    items.emplace_back(ids[i], TStoredTagValue::FromNumber(number));
                } else if (each == 1) {
                    items.emplace_back(ids[i], TStoredTagValue{TTagType::Byte, static_cast<double>(*p), {}});
                } else if (each == 16 && type == CoreTypeText) {
                    items.emplace_back(ids[i], TStoredTagValue::FromText(BoundedText(reinterpret_cast<const char *>(p), 16)));
                } else {
                    return 0;
                }
            }
            return Write(items);
        },
               0) != 0
               ? 0
               : -1;
}

int32_t KvWrite_LS(int32_t, const char *, int32_t, int32_t count, int32_t size, const int32_t *ids, const void *data) {
    // 0 when written, -1 when nothing was, as the server's own library answers.
    return Guard(
        [&]() -> int32_t {
            std::shared_ptr<TCoreSession> session = CurrentSession();
            if (!session || count <= 0 || size <= 0 || !ids || !data)
                return 0;
            const unsigned char *p = static_cast<const unsigned char *>(data);
            const unsigned char *end = p + size;
            std::vector<std::pair<int32_t, TStoredTagValue>> items;
            for (int32_t i = 0; i < count; ++i) {
                // The layout of each item follows the tag's type: an unknown id cannot be stepped over.
                if (!session->Catalog().Known(ids[i]))
                    return 0;
                // Only text tags have the length-prefixed form, so a byte tag also takes an 8-byte
                // double here. A number followed by the text "AB" uses 8 + 2 + 3 = 13 bytes, the 3
                // counting the NUL.
                if (session->Catalog().Entry(ids[i]).Type != TTagType::Text) {
                    if (end - p < 8)
                        return 0;
                    double number;
                    std::memcpy(&number, p, sizeof number);
                    p += 8;
                    items.emplace_back(ids[i], TStoredTagValue::FromNumber(number));
                } else {
                    int16_t n;
                    if (end - p < 2)
                        return 0;
                    std::memcpy(&n, p, sizeof n);
                    p += 2;
                    // The length includes the NUL, so 1 is the smallest valid value and means an
                    // empty text. Comparing with the bytes left rejects a length that runs past
                    // size before anything is read.
                    if (n < 1 || end - p < n)
                        return 0;
                    items.emplace_back(ids[i], TStoredTagValue::FromText(BoundedText(reinterpret_cast<const char *>(p),
                                                                               static_cast<size_t>(n))));
                    p += n;
                }
            }
            return Write(items);
        },
               0) != 0
               ? 0
               : -1;
}

int32_t KvAsyncSelect(int32_t, const char *, int32_t mode, TKvAsyncCallback callback, void *context, int32_t value,
                      int32_t count, const int32_t *ids) {
    return Guard(
        [&]() -> int32_t {
            std::shared_ptr<TCoreSession> session = CurrentSession();
            if (!session || !callback || count <= 0 || !ids)
                return -1;
            return session->Subscribe(callback, context, value, mode,
                                      std::span<const int32_t>(ids, static_cast<size_t>(count)));
        },
        -1);
}

int32_t KvRemoveAsync(int32_t subscription) {
    return Guard(
        [&]() -> int32_t {
            std::shared_ptr<TCoreSession> session = CurrentSession();
            // The sign test lets a caller hand back the -1 of a failed KvAsyncSelect and simply
            // get 0.
            return session && subscription > 0 && session->Unsubscribe(subscription) ? 1 : 0;
        },
        0);
}

int32_t KvRegisterAlarm(int32_t, TKvAlarmCallback callback, void *context, void *context2, int32_t) {
    return Guard(
        [&]() -> int32_t {
            std::shared_ptr<TCoreSession> session = CurrentSession();
            return session && callback ? session->RegisterAlarm(callback, context, context2) : -1;
        },
        -1);
}

int32_t KvRemoveAlarm(int32_t registration) {
    return Guard(
        [&]() -> int32_t {
            std::shared_ptr<TCoreSession> session = CurrentSession();
            return session && registration > 0 && session->RemoveAlarm(registration) ? 1 : 0;
        },
        0);
}

int32_t KvRaiseAlarm(int32_t tagId) {
    return Guard(
        [&]() -> int32_t {
            std::shared_ptr<TCoreSession> session = CurrentSession();
            return session && session->RaiseAlarm(tagId) ? 1 : 0;
        },
        0);
}

int32_t KvRegisterTrendData(void) {
    return -1;
}

int32_t GetTagCount(void) {
    return Guard(
        [] {
            std::shared_ptr<TCoreSession> session = CurrentSession();
            return session ? session->Catalog().Count() : 0;
        },
        0);
}

int32_t GetTagName(int32_t index, char *buffer, int32_t size) {
    return Guard(
        [&]() -> int32_t {
            std::shared_ptr<TCoreSession> session = CurrentSession();
            if (!session || !session->Catalog().Known(index + 1))
                return -1;
            const std::string &name = session->Catalog().Entry(index + 1).Name;
            // A null buffer or a size of 0 asks for the length only. With size 5 the name
            // "PUMP_01" is stored as "PUMP" and a NUL, and the answer is still 7, which tells the
            // caller it was cut.
            if (buffer && size > 0) {
                size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
                std::memcpy(buffer, name.data(), n);
                buffer[n] = '\0';
            }
            return static_cast<int32_t>(name.size());
        },
        -1);
}

void *KvPszToPStr(const char *psz) {
    size_t n = psz ? std::strlen(psz) : 0;
    // Keeps the length within the int32 prefix.
    if (n > 0x7FFFFFF0)
        return nullptr;
    // Prefix, bytes and NUL: "ABC" takes 4 + 3 + 1 = 8 bytes. A null psz gives a valid block of
    // length 0.
    auto *p = static_cast<unsigned char *>(std::malloc(4 + n + 1));
    if (!p)
        return nullptr;
    int32_t length = static_cast<int32_t>(n);
    std::memcpy(p, &length, 4);
    if (n)
        std::memcpy(p + 4, psz, n);
    p[4 + n] = 0;
    return p;
}

// Trusts the prefix for the number of bytes, so a NUL inside the text is copied too. A null pstr
// yields an empty string, while a negative length or a failed allocation yields null.
char *KvPstrToPsz(const void *pstr) {
    int32_t length = 0;
    if (pstr)
        std::memcpy(&length, pstr, 4);
    if (length < 0)
        return nullptr;
    auto *p = static_cast<char *>(std::malloc(static_cast<size_t>(length) + 1));
    if (!p)
        return nullptr;
    if (length)
        std::memcpy(p, static_cast<const unsigned char *>(pstr) + 4, static_cast<size_t>(length));
    p[length] = '\0';
    return p;
}

// Pairs with the malloc in KvPszToPStr, so the block is released by the allocator that made it;
// null is accepted.
void KvFreePStr(void *pstr) {
    std::free(pstr);
}

void KvFreeData(void *data) {
    std::free(data);
}

} // extern "C"
