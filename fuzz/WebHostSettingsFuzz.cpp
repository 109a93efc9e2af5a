// The web host's settings document (.kvw): any text is read as settings, refused as another
// document, or refused as no XML; what the reader takes is what the problem check calls a
// settings document.
#include "fuzz/FuzzInput.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/DomException.h"
#include "shared/services/xml/XMLParser.h"
#include "web/server/frontend/WebHostSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TPasswordProtector protector(FuzzFilePath("web.key"));
    const std::string text(reinterpret_cast<const char *>(data), size);
    TWebHostSettings settings = TWebHostSettings::Defaults();
    std::vector<std::string> problems;
    bool read = false;
    try {
        read = ReadSettingsText(text, settings, protector, &problems);
    } catch (const EXMLError &) {
    } catch (const EDomException &) {
    }
    FUZZ_CHECK(read == SettingsTextProblem(text).empty());
    if (read)
        BuildSettingsText(settings, protector);
    return 0;
}
