// Attribute value tokens: text runs and "&name;" references; one value may hold apostrophes or
// double quotes but not both, and never "<".
#include "shared/services/xml/ParseAttr.h"

#include "shared/services/xml/XmlChars.h"

// Cuts an attribute value, on construction, into text and reference tokens that join up to the
// input again when there is no fault. Split does this in one pass and stops at the first fault;
// tokens found before it stay in the list, so check ErrorChar before relying on Values.
// ReferenceName drops the first and last character of a reference token: "&amp;" gives "amp".
std::string TAttValue::ReferenceName() const {
    if (TokenType != atReference || Value.size() < 2)
        return {};
    return Value.substr(1, Value.size() - 2);
}

TParseAttr::TParseAttr(std::string_view Value) {
    Split(Value);
}

void TParseAttr::Split(std::string_view value) {
    if (value.empty()) {
        FErrorChar = -1;
        return;
    }
    // Empty runs are skipped, so "&a;&b;" yields two references with no text token between them.
    auto add = [&](size_t from, size_t to, TAttrTokenType type) {
        if (to > from)
            FTokens.push_back(TAttValue{std::string(value.substr(from, to - from)), type});
    };
    auto fail = [&](size_t at) { FErrorChar = XmlChars::CharPosition(value, at); };

    // Start of the run not yet stored; everything before it is already in tokens.
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        bool inReference = value[start] == '&' && i >= start;
        switch (value[i]) {
        case '<':
            fail(i);
            return;
        case '\'':
            FSingleQuate = true;
            if (FDoubleQuate) {
                fail(i);
                return;
            }
            break;
        case '"':
            FDoubleQuate = true;
            if (FSingleQuate) {
                fail(i);
                return;
            }
            break;
        case '&':
            // At the '&' that opens a run i equals start, so only a second '&' before the ';' is a
            // fault, as in "&a&b;".
            if (inReference && i > start) {
                fail(i);
                return;
            }
            add(start, i, atText);
            start = i;
            break;
        case ';':
            if (inReference) {
                int bad = XmlChars::CheckEntityName(value.substr(start + 1, i - start - 1));
                if (bad != 0) {
                    // The name check counts from the '&': in "ab&x y;" the '&' is at 3, and a
                    // result of 2 points to the space at 5.
                    int at = XmlChars::CharPosition(value, start) + bad;
                    // "#x" alone reports -1; the fault must still show as a position.
                    FErrorChar = at > 0 ? at : XmlChars::CharPosition(value, start);
                    return;
                }
                add(start, i + 1, atReference);
                start = i + 1;
            }
            break;
        default:
            break;
        }
    }
    if (start < value.size()) {
        // A reference still open at the end is reported at its '&', so "a&b" fails at 2.
        if (value[start] == '&') {
            fail(start);
            return;
        }
        add(start, value.size(), atText);
    }
}
