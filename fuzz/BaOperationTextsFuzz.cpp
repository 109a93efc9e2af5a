// The BA viewer's texts from schedules, interlock rules and hosts: the first byte picks the
// reader (the Shift_JIS field splitter, an operation text, a unit action text, a target list
// with an ID mask). Any bytes load; what a dialog wrote reads back and is written the same.
#include "building/viewer/operation/FieldSplitter.h"
#include "building/viewer/operation/IdList.h"
#include "building/viewer/operation/IdMask.h"
#include "building/viewer/operation/OperationPanel.h"
#include "building/viewer/operation/PointSelectionDialog.h"
#include "building/viewer/operation/UnitInterlockDialog.h"
#include "fuzz/FuzzInput.h"
#include "platform/system/CodePage.h"
#include "platform/ui/Application.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TApplication::Ensure();
    TFuzzInput input(data, size);
    const int which = input.Byte() % 4;
    const std::string bytes(input.Rest());
    if (which == 0) {
        // Fields never overlap and never run past the text; the end marker always comes.
        int pos = 1, fields = 0;
        size_t total = 0;
        while (pos != FieldSplitterEnd) {
            const int before = pos;
            total += NextAnsiField(bytes, pos, ';').size();
            FUZZ_CHECK(pos == FieldSplitterEnd || pos > before);
            FUZZ_CHECK(++fields <= int(bytes.size()) + 1);
        }
        FUZZ_CHECK(total <= bytes.size());
    } else if (which == 1) {
        const std::string text = IsValidUtf8(bytes) ? bytes : AnsiToUtf8(bytes);
        TFormConfigSub panel;
        panel.LoadFromText(text, nullptr);
        const std::string written = panel.SaveToText();
        TFormConfigSub again;
        again.LoadFromText(written, nullptr);
        FUZZ_CHECK(again.SaveToText() == written);
    } else if (which == 2) {
        TUnitInterlockDialog dialog;
        dialog.LoadFromText(AnsiToUtf8(bytes));
        const std::string written = dialog.SaveToText();
        TUnitInterlockDialog again;
        again.LoadFromText(written);
        FUZZ_CHECK(again.SaveToText() == written);
    } else {
        const size_t cut = bytes.find('\n');
        const std::string mask = bytes.substr(0, std::min(cut, size_t(64)));
        for (const std::string &id : SplitIdList(cut == std::string::npos ? bytes : bytes.substr(cut + 1)))
            MatchesIdMask(mask, id);
    }
    return 0;
}
