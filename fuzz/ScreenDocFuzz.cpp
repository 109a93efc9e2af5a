// The screen document loader (.kda): the 2070-byte header, the plain or compressed body and its
// objects read through the archive; every object read is laid out and drawn. A damaged document
// raises EScreenFormat.
#include "fuzz/FuzzInput.h"
#include "fuzz/ScreenObjects.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "web/viewer/model/shapes/ShapeClasses.h"

namespace {

std::string DocumentPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    RegisterShapeClasses();
    DocumentPath = FuzzFilePath("screen.kda");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    WriteFuzzFile(DocumentPath, data, size);
    const std::vector<std::unique_ptr<CData>> objects = ReadScreenObjects(DocumentPath);
    TBitmap bitmap(160, 120);
    for (const std::unique_ptr<CData> &object : objects) {
        object->FinishLoad();
        object->RecalcGeometry();
        object->Draw(bitmap.Canvas(), 0);
    }
    return 0;
}
