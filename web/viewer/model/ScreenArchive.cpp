// Reading and writing the archive's numbers, strings and tagged objects through a 4096-byte
// buffer, so that the document stream sees whole blocks (and the header in its first read).
#include "web/viewer/model/ScreenArchive.h"

#include "platform/system/CodePage.h"
#include "web/viewer/model/ScreenError.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t NullTag = 0;
constexpr uint16_t NewClassTag = 0xFFFF;
constexpr uint16_t ClassTag = 0x8000;
constexpr uint32_t BigClassTag = 0x80000000;
// Marks the long form of a tag, so it bounds the short class form too: 0x8000 | 0x7FFF would be
// 0xFFFF, the new-class tag.
constexpr uint16_t BigObjectTag = 0x7FFF;
constexpr uint32_t MaxClassName = 64;
} // namespace

// FLoadedTags starts with an empty slot 0 for the null tag, which keeps its positions equal to the
// numbers WriteObject hands out from 1. The stream is held by reference and must outlive the
// archive.
CScreenArchive::CScreenArchive(CScreenStream &stream, TMode mode)
    : FStream(stream), FMode(mode), FBuffer(BufferSize), FLoadedTags(1, nullptr) {}

// Does not flush: whoever stores must call Flush at the end, or the last partial block never
// reaches the stream.
CScreenArchive::~CScreenArchive() = default;

void CScreenArchive::Write(const void *data, size_t count) {
    const auto *p = static_cast<const unsigned char *>(data);
    while (count > 0) {
        // A full buffer goes out when the next byte arrives, not when it fills. 5000 bytes written
        // to an empty buffer send 4096 and leave 904 waiting.
        if (FPos == BufferSize)
            Flush();
        const size_t n = std::min(count, BufferSize - FPos);
        std::memcpy(FBuffer.data() + FPos, p, n);
        FPos += n;
        p += n;
        count -= n;
    }
}

void CScreenArchive::Flush() {
    if (FMode == store && FPos > 0) {
        FStream.Write(FBuffer.data(), FPos);
        FPos = 0;
    }
}

// A value may straddle two blocks: with 4 bytes left, a double takes those, refills and takes 4
// more.
void CScreenArchive::Read(void *data, size_t count) {
    auto *p = static_cast<unsigned char *>(data);
    while (count > 0) {
        if (FPos == FEnd) {
            FPos = 0;
            FEnd = FStream.Read(FBuffer.data(), BufferSize);
            // Zero bytes mean the end here; a short block is used up first and the stream asked
            // again. The stream's own reason, if it has one, replaces the general message.
            if (FEnd == 0) {
                const std::string failure = FStream.ReadFailure();
                throw EScreenFormat(failure.empty() ? "the screen document ends early" : failure);
            }
        }
        const size_t n = std::min(count, FEnd - FPos);
        std::memcpy(p, FBuffer.data() + FPos, n);
        FPos += n;
        p += n;
        count -= n;
    }
}

uint8_t CScreenArchive::ReadByte() {
    uint8_t v;
    Read(&v, 1);
    return v;
}

// The bytes are copied as they lie, without reordering, so the number is right where the host is
// little-endian like the document.
uint16_t CScreenArchive::ReadUInt16() {
    uint16_t v;
    Read(&v, 2);
    return v;
}

int16_t CScreenArchive::ReadInt16() {
    int16_t v;
    Read(&v, 2);
    return v;
}

int32_t CScreenArchive::ReadInt32() {
    int32_t v;
    Read(&v, 4);
    return v;
}

uint32_t CScreenArchive::ReadUInt32() {
    uint32_t v;
    Read(&v, 4);
    return v;
}

double CScreenArchive::ReadDouble() {
    double v;
    Read(&v, 8);
    return v;
}

void CScreenArchive::WritePoint(const TPoint &p) {
    WriteInt32(p.X);
    WriteInt32(p.Y);
}

TPoint CScreenArchive::ReadPoint() {
    TPoint p;
    // Separate statements fix the order X, Y; as arguments of one call the two reads could run in
    // either order.
    p.X = ReadInt32();
    p.Y = ReadInt32();
    return p;
}

