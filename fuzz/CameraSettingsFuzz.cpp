// The camera settings document from any bytes: it is read or refused, and a refusal leaves the
// settings as they were.
#include "fuzz/FuzzInput.h"
#include "web/viewer/camera/protocol/CameraSettings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    TCameraSettings settings;
    settings.CanonCameras[0] = "kept";
    const TCameraSettings before = settings;
    std::string error;
    if (!ReadCameraSettingsText(bytes, settings, error) && !(settings == before))
        std::abort();
    return 0;
}
