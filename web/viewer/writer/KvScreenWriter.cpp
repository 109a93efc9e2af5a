// KvScreenWriter: writes the screen document (.kda) of a screen description.
// Usage: KvScreenWriter DESCRIPTION OUTPUT.kda
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/writer/ScreenDescription.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: KvScreenWriter DESCRIPTION OUTPUT.kda\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "KvScreenWriter: %s cannot be read\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        TScreenDocument document = BuildScreenDocument(text.str());
        WriteScreenDocument(argv[2], document);
    } catch (const EScreenDescription &e) {
        std::fprintf(stderr, "KvScreenWriter: %s: %s\n", argv[1], e.what());
        return 1;
    } catch (const EScreenFormat &e) {
        std::fprintf(stderr, "KvScreenWriter: %s\n", e.what());
        return 1;
    }
    return 0;
}
