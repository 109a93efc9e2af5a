// Test support for the screen model: a memory stream, stand-in classes of the shape tree (so
// that class codes and geometry can be tested before the shapes exist) and archive helpers.
#pragma once

#include "web/viewer/model/CData.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenStream.h"

#include <cstring>
#include <memory>
#include <string>

class TMemoryStream : public CScreenStream {
public:
    explicit TMemoryStream(std::string bytes = {}) : FBytes(std::move(bytes)) {}
    size_t Read(void *buffer, size_t count) override {
        const size_t n = std::min(count, FBytes.size() - FPos);
        std::memcpy(buffer, FBytes.data() + FPos, n);
        FPos += n;
        return n;
    }
    void Write(const void *buffer, size_t count) override { FBytes.append(static_cast<const char *>(buffer), count); }
    const std::string &Bytes() const { return FBytes; }

private:
    std::string FBytes;
    size_t FPos = 0;
};

// A figure whose geometry is recomputed as the picture base does it, and which draws its corner
// polygon in black for the pixel hit tests.
class TTestShape : public CData {
public:
    static const CRuntimeClass classTTestShape;
    const CRuntimeClass *GetRuntimeClass() const override { return &classTTestShape; }
    void RecalcGeometry() override;
    void DrawForHitTest(TCanvas &dc, int x, int y, int flags) override;
};

// Stand-ins named as the shape tree's classes: CPicture, CCircle, CBow, CFan, CPolygon,
// CPolyLine, CPolySplinegon, CPolySpline, CBox, CChar, CKvCtl.
const CRuntimeClass *StandInClass(const char *name);
std::unique_ptr<CData> MakeStandIn(const char *name);

// Writes one object's body at version v and answers the bytes.
std::string StoreObject(CData &object, int version);
// Reads an object of class T from bytes at version v.
template <class T> std::unique_ptr<T> LoadObject(const std::string &bytes, int version) {
    TMemoryStream stream(bytes);
    CScreenArchive ar(stream, CScreenArchive::load);
    ar.SetObjectSchema(version);
    auto object = std::make_unique<T>();
    object->Serialize(ar);
    return object;
}
