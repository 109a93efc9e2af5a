// The panel's menu files: any bytes give a tree and a popup, or an empty menu with an error
// that names the file; entries always carry a command for their window.
#include "fuzz/FuzzInput.h"
#include "panel/menu/MenuFile.h"
#include "platform/system/CodePage.h"

namespace {

void Check(const std::vector<TMenuNode> &nodes) {
    for (const TMenuNode &node : nodes) {
        if (node.IsGroup)
            Check(node.Children);
        else
            FUZZ_CHECK(MenuEntryCommand(node.Item.m_nWindow).starts_with("ShowFile"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const TMenuTree tree = ReadMenuTree(text, "fuzz.kvmn", "/panel/", size % 2 == 1);
    FUZZ_CHECK(tree.Error.empty() || tree.Error.starts_with("fuzz.kvmn: "));
    FUZZ_CHECK(tree.Complete || tree.Nodes.empty());
    if (tree.Font)
        FUZZ_CHECK(Utf8ToUtf16(tree.Font->FaceName).size() <= TMenuLogFont::MaxFaceName); // UTF-16 units
    Check(tree.Nodes);
    const TMenuPopupTree popup = ReadMenuPopup(text, "fuzz.kvmn");
    FUZZ_CHECK(!popup.Names.empty() && popup.Names[0].empty());
    return 0;
}
