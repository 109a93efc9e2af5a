// The viewer settings the BA server hands out (request 8226), an INI text from the wire: any
// bytes give the settings, each value its default when the text lacks it or spoils it.
#include "building/viewer/master/BaSettings.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const TBaSettings settings = ReadBaSettings(text);
    // A value is read from the text or is its default.
    for (const TBaTreeRoot &tree : settings.Trees)
        FUZZ_CHECK(text.find(tree.Caption) != std::string_view::npos || tree.Caption == "制御グループ" ||
                   tree.Caption == "管理グループ" || tree.Caption == "ツリー");
    return 0;
}
