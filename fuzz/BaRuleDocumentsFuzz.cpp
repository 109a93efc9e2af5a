// The BA server's rule tables and the sheets they are exchanged through: the first byte picks
// the mode and the reader (a rule document, or a .xls/.xlsx workbook); any bytes give a grid or
// a refusal, and a document that was read writes one that reads back the same.
#include "building/viewer/editors/RuleDocument.h"
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int which = input.Byte();
    const TRuleMode mode = TRuleMode(which % 3);
    const std::string bytes(input.Rest());
    TRuleGrid grid(mode);
    try {
        if ((which / 3) % 2 == 0) {
            LoadRuleDocument(grid, bytes);
            const std::string written = SaveRuleDocument(grid);
            TRuleGrid again(mode);
            LoadRuleDocument(again, written);
            FUZZ_CHECK(SaveRuleDocument(again) == written);
        } else {
            const std::string path = (std::filesystem::temp_directory_path() / "kv-fuzz-rules-").string() +
                                     std::to_string(getpid()) + ((which / 6) % 2 ? ".xls" : ".xlsx");
            std::ofstream(path, std::ios::binary) << bytes;
            // Gone whether the sheet reads or is refused.
            struct TRemoveAfter {
                const std::string &Path;
                ~TRemoveAfter() { std::remove(Path.c_str()); }
            } removeAfter{path};
            ImportRuleSheet(path, grid);
        }
    } catch (const ERuleDocument &) {
    }
    return 0;
}