void CScreenArchive::WriteRect(const TRect &r) {
    WriteInt32(r.Left);
    WriteInt32(r.Top);
    WriteInt32(r.Right);
    WriteInt32(r.Bottom);
}

TRect CScreenArchive::ReadRect() {
    TRect r;
    r.Left = ReadInt32();
    r.Top = ReadInt32();
    r.Right = ReadInt32();
    r.Bottom = ReadInt32();
    return r;
}

// A length below 0xFF is one byte, below 0xFFFE a marker byte and a uint16, else 0xFF, 0xFFFF
// and a uint32.
void CScreenArchive::WriteCount(uint32_t count) {
    if (count < 0xFF) {
        WriteByte(static_cast<uint8_t>(count));
    } else if (count < 0xFFFE) {
        // Stops at 0xFFFD because 0xFFFE in this place is the Unicode marker and 0xFFFF announces
        // 32 bits. A length of 300 gives FF 2C 01.
        WriteByte(0xFF);
        WriteUInt16(static_cast<uint16_t>(count));
    } else {
        WriteByte(0xFF);
        WriteUInt16(0xFFFF);
        WriteUInt32(count);
    }
}

void CScreenArchive::WriteString(const std::string &utf8) {
    const std::u16string text = Utf8ToUtf16(utf8);
    // The marker comes out as FF FE FF, then the length in UTF-16 units, so a surrogate pair
    // counts as two. "AB" is stored as FF FE FF 02 41 00 42 00.
    WriteByte(0xFF);
    WriteUInt16(0xFFFE);
    WriteCount(static_cast<uint32_t>(text.size()));
    for (char16_t c : text)
        WriteUInt16(static_cast<uint16_t>(c));
}

// Undoes WriteCount. The Unicode marker sets the flag and sends the loop round again for the real
// length, counted in UTF-16 units with the marker and in bytes without it.
uint32_t CScreenArchive::ReadStringLength(bool &unicode) {
    unicode = false;
    for (;;) {
        const uint8_t b = ReadByte();
        if (b < 0xFF)
            return b;
        const uint16_t w = ReadUInt16();
        if (w == 0xFFFE) {
            if (unicode)
                throw EScreenFormat("bad string form in the screen document (a second Unicode marker)");
            unicode = true;
            continue;
        }
        if (w < 0xFFFE)
            return w;
        return ReadUInt32();
    }
}

std::string CScreenArchive::ReadString() {
    bool unicode;
    uint32_t length = ReadStringLength(unicode);
    if (unicode) {
        std::u16string text;
        // Read piecewise: a damaged length must end at the file's end, not in one huge allocation.
        uint16_t chunk[512];
        while (length > 0) {
            // 1200 units arrive as 512, 512 and 176.
            const uint32_t n = std::min<uint32_t>(length, 512);
            Read(chunk, n * 2);
            text.append(reinterpret_cast<const char16_t *>(chunk), n);
            length -= n;
        }
        // Converted once the text is complete, since a surrogate pair may be split between two
        // chunks.
        return Utf16ToUtf8(text);
    }
    std::string ansi;
    char chunk[1024];
    while (length > 0) {
        const uint32_t n = std::min<uint32_t>(length, sizeof chunk);
        Read(chunk, n);
        ansi.append(chunk, n);
        length -= n;
    }
    // Here too the whole text is converted at once: in a multi-byte code page a character may
    // cross a chunk border.
    return AnsiToUtf8(ansi);
}

void CScreenArchive::WriteItemCount(uint32_t count) {
    // 65535 itself needs the long form, because 0xFFFF is the marker for it.
    if (count < 0xFFFF) {
        WriteUInt16(static_cast<uint16_t>(count));
    } else {
        WriteUInt16(0xFFFF);
        WriteUInt32(count);
    }
}

uint32_t CScreenArchive::ReadItemCount() {
    const uint32_t count = ReadUInt16();
    return count == 0xFFFF ? ReadUInt32() : count;
}

void CScreenArchive::WriteStringList(const std::vector<std::string> &list) {
    WriteItemCount(static_cast<uint32_t>(list.size()));
    for (const std::string &s : list)
        WriteString(s);
}

