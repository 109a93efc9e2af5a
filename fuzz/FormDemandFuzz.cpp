// The demand monitor's window over its settings document: any bytes load into the window or are
// refused with EDemandDocumentError, the window keeping what it had; loaded settings start the
// monitoring (without live values here), run the timer, draw the window and save a document
// that loads again.
#include "energy/demand/DemandDocument.h"
#include "energy/demand/FormDemand.h"
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace Demand;
    static TFormDemand *form = [] {
        auto *f = new TFormDemand;
        f->resize(640, 400);
        return f;
    }();
    form->LoadSettingsFromStream(nullptr);
    const std::string before = form->SaveSettingsToStream();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        form->LoadSettingsFromStream(&bytes, true);
    } catch (const EDemandDocumentError &) {
        FUZZ_CHECK(form->SaveSettingsToStream() == before);
        return 0;
    }
    form->StartMonitoring();
    for (int i = 0; i < 3; ++i)
        form->Timer1Timer();
    form->UpdateDemandView();
    form->grab();
    const std::string written = form->SaveSettingsToStream();
    ReadDemandDocument(written, {});
    return 0;
}
