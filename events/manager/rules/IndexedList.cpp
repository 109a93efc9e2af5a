// Splitting ";"-separated lists.
#include "events/manager/rules/IndexedList.h"

#include "events/manager/rules/RecordText.h"

std::vector<std::string> SplitAtSemicolons(std::string_view text) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        size_t semicolon = text.find(';');
        if (semicolon == std::string_view::npos) {
            parts.emplace_back(text);
            break;
        }
        parts.emplace_back(text.substr(0, semicolon));
        // The ";" goes too, so "a;;b;" gives "a", "" and "b", and the loop ends on the empty rest.
        text.remove_prefix(semicolon + 1);
    }
    return parts;
}

TIndexedList MakeTagList(std::string_view text) {
    TIndexedList list;
    for (std::string &part : SplitAtSemicolons(TrimBlanks(text)))
        list.push_back({std::move(part), -1});
    // "A" becomes "A" and an empty item, while "A;B" stays as it is.
    if (list.size() < 2)
        list.push_back({});
    return list;
}
