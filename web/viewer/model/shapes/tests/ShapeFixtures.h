// Test support for the screen shapes: a byte stream in memory, screen documents written and
// read through the compressed document stream, the body of old documents as they stored it,
// and offscreen bitmaps to draw into.
#pragma once

#include "platform/ui/Bitmap.h"
#include "web/viewer/model/CData.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenStream.h"

#include <memory>
#include <string>
#include <vector>

class TBytesStream : public CScreenStream {
public:
    explicit TBytesStream(std::string bytes = {}) : FBytes(std::move(bytes)) {}
    size_t Read(void *buffer, size_t count) override;
    void Write(const void *buffer, size_t count) override { FBytes.append(static_cast<const char *>(buffer), count); }
    const std::string &Bytes() const { return FBytes; }

private:
    std::string FBytes;
    size_t FPos = 0;
};

// A screen document of the version with the objects as its members, through the compressed
// document stream.
void WriteDocument(const std::string &path, int32_t version, const std::vector<const CData *> &objects);
std::vector<std::unique_ptr<CData>> ReadDocument(const std::string &path);

// One object's body at the version.
std::string StoreBody(CData &object, int version);
template <class T> std::unique_ptr<T> LoadBody(const std::string &bytes, int version) {
    TBytesStream stream(bytes);
    CScreenArchive ar(stream, CScreenArchive::load);
    ar.SetObjectSchema(version);
    auto object = std::make_unique<T>();
    object->Serialize(ar);
    return object;
}

// The object base and the picture base's records as a document of version 100 to 105 stored
// them: the corners (0,0)-(160,160), no dynamics, an old touch action of the kind (none when
// kind is 0) with the target, and one line entry of the colour and the old line type.
void WriteOldPictureBody(CScreenArchive &ar, int version, int32_t lineColour, uint16_t oldLineType, uint8_t actionKind,
                         const std::string &actionTarget);

// Writes the object as a tagged object of the document version and reads it back through the
// archive's object table; bytes receives what was written.
std::unique_ptr<CData> ThroughObjectTable(const CData &object, int version, std::string *bytes = nullptr);

// Fills the whole bitmap with the colour.
void Paper(TBitmap &bitmap, TColor colour = clWhite);
// The colour at a pixel of the bitmap, 0x00BBGGRR.
TColor PixelAt(TBitmap &bitmap, int x, int y);
// Saves the bitmap as PNG under the build's test output folder so that it can be looked at.
void SaveForViewing(const TBitmap &bitmap, const std::string &name);
