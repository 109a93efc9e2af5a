/*
 * Walks the text once with one shared index: each turn takes one entry, quoted or bare, then the
 * blanks and at most one comma behind it.
 */
#include "building/viewer/operation/IdList.h"

std::vector<std::string> SplitIdList(const std::string &text) {
    std::vector<std::string> entries;
    size_t i = 0;
    auto blank = [&](size_t at) { return static_cast<unsigned char>(text[at]) <= ' '; };
    auto skip = [&] {
        while (i < text.size() && blank(i))
            ++i;
    };
    skip();
    while (i < text.size()) {
        std::string entry;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // Inside quotes a doubled quote stands for one: "a""b" gives a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        entry += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
        } else {
            // Stops at once on a comma, so a,,b gives an empty entry between a and b.
            while (i < text.size() && text[i] != ',' && !blank(i))
                entry += text[i++];
        }
        entries.push_back(entry);
        skip();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skip();
            if (i == text.size())
                entries.emplace_back();
        }
    }
    return entries;
}
