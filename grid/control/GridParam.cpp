/*
 * Classifies the source text of a cell or row property into a constant, a tag or an expression,
 * numbering tags through a dictionary shared by the whole grid. It also resets a column's filter
 * and spells names in hexadecimal.
 */
#include "grid/control/GridParam.h"

#include "platform/system/CodePage.h"
#include "platform/system/NumberText.h"

#include <cstdio>

namespace kvgrid {

// The first character picks the kind, so the order of the tests matters. With an empty dictionary,
// "=[A]+[B]" becomes the expression "_TAG(0)+_TAG(1)" and stores both names.
void TDynaDat::DoSet(const std::string &source, TTagDictionary &tags) {
    auto tagIndex = [&](const std::string &key) {
        // A known key keeps its old index; a new one takes the current size, so indexes run from 0
        // without gaps.
        auto [it, added] = tags.emplace(key, int(tags.size()));
        return it->second;
    };
    fExp.clear();
    fStr.clear();
    if (source.empty()) {
        fType0 = ty0NULL;
        fType = tyNULL;
    } else if (source[0] == '=') {
        std::string text = source.substr(1);
        for (;;) {
            const size_t open = text.find('['), close = text.find(']');
            if (open == std::string::npos || close == std::string::npos || close < open)
                break;
            const int index = tagIndex(text.substr(open, close - open + 1));
            text = text.substr(0, open) + "_TAG(" + std::to_string(index) + ")" + text.substr(close + 1);
        }
        fType0 = ty0Exp;
        fType = tyNULL;
        fExp = Utf8ToUtf16(text);
    } else if (source[0] == '[') {
        fType0 = ty0Tag;
        fType = tyNULL;
        fID = tagIndex(source);
    } else if (source[0] == '\'') {
        // The apostrophe forces text: '12 is the text 12, not a number.
        fType0 = ty0Str;
        fType = tyStr;
        fStr = Utf8Prefix(source.substr(1), 999);
    } else if (double v; TryTextToFloat(source, v) && source.find_first_of(" \t") == std::string::npos) {
        fType0 = ty0Num;
        fType = tyNum;
        fDbl = v;
    } else {
        fType0 = ty0Str;
        fType = tyStr;
        fStr = source;
    }
}

void TColumnDef1::FilterClear() {
    ftypFilter = tyFilterNon;
    fslFilterList.clear();
    ftypNull = tyNullNon;
    fsPattern1.clear();
    fsPattern2.clear();
    ftypOpe1 = tyEqual;
    ftypOpe2 = tyOpeNon;
    fbAnd = true;
}

// "A" is U+0041, low byte first, and gives "_4100".
std::string HexAttributeName(const std::string &text) {
    std::string out = "_";
    char hex[3];
    for (char16_t unit : Utf8ToUtf16(text)) {
        std::snprintf(hex, sizeof hex, "%02X", unsigned(unit & 0xFF));
        out += hex;
        std::snprintf(hex, sizeof hex, "%02X", unsigned(unit >> 8));
        out += hex;
    }
    return out;
}

} // namespace kvgrid
