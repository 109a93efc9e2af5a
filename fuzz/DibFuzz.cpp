// The BMP reader: a file's bytes into the bitmap record (packed and run-length rows, OS/2
// headers, bit-field masks) and into the strip bitmap; a damaged file raises its error.
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
#include "shared/services/imaging/BigBitmap.h"
#include "shared/services/imaging/DIBUtils.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    try {
        TMemoryStream stream(bytes);
        TSepDIB dib;
        LoadDIBFromStream(dib, stream);
        CreateDIBPalette(dib);
    } catch (const EDIBUtilsError &) {
    } catch (const EStreamError &) {
    }
    try {
        TMemoryStream stream(std::move(bytes));
        TBigBitmap bitmap;
        bitmap.LoadFromStream(stream);
        TMemoryStream saved;
        bitmap.SaveToStream(saved);
    } catch (const EDIBUtilsError &) {
    } catch (const EStreamError &) {
    } catch (const EBigBitmapError &) {
    }
    return 0;
}
