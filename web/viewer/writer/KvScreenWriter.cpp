// KvScreenWriter: writes the screen document (.kda) of a screen description.
// Usage: KvScreenWriter DESCRIPTION OUTPUT.kda
#include "platform/system/UncaughtError.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/writer/ScreenDescription.h"

#include "platform/system/CommandLine.h"
#include "platform/system/DocumentError.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char *const Usage = "usage: KvScreenWriter DESCRIPTION OUTPUT.kda\n"
                          "  Writes the screen document OUTPUT.kda of the screen description DESCRIPTION.\n"
                          "  -h, --help  print this text\n";

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvScreenWriter");
    std::vector<std::string> operands;
    TCommandLine line("KvScreenWriter", Usage);
    line.Operands(operands);
    // A code of 0 or more ends the program with that code; a negative one means the operands are
    // to be used.
    if (int code = line.Parse(argc, argv); code >= 0)
        return code;
    // Tested before operands[2] is read, which exists only with three or more operands.
    if (operands.size() > 2)
        return line.Refuse("unexpected argument \"" + operands[2] + "\"");
    if (operands.size() < 2)
        return line.Refuse(operands.empty() ? "no DESCRIPTION and OUTPUT.kda given" : "no OUTPUT.kda given");
    const std::string &description = operands[0];
    std::error_code code;
    std::ifstream in(description, std::ios::binary);
    // The stream alone is not enough, since on Linux a directory can be opened too. The overload
    // with an error code answers false for a missing path and does not throw.
    if (!std::filesystem::is_regular_file(description, code) || !in)
        return line.Fail(DocumentOpenError(description, "a screen description", ""));
    std::stringstream text;
    // An empty file leaves text empty, and BuildScreenDocument then reports the missing screen
    // line.
    text << in.rdbuf();
    try {
        // The document is built completely before the output is touched, so a mistake in the
        // description leaves an existing OUTPUT.kda as it was.
        TScreenDocument document = BuildScreenDocument(text.str());
        WriteScreenDocument(operands[1], document);
    } catch (const EScreenDescription &e) {
        // The message names only the line, so the path of the description goes in front.
        return line.Fail(description + ": " + e.what());
    } catch (const EScreenFormat &e) {
        return line.Fail(e.what());
    }
    return 0;
}
