// The command texts of screens and panels: the first byte picks the reader (even: a call of the
// hosting page's script function, odd: a panel dialog command, its argument after the first line
// feed). A page call's name and arguments are pieces of its text.
#include "fuzz/FuzzInput.h"
#include "panel/dialogs/DialogCommand.h"
#include "web/viewer/model/PageScriptCall.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const bool dialog = input.Byte() % 2 == 1;
    const std::string text(input.Rest());
    if (dialog) {
        const size_t newline = text.find('\n');
        ParseDialogCommand(text.substr(0, newline),
                           newline == std::string::npos ? std::string() : text.substr(newline + 1));
        return 0;
    }
    std::string name;
    std::vector<std::string> arguments;
    if (!ParsePageCall(text, name, arguments))
        return 0;
    FUZZ_CHECK(name.size() < text.size());
    for (const std::string &argument : arguments)
        FUZZ_CHECK(argument.size() < text.size());
    return 0;
}
