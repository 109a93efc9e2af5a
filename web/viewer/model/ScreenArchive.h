// CScreenArchive: the object archive of screen documents. Little-endian raw numbers, archive
// strings (UTF-16 with the Unicode marker; the older 8-bit form in the system code page is read
// too), string lists and tagged objects (class name and schema on a class's first use). The
// object-schema field holds the document version that every Serialize consults.
#pragma once

#include "platform/ui/Types.h"
#include "web/viewer/model/RuntimeClass.h"
#include "web/viewer/model/ScreenStream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CScreenArchive {
public:
    enum TMode { store, load };
    static constexpr size_t BufferSize = 4096;

    CScreenArchive(CScreenStream &stream, TMode mode);
    CScreenArchive(const CScreenArchive &) = delete;
    CScreenArchive &operator=(const CScreenArchive &) = delete;
    ~CScreenArchive();

    bool IsStoring() const { return FMode == store; }
    bool IsLoading() const { return FMode == load; }

    // The document version; 0 stands for the current version and passes every gate.
    int GetObjectSchema() const { return FSchema; }
    void SetObjectSchema(int schema) { FSchema = schema; }
    // V >= n, or V = 0.
    bool VersionAtLeast(int n) const { return FSchema == 0 || FSchema >= n; }
    // 0 < V < n.
    bool VersionBelow(int n) const { return FSchema > 0 && FSchema < n; }

    void Write(const void *data, size_t count);
    // Raises EScreenFormat when the document ends before count bytes.
    void Read(void *data, size_t count);
    // Writes the buffered bytes to the stream (storing).
    void Flush();

    void WriteByte(uint8_t v) { Write(&v, 1); }
    void WriteUInt16(uint16_t v) { Write(&v, 2); }
    void WriteInt16(int16_t v) { Write(&v, 2); }
    void WriteInt32(int32_t v) { Write(&v, 4); }
    void WriteUInt32(uint32_t v) { Write(&v, 4); }
    void WriteDouble(double v) { Write(&v, 8); }
    void WritePoint(const TPoint &p);
    void WriteRect(const TRect &r);
    void WriteString(const std::string &utf8);
    void WriteStringList(const std::vector<std::string> &list);
    // The count of a list of items: 16 bits, or 0xFFFF and 32 bits.
    void WriteItemCount(uint32_t count);

    uint8_t ReadByte();
    uint16_t ReadUInt16();
    int16_t ReadInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    double ReadDouble();
    TPoint ReadPoint();
    TRect ReadRect();
    std::string ReadString();
    std::vector<std::string> ReadStringList();
    uint32_t ReadItemCount();

    // Tagged objects; none is stored as the null tag.
    void WriteObject(const CObject *object);
    // Raises EScreenFormat for an unknown class, a foreign schema or a reference outside the table.
    std::unique_ptr<CObject> ReadObject();

private:
    void WriteCount(uint32_t count);
    uint32_t ReadStringLength(bool &unicode);

    CScreenStream &FStream;
    TMode FMode;
    int FSchema = 0;
    std::vector<unsigned char> FBuffer;
    size_t FPos = 0;
    size_t FEnd = 0;
    uint32_t FNextIndex = 1; // tag 0 is the null object
    std::map<const CRuntimeClass *, uint32_t> FStoredClasses;
    std::vector<const CObject *> FStoredObjects;
    std::vector<const CRuntimeClass *> FLoadedTags; // by tag: a class, or none for an object
};
