// Currency and locale tags ("[$€-407]", "[$-411]") and the skipping of other bracket tags.
#include "sheet/model/formats/numfmt/FormatSections.h"
#include "sheet/model/formats/numfmt/SectionRender.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

const char16_t *const OverflowText = u"###################";

std::u16string AsciiUpper(std::u16string_view text) {
    std::u16string r(text);
    for (char16_t &c : r)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return r;
}

namespace {

void SwitchCulture(std::u16string_view idText, TWorkingSettings &settings, const TFormatSettingsRecord &current) {
    // Only the last four digits count, so "[$-1000411]" reads 0x0411.
    if (idText.size() > 4)
        idText = idText.substr(idText.size() - 4);
    if (idText.empty())
        return;
    int lcid = 0;
    for (char16_t c : idText) {
        int d = HexDigitValue(c);
        if (d < 0)
            return;
        lcid = lcid * 16 + d;
    }
    std::u16string name = LcidToCultureName(static_cast<std::uint16_t>(lcid));
    TFormatSettingsRecord culture;
    if (name.empty() || !TryCultureSettings(name, culture))
        return;
    // Separators and currency stay those of the user's settings; names and patterns follow the culture.
    culture.DecimalSeparator = current.DecimalSeparator;
    culture.ThousandSeparator = current.ThousandSeparator;
    culture.CurrencyString = current.CurrencyString;
    culture.CurrencyFormat = current.CurrencyFormat;
    culture.CurrencyDecimals = current.CurrencyDecimals;
    culture.NegCurrFormat = current.NegCurrFormat;
    culture.DateSeparator = current.DateSeparator;
    culture.TimeSeparator = current.TimeSeparator;
    settings.Replace(culture);
}

} // namespace

int ReadCurrencyLocaleTag(std::u16string_view text, int pos, std::u16string &out, bool forDatePattern,
                          TWorkingSettings &settings, const TFormatSettingsRecord &current) {
    const int n = static_cast<int>(text.size());
    if (pos + 1 >= n || text[pos] != u'[' || text[pos + 1] != u'$' || n - pos - 1 < 3)
        return pos;
    const int b = pos + 2;
    int stop = b;
    while (stop < n && text[stop] != u'-' && text[stop] != u']')
        ++stop;
    if (stop > b) {
        std::u16string_view currency = text.substr(b, stop - b);
        if (forDatePattern) {
            out += u'"';
            for (char16_t c : currency)
                if (c == u'"')
                    out += u"\"\\\"\"";
                else
                    out += c;
            out += u'"';
        } else {
            out += currency;
        }
    }
    if (stop >= n)
        return n;
    if (text[stop] == u']')
        return stop + 1;
    int close = stop + 1;
    while (close < n && text[close] != u']')
        ++close;
    SwitchCulture(text.substr(stop + 1, close - stop - 1), settings, current);
    return close < n ? close + 1 : n;
}

int SkipBracketTag(std::u16string_view text, int pos, std::u16string &out) {
    const int n = static_cast<int>(text.size());
    if (pos >= n || text[pos] != u'[')
        return pos;
    std::size_t close = text.find(u']', pos);
    if (close == std::u16string_view::npos)
        return pos;
    if (pos + 1 < n && text[pos + 1] == u'$') {
        std::size_t stop = pos + 2;
        while (stop < close && text[stop] != u'-')
            ++stop;
        out += text.substr(pos + 2, stop - pos - 2);
    }
    return static_cast<int>(close) + 1;
}

} // namespace sheet
