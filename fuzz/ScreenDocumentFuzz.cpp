// The viewer's screen document reader (.kda): header, picture table and root group read whole or
// refused with EScreenFormat; a document that reads is laid out. (Drawing its texts would let
// the font database's caches, which grow with every new face a document names, pass for leaks.)
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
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
        document.Root->RecalcGeometry();
    } catch (const EScreenFormat &) {
    }
    return 0;
}
