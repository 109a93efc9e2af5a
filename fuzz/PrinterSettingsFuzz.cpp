// The stored printer settings: the first byte picks the form (even: the binary component
// stream, odd: its text form); the rest is the stored bytes. Any bytes give a component or a
// refusal; a component read back from its own binary form is the same (and so is a device mode
// read from its own bytes), and the printer settings, the print preview and the grid preview
// take whatever it holds.
#include "fuzz/FuzzInput.h"
#include "platform/print/DevMode.h"
#include "platform/ui/Application.h"
#include "shared/remote/print/ComponentStream.h"
#include "shared/remote/print/plDBGridPrev.h"
#include "shared/remote/print/plSetPrinter.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const bool text = input.Byte() % 2 == 1;
    const std::string bytes(input.Rest());
    // A device mode held in the settings reads back as it is written.
    TDevMode mode, modeAgain;
    if (TDevMode::TryFromBytes(bytes, mode))
        FUZZ_CHECK(TDevMode::TryFromBytes(mode.ToBytes(), modeAgain) && modeAgain == mode);
    TStreamedComponent component;
    if (text ? !TryTextToComponent(bytes, component) : !TryReadComponent(bytes, component))
        return 0;
    const std::string written = WriteComponent(component);
    TStreamedComponent again;
    FUZZ_CHECK(TryReadComponent(written, again) && WriteComponent(again) == written);
    TplSetPrinter printer;
    printer.ReadState(component);
    LoadSetPrinterFromStream(printer, written);
    TCustomplPrev preview;
    preview.ReadState(component);
    TplDBGridPrev gridPreview;
    gridPreview.ReadState(component);
    return 0;
}
