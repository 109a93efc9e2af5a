// The viewer's screen document reader (.kda): header, picture table and root group read whole or
// refused with EScreenFormat; a document that reads is laid out and drawn.
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/controls/ControlClasses.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/ShapeClasses.h"

namespace {

std::string DocumentPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    RegisterShapeClasses();
    RegisterControlClasses();
    DocumentPath = FuzzFilePath("screen-document.kda");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    WriteFuzzFile(DocumentPath, data, size);
    try {
        TScreenDocument document = ReadScreenDocument(DocumentPath);
        TBitmap bitmap(160, 120);
        TPictureDrawArgs args;
        args.Pictures = document.Pictures.get();
        args.UpdateRect = TRect{0, 0, 160, 120};
        args.Pass = PassNormal;
        document.Root->RecalcGeometry();
        document.Root->Draw(bitmap.Canvas(), args);
    } catch (const EScreenFormat &) {
    }
    return 0;
}
