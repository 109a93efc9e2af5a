// The cell HTML reader: any fragment reads into a rich string whose runs lie inside its text, and
// that rich string writes back as HTML. Input: an option byte (1 sizes in twips, 2 CSS output),
// then the fragment in UTF-8.
#include "fuzz/FuzzInput.h"
#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/html/RichStringHtml.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t options = input.Byte();
    const std::u16string html = Utf8ToUtf16(input.Rest());
    try {
        TRichString s = RichStringFromHtml(html, TZvFont::InitDefault(), nullptr, (options & 1) != 0);
        int last = -1;
        for (const TRTFRun &r : s.Runs) {
            if (r.FirstChar <= last || r.FirstChar >= s.Length())
                std::abort();
            last = r.FirstChar;
        }
        THtmlWriteOptions o;
        o.Style = (options & 2) ? hsCss : hsFontTags;
        RichStringToHtml(s, nullptr, TZvFont::InitDefault(), o);
    } catch (const Exception &) {
    }
    return 0;
}
