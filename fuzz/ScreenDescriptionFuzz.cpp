// The screen writer's description reader: every text builds a document or is refused with
// EScreenDescription; a document built is written and read back.
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/shapes/ShapeClasses.h"
#include "web/viewer/writer/ScreenDescription.h"

namespace {

std::string DocumentPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    RegisterShapeClasses();
    DocumentPath = FuzzFilePath("described.kda");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    try {
        TScreenDocument document = BuildScreenDocument(std::string(reinterpret_cast<const char *>(data), size));
        WriteScreenDocument(DocumentPath, document);
        ReadScreenDocument(DocumentPath);
    } catch (const EScreenDescription &) {
    } catch (const EScreenFormat &) {
    }
    return 0;
}