std::vector<std::string> CScreenArchive::ReadStringList() {
    const uint32_t count = ReadItemCount();
    std::vector<std::string> list;
    // The list grows with the strings really read, without reserving by count, so a damaged count
    // ends in Read's exception.
    for (uint32_t i = 0; i < count; ++i)
        list.push_back(ReadString());
    return list;
}

// Classes and objects share one numbering that ReadObject must repeat step by step. The first
// object of the first class makes the class 1 and itself 2; a second object of that class is then
// stored with the tag 0x8001 and becomes 3.
void CScreenArchive::WriteObject(const CObject *object) {
    if (!object) {
        WriteUInt16(NullTag);
        return;
    }
    // Compared by address. The object is listed before its Serialize runs, so one that reaches
    // itself again through its members ends here instead of recursing without end.
    if (std::find(FStoredObjects.begin(), FStoredObjects.end(), object) != FStoredObjects.end())
        throw EScreenFormat("a screen object is stored twice in one document");
    const CRuntimeClass *cls = object->GetRuntimeClass();
    const auto known = FStoredClasses.find(cls);
    if (known != FStoredClasses.end()) {
        if (known->second < BigObjectTag) {
            WriteUInt16(static_cast<uint16_t>(ClassTag | known->second));
        } else {
            WriteUInt16(BigObjectTag);
            WriteUInt32(BigClassTag | known->second);
        }
    } else {
        const uint16_t length = static_cast<uint16_t>(std::strlen(cls->ClassName));
        WriteUInt16(NewClassTag);
        WriteUInt16(static_cast<uint16_t>(cls->Schema));
        WriteUInt16(length);
        Write(cls->ClassName, length);
        // The class takes its number before the object does; ReadObject pushes in the same order.
        FStoredClasses[cls] = FNextIndex++;
    }
    FStoredObjects.push_back(object);
    ++FNextIndex;
    // Serialize is not const because the same method also loads. Objects nested in this one are
    // numbered after it.
    const_cast<CObject *>(object)->Serialize(*this);
}

std::unique_ptr<CObject> CScreenArchive::ReadObject() {
    const uint16_t tag = ReadUInt16();
    const CRuntimeClass *cls = nullptr;
    if (tag == NullTag)
        return nullptr;
    if (tag == NewClassTag) {
        const uint16_t schema = ReadUInt16();
        const uint16_t length = ReadUInt16();
        // Checked before the name is allocated and read.
        if (length == 0 || length > MaxClassName)
            throw EScreenFormat("bad class name in the screen document");
        std::string name(length, '\0');
        Read(name.data(), length);
        cls = FindRuntimeClass(name);
        if (!cls || !cls->CreateObject)
            throw EScreenFormat("unknown screen object class \"" + name + "\"");
        // The schema must match exactly; an older one is refused as well as a newer one.
        if (schema != cls->Schema)
            throw EScreenFormat("screen object class \"" + name + "\" has schema " + std::to_string(schema) +
                                ", expected " + std::to_string(cls->Schema));
        FLoadedTags.push_back(cls);
    } else {
        // Brings both forms to 32 bits: 0x8001 becomes 0x80000001, while 0x7FFF fetches the full
        // value from the next four bytes. A tag without the class bit, such as 0x0002, would name
        // an object already read.
        const uint32_t full =
            tag == BigObjectTag ? ReadUInt32() : (tag & ClassTag ? BigClassTag | (tag & 0x7FFF) : tag);
        if (!(full & BigClassTag))
            throw EScreenFormat("shared object references are not used in screen documents");
        const uint32_t index = full & ~BigClassTag;
        // Slot 0 and the slots of objects hold null, so a reference to them fails like one past
        // the end.
        if (index >= FLoadedTags.size() || !FLoadedTags[index])
            throw EScreenFormat("bad class reference " + std::to_string(index) + " in the screen document");
        cls = FLoadedTags[index];
    }
    // The object's slot is taken before its body is read; otherwise nested objects would shift the
    // later class references.
    FLoadedTags.push_back(nullptr);
    std::unique_ptr<CObject> object(cls->CreateObject());
    // If the body raises, the unique_ptr frees the half-read object.
    object->Serialize(*this);
    return object;
}
