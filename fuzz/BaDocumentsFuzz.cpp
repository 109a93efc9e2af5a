// The BA viewer's documents from the server: the first byte picks the reader (control groups,
// a group tree, the settings text, an icon stream); any bytes give a model or a refusal, and a
// document that was read writes one that reads back the same.
#include "building/viewer/model/BaCodec.h"
#include "building/viewer/model/GroupDocuments.h"
#include "building/viewer/model/MemIniFile2.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int which = input.Byte() % 4;
    const std::string bytes(input.Rest());
    try {
        if (which == 0) {
            std::vector<std::unique_ptr<TCGroup1>> groups;
            LoadControlGroups(groups, bytes);
            std::string written = SaveControlGroups(groups);
            std::vector<std::unique_ptr<TCGroup1>> again;
            LoadControlGroups(again, written);
            FUZZ_CHECK(groups.empty() || SaveControlGroups(again) == written);
        } else if (which == 1) {
            TMGroupManager root;
            LoadManagementGroups(root, bytes);
            std::string written = SaveManagementGroups(root);
            TMGroupManager again;
            LoadManagementGroups(again, written);
            FUZZ_CHECK(SaveManagementGroups(again) == written);
        } else if (which == 2) {
            TMemIniFile2 ini(bytes);
            for (const std::string &section : ini.ReadSections())
                for (const std::string &key : ini.ReadSection(section))
                    ini.ReadInteger(section, key, 0);
        } else {
            TBaImageList kinds = BuildKindIcons(bytes);
            FUZZ_CHECK(kinds.Images.size() == 200);
            BuildIconLists(bytes, 24);
        }
    } catch (const EBaDocument &) {
    } catch (const EBaFormat &) {
    }
    return 0;
}
