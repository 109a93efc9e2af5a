// The web message control's definition: any bytes give a definition with a bounded tag name,
// bounded lines and entries, or a refusal naming its line; a value then selects at most one entry.
#include "fuzz/FuzzInput.h"
#include "web/notice/MessageDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const double value = input.Double();
    const std::string_view bytes = input.Rest();
    size_t position = 0;
    while (position < bytes.size()) {
        const size_t before = position;
        FUZZ_CHECK(ReadTextLine(bytes, position).size() <= MaxDefinitionLineBytes);
        FUZZ_CHECK(position > before);
    }
    try {
        const TMessageDefinition definition = ReadMessageDefinition(bytes);
        FUZZ_CHECK(definition.TagNameAnsi.size() <= MaxTagNameBytes);
        FUZZ_CHECK(definition.Entries.size() <= static_cast<size_t>(MaxMessageEntries));
        if (const TMessageEntry *entry = definition.Match(value))
            FUZZ_CHECK(entry->HasValue && entry->Value == value);
        for (const TMessageEntry &entry : definition.Entries)
            FUZZ_CHECK((entry.LitColor & ~0xFFFFFF) == 0);
    } catch (const EMessageDefinitionError &e) {
        FUZZ_CHECK(std::string_view(e.what()).starts_with("line "));
    }
    return 0;
}
