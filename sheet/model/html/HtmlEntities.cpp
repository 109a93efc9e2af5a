// Entity tables, entity decoding and the text encoder of the HTML reader and writers.
#include "sheet/model/html/HtmlEntities.h"

#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Translates between characters and entity references in both directions. The lookup tables are
// built on first use and never freed, so references to them stay valid until the program ends, and
// the code-to-name table is derived from the name-to-code one. EntityToChar tries the names before
// it parses a numeric reference. EncodeHtmlText walks the text once and picks its table and its
// treatment of line feeds and spaces by mode.
const TFDictionary<std::u16string, int> &StringIntHashtable() {
    static const auto *table = [] {
        auto *t = new TFDictionary<std::u16string, int>(HtmlEntityCount, nullptr);
        for (const THtmlEntity &e : HtmlEntityTable)
            t->Add(e.Name, e.Code);
        return t;
    }();
    return *table;
}

const TFDictionary<int, std::u16string> &IntStringHashtable() {
    static const auto *table = [] {
        auto *t = new TFDictionary<int, std::u16string>(HtmlEntityCount, nullptr);
        for (const std::u16string &name : StringIntHashtable().KeysToArray())
            t->Add(StringIntHashtable().GetItem(name), name);
        return t;
    }();
    return *table;
}

// Unlike the names of HTML 4.01 this set includes apos, so mode 3 escapes the apostrophe too.
const TFDictionary<int, std::u16string> &XmlEntityHashtable() {
    static const auto *table = [] {
        auto *t = new TFDictionary<int, std::u16string>(5, nullptr);
        t->Add(34, u"quot");
        t->Add(38, u"amp");
        t->Add(39, u"apos");
        t->Add(60, u"lt");
        t->Add(62, u"gt");
        return t;
    }();
    return *table;
}

namespace {

// NUL and the surrogate halves are no characters: a reference to them would put a broken text
// into the cell.
bool IsCharacterCode(long code) {
    return code > 0 && code < 0x110000 && !(code >= 0xD800 && code <= 0xDFFF);
}

// Characters that no XML document may hold: the control characters other than tab, line feed and
// carriage return, and the two non-characters at the top of the basic plane.
bool IsXmlIllegal(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

} // namespace

bool EntityToChar(std::u16string_view entity, int &code) {
    if (StringIntHashtable().TryGetValue(std::u16string(entity), code))
        return true;
    if (entity.size() < 2 || entity[0] != u'#')
        return false;
    long value = 0;
    if (entity[1] == u'x' || entity[1] == u'X') {
        // Allows one to six digits after "#x", so the value stays within 0xFFFFFF and cannot
        // overflow a 32-bit long. "#x41" gives 4 * 16 + 1 = 65.
        if (entity.size() < 3 || entity.size() > 8)
            return false;
        for (std::size_t i = 2; i < entity.size(); ++i) {
            int d = HexDigitValue(entity[i]);
            if (d < 0)
                return false;
            value = value * 16 + d;
        }
    } else {
        // At most seven decimal digits, so the largest value is 9,999,999. "#" alone was already
        // turned away above.
        if (entity.size() >= 9)
            return false;
        for (std::size_t i = 1; i < entity.size(); ++i) {
            if (entity[i] < u'0' || entity[i] > u'9')
                return false;
            value = value * 10 + (entity[i] - u'0');
        }
    }
    // The digit limits still let through values such as "#0" or "#xD800", which are refused here.
    if (!IsCharacterCode(value))
        return false;
    code = static_cast<int>(value);
    return true;
}

std::u16string HtmlTagEnd(int htmlVersion) {
    return htmlVersion == hvXhtml ? u" />" : u">";
}

std::u16string EncodeHtmlText(std::u16string_view text, int htmlVersion, int, int mode) {
    std::u16string out;
    if (text.empty())
        return out;
    // With the HTML names an é becomes &eacute;, while the XML table leaves it as it is.
    const TFDictionary<int, std::u16string> &names = mode == 3 ? XmlEntityHashtable() : IntStringHashtable();
    const std::size_t n = text.size();
    bool inSpanRun = false;
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        if (c == u'\n') {
            switch (mode) {
            case 0:
                out += u"<br" + HtmlTagEnd(htmlVersion);
                break;
            case 1:
                out += u"&#x0A;";
                break;
            case 2:
                out += u' ';
                break;
            default:
                out += u"<br />";
                break;
            }
            continue;
        }
        // The carriage return is dropped in every mode, so CR LF gives one line break and not two.
        if (c == u'\r' || (mode == 3 && IsXmlIllegal(c)))
            continue;
        // A space is kept when it is first, last or follows another space. In "a  b" the first
        // space falls through and stays plain, and the second becomes &nbsp; in mode 0.
        if (c == u' ' && (i == 0 || i == n - 1 || text[i - 1] == u' ')) {
            if (mode == 0) {
                out += u"&nbsp;";
            } else if (mode == 3) {
                if (!inSpanRun) {
                    out += u"<span style='mso-spacerun:yes'>";
                    inSpanRun = true;
                }
                out += u'\u00A0';
                // Closes the span at the last space of the run, so several kept spaces share one
                // span. The end of the text counts as the end of a run.
                if (i + 1 >= n || text[i + 1] != u' ') {
                    out += u"</span>";
                    inSpanRun = false;
                }
            } else {
                out += u' ';
            }
            continue;
        }
        std::u16string name;
        // The lookup goes by UTF-16 unit. The halves of a surrogate pair have no names and pass
        // through unchanged, one after the other.
        if (names.TryGetValue(c, name)) {
            out += u'&';
            out += name;
            out += u';';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace sheet
