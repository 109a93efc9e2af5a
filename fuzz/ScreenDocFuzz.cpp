// The screen document loader (.kda): the 2070-byte header, the plain or compressed body and its
// objects read through the archive; every object read is laid out and drawn. A damaged document
// raises EScreenFormat.
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "web/viewer/model/CData.h"
#include "web/viewer/model/CompressedFile.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/shapes/ShapeClasses.h"

#include <cstring>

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
    std::vector<std::unique_ptr<CData>> objects;
    try {
        CompressedFile file;
        file.Open(DocumentPath, CPlainFile::modeRead);
        CScreenArchive ar(file, CScreenArchive::load);
        std::string header(CompressedFile::HeaderSize, '\0');
        ar.Read(header.data(), header.size());
        std::int32_t version;
        std::memcpy(&version, header.data(), 4);
        ar.SetObjectSchema(version);
        for (std::int32_t n = ar.ReadInt32(); n > 0; --n)
            if (std::unique_ptr<CObject> object = ar.ReadObject(&CData::classCData))
                objects.emplace_back(static_cast<CData *>(object.release()));
    } catch (const EScreenFormat &) {
    }
    TBitmap bitmap(160, 120);
    for (const std::unique_ptr<CData> &object : objects) {
        object->FinishLoad();
        object->RecalcGeometry();
        object->Draw(bitmap.Canvas(), 0);
    }
    return 0;
}
