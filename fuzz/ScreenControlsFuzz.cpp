// The live controls and hosts of a screen document (.kda): every object read through the
// archive is laid out, drawn as a static image and given its live window on a parent widget.
// A damaged document raises EScreenFormat.
#include "fuzz/FuzzInput.h"
#include "fuzz/ScreenObjects.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "web/viewer/controls/ControlClasses.h"

#include <QWidget>

namespace {

std::string DocumentPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    RegisterControlClasses();
    DocumentPath = FuzzFilePath("controls.kda");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    WriteFuzzFile(DocumentPath, data, size);
    const std::vector<std::unique_ptr<CData>> objects = ReadScreenObjects(DocumentPath);
    TBitmap bitmap(160, 120);
    QWidget parent;
    parent.resize(160, 120);
    int id = 1000;
    for (const std::unique_ptr<CData> &object : objects) {
        object->RecalcGeometry();
        object->Draw(bitmap.Canvas(), 0);
        id = object->AssignControlId(id);
        object->CreateControlWindow(&parent, 0, 0, false);
    }
    return 0;
}
