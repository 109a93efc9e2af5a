// The value renderer of the number-format engine: chooses the section, walks its codes (handing
// runs to the number, fraction and date readers), applies the sign rule, and renders texts,
// booleans, errors and the General format.
#include "sheet/model/formats/numfmt/NumberFormat.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "sheet/model/core/DateTimeFormat.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/DateCodes.h"
#include "sheet/model/formats/numfmt/FormatSections.h"
#include "sheet/model/formats/numfmt/SectionRender.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

// The magnitude alone picks the precision; x itself is passed on with its sign. 12345678901 is
// below 1e11 and gets 11 digits, enough to show it whole, while 123456789012 drops to 6. NaN fails
// both comparisons and also takes 6.
std::u16string GeneralNumberText(double x, const TFormatSettingsRecord &settings) {
    double a = std::fabs(x);
    int precision = a < 1e10 ? 10 : a < 1e11 ? 11 : 6;
    return FloatToTextGeneral(precision, 0, settings, x);
}

// Booleans are held in Number, where anything but 0 counts as true. Kinds without a case of their
// own, strings and date-times among them, fall to the value's own text.
std::u16string GeneralText(const TCellValue &value, const TFormatSettingsRecord &settings) {
    switch (value.Kind) {
    case cvError:
        return FormulaErrorToText(value.AsError());
    case cvNumber:
        return GeneralNumberText(value.Number, settings);
    case cvBoolean:
        return GetFormulaSymbolText(value.Number != 0 ? ftkTrue : ftkFalse);
    default:
        return value.ToString(settings);
    }
}

namespace {

// Characters that a section shows as they are, without quotes or a backslash. The digits 1 to 9
// belong here but 0 does not, because it is a placeholder. Since literals are tried before the
// date and number readers, this list decides what those readers can start on.
bool IsLiteralChar(char16_t c) {
    switch (c) {
    case u' ':
    case u'$':
    case u'(':
    case u')':
    case u'!':
    case u'^':
    case u'&':
    case u'\'':
    case u'-':
    case u'\u00B4':
    case u'~':
    case u'{':
    case u'}':
    case u'=':
    case u'<':
    case u'>':
    case u'/':
        return true;
    default:
        return c >= u'1' && c <= u'9';
    }
}

// One literal at the position: plain characters, "\c", "*c" (fill), "_c" (padding) or quoted text.
bool ReadLiteral(TSectionState &st) {
    const std::u16string_view t = st.Text;
    const int n = static_cast<int>(t.size());
    const int p = st.Pos;
    // Needs Pos to be inside the text; both calling loops test that first.
    const char16_t c = t[p];
    std::u16string &out = st.Out.Text;
    if (IsLiteralChar(c)) {
        out += c;
        st.Pos = p + 1;
        return true;
    }
    // Escapes cover one character, which may be two UTF-16 units. The extra unit is added to the
    // step so that the scan does not resume in the middle of a pair.
    const int pair = StartsSurrogatePair(t, p + 1) ? 1 : 0;
    switch (c) {
    // A backslash that ends the section adds nothing, and the min keeps Pos from passing the end.
    case u'\\':
        if (p + 1 < n)
            out += t.substr(p + 1, 1 + pair);
        st.Pos = std::min(n, p + 2 + pair);
        return true;
    case u'*':
        if (p + 1 < n) {
            // Taken before the character is appended, so it is the index of that character in the
            // output. A later "*" in the section overwrites it.
            st.Out.Adaptive.FillPosition = static_cast<int>(out.size());
            out += t[p + 1];
        }
        st.Pos = std::min(n, p + 2 + pair);
        return true;
    case u'_':
        // The padding is registered at the index the space is about to take, so this call has to
        // precede the append.
        st.Out.Adaptive.PutPaddingFromText(t, p + 1, static_cast<int>(out.size()));
        out += u' ';
        st.Pos = std::min(n, p + 2 + pair);
        return true;
    case u'"': {
        // A quote that is never closed runs to the end of the section. Backslashes have no meaning
        // inside quotes.
        int close = p + 1;
        while (close < n && t[close] != u'"')
            ++close;
        out += t.substr(p + 1, close - p - 1);
        st.Pos = std::min(n, close + 1);
        return true;
    }
    // Neither Pos nor the output has changed here, so the caller can offer the same position to
    // its next reader.
    default:
        return false;
    }
}

// Offers each position to the readers in a fixed order: bracket tags, literals, date codes, the
// number part, "@", then General. A reader that does not apply returns the position it was given;
// one that does moves Pos forward, and if none does the loop ends in the fallback. The readers
// work on the magnitude where the sign matters to the text, and the minus is put in front once at
// the end.
void RenderFormatSection(TSectionState &st, double x) {
    const std::u16string_view t = st.Text;
    const int n = static_cast<int>(t.size());
    // The settings in force, kept apart from st.Settings, which a locale tag may switch. General
    // and "@" texts use these, so such a tag does not affect them.
    const TFormatSettingsRecord &current = *st.Env.Current;
    st.Pos = ReadColorTag(t, st.Env.Workbook, st.Color);
    bool fallback = false;
    while (st.Pos < n) {
        const int p = st.Pos;
        const char16_t c = t[p];
        if (c == u'[') {
            int q = ReadCurrencyLocaleTag(t, p, st.Out.Text, false, st.Settings, current);
            if (q == p)
                q = RenderElapsedTime(st, x);
            if (q == p)
                q = SkipBracketTag(t, p, st.Out.Text);
            if (q != p) {
                st.Pos = q;
                continue;
            }
        }
        if (ReadLiteral(st))
            continue;
        int q = RenderDateRun(st, x);
        if (q != p) {
            st.Pos = q;
            continue;
        }
        // Once a date or time code has been seen, the section is no longer read as a number. A
        // number part that finds placeholders consumes the whole rest of the section, so it
        // succeeds at most once per section.
        if (!st.DateSeen && !st.TimeSeen) {
            q = RenderNumberPart(st.Out, t, st.Upper, p, st.Settings, st.Env, x, false, st.NumberPart);
            if (q != p) {
                st.Pos = q;
                continue;
            }
        }
        if (c == u'@') {
            st.Out.Text += TCellValue::FromNumber(x).ToString(current);
            // The value went in with its own sign, so the sign rule at the end is skipped;
            // otherwise a negative could show two.
            st.AtUsed = true;
            st.Pos = p + 1;
            continue;
        }
        // Reached only when the number part found no placeholder in the rest of the section. The
        // upper-case copy matches the text index for index, so p serves both.
        if (st.Upper.substr(p, 7) == u"GENERAL") {
            if (st.Out.Text.empty())
                st.Out.Text = GeneralNumberText(std::fabs(x), current);
            else
                st.Out.Text += GeneralNumberText(std::fabs(x), current);
            // The number part tried just before found no digits and set this flag. Left set, it
            // would suppress the minus of a negative value.
            st.Out.NothingShown = false;
            st.Pos = p + 7;
            continue;
        }
        fallback = true;
        break;
    }
    // An unreadable code discards everything gathered so far, and with it the fill and padding
    // positions, which index the discarded text.
    if (fallback) {
        st.Out.Text = GeneralNumberText(std::fabs(x), current);
        st.Out.Adaptive.Clear();
    }
    if (st.AtUsed)
        return;
    bool dateOrTime = st.DateSeen || st.TimeSeen;
    // With the 1900 date system, a negative value that went through date codes gets no minus; with
    // the 1904 system it does.
    bool drop = st.DropSign || (dateOrTime && !st.Env.Dates1904);
    // A number that showed no digit other than 0 gets no minus, so -0.001 through "0.00" reads
    // "0.00" and not "-0.00".
    bool minus = (!dateOrTime && st.Out.NothingShown) ? false : !drop;
    if (minus && x < 0) {
        // The minus precedes literals too: -5 through "$0" gives "-$5". The recorded positions
        // move by one with the text.
        st.Out.Text.insert(st.Out.Text.begin(), u'-');
        st.Out.Adaptive.InsertOne(0);
    }
}

// Expects upper-case text. The tag may stand anywhere in the section, and the rest of that section
// is then ignored. 1 stands for the system date, 2 for the system time, 0 for ordinary rendering;
// the date wins if both occur.
int SystemFormatType(std::u16string_view upper) {
    if (upper.find(u"[$-F800]") != std::u16string::npos)
        return 1;
    if (upper.find(u"[$-F400]") != std::u16string::npos)
        return 2;
    return 0;
}

// A format text split once: its sections, their upper-case copies and system date-time types.
struct TCompiledFormat {
    explicit TCompiledFormat(std::u16string_view format) : Sections(format) {
        for (int i = 0; i < 4; ++i) {
            Upper[i] = AsciiUpper(Sections.Section(i).Text);
            SystemType[i] = SystemFormatType(Upper[i]);
        }
    }
    // Owns the section texts. Section states and the kept number plans hold views into them, so a
    // compiled format has to stay at its address while any of these exist. Its full text is also
    // the key of the cache.
    TFormatSections Sections;
    std::array<std::u16string, 4> Upper;
    std::array<int, 4> SystemType{};
    // Filled by the first number rendered through each section; the format is used by one thread.
    mutable std::array<std::unique_ptr<TNumberPartPlan>, 4> NumberParts;
    // Kept per section, as a plan describes the text of one section only.
    mutable std::array<std::vector<TDateRunPlan>, 4> DateRuns;
    // The thread's cache and the renderings using the format; one thread counts, so no atomics.
    mutable int Users = 0;
};

// A rendering's hold on a compiled format: the cache may drop it meanwhile.
class TCompiledFormatRef {
public:
    explicit TCompiledFormatRef(const TCompiledFormat *format) : FFormat(format) { ++FFormat->Users; }
    // A copy made without counting would release the format twice. Returning a reference from
    // CompiledFormat still works, since the result is built in place.
    TCompiledFormatRef(const TCompiledFormatRef &) = delete;
    TCompiledFormatRef &operator=(const TCompiledFormatRef &) = delete;
    ~TCompiledFormatRef() { Release(FFormat); }
    const TCompiledFormat &operator*() const { return *FFormat; }
    const TCompiledFormat *operator->() const { return FFormat; }
    // Null is accepted because cache slots start empty. Whoever brings the count to 0 deletes the
    // format, be it the cache or a rendering.
    static void Release(const TCompiledFormat *format) {
        if (format && --format->Users == 0)
            delete format;
    }

private:
    const TCompiledFormat *FFormat;
};

// A sheet shows few distinct formats, each over many cells: the last ones used are kept per thread
// (recalculation helpers format too), and counted so that a rendering that formats again inside
// keeps its own.
TCompiledFormatRef CompiledFormat(std::u16string_view format) {
    constexpr std::size_t Kept = 16;
    struct TKept {
        // Runs at thread exit and gives up the cache's own counts.
        ~TKept() {
            for (const TCompiledFormat *entry : Entries)
                TCompiledFormatRef::Release(entry);
        }
        std::array<const TCompiledFormat *, Kept> Entries{};
        std::size_t Next = 0;
    };
    thread_local TKept kept;
    // Compared as bytes: char16_t traits compare one unit at a time.
    const auto same = [format](const std::u16string &text) {
        // The sizes are compared first, so memcmp never reads past the shorter text. Twice the
        // length is the size in bytes.
        return text.size() == format.size() && std::memcmp(text.data(), format.data(), format.size() * 2) == 0;
    };
    for (const TCompiledFormat *entry : kept.Entries)
        if (entry && same(entry->Sections.FormatText()))
            return TCompiledFormatRef(entry);
    const TCompiledFormat *made = new TCompiledFormat(format);
    // This count belongs to the cache, and the returned reference adds a second. If nested
    // formatting evicts the entry, the count falls to 1 and the outer rendering keeps a valid
    // format.
    ++made->Users;
    TCompiledFormatRef::Release(kept.Entries[kept.Next]);
    kept.Entries[kept.Next] = made;
    // Slots are replaced in turn. A hit does not renew an entry, so even a format in constant use
    // is dropped after 16 misses and compiled again.
    kept.Next = (kept.Next + 1) % Kept;
    return TCompiledFormatRef(made);
}

// Holds only references, so the compiled format, the environment and the result have to outlive
// it. Each call writes the text, and where one applies the colour, straight into the result.
class TValueRenderer {
public:
    TValueRenderer(const TNumberFormatEnv &env, const TCompiledFormat &format, TNumberFormatResult &result)
        : FEnv(env), FFormat(format), FSections(format.Sections), FResult(result) {}

    // A serial (or plain number) through its section; dateTime is set when the value was a date-time.
    void RenderNumber(double x, const double *dateTime) {
        bool drop, useGeneral;
        int index;
        if (!FSections.SelectSection(x, drop, index, useGeneral)) {
            FResult.Text.Text = OverflowText;
            return;
        }
        if (useGeneral) {
            // x keeps its sign here, as this path does not go through the sign rule of
            // RenderFormatSection.
            FResult.Text.Text = GeneralNumberText(x, *FEnv.Current);
            return;
        }
        if (int type = FFormat.SystemType[index]) {
            double d;
            // A date-time is used as it was given, not converted back from its serial. A plain
            // number has to be converted first, and one outside the range shows the overflow text.
            if (dateTime)
                d = *dateTime;
            else if (!TrySerialToDateTime(FEnv.Dates1904, d, x)) {
                FResult.Text.Text = OverflowText;
                return;
            }
            FResult.Text.Text = FormatSystemDateTime(type, d, *FEnv.Current);
            (type == 1 ? FResult.IsDate : FResult.IsTime) = true;
            return;
        }
        // A negative date-time has no text in the 1900 system. In the 1904 system its magnitude is
        // rendered and the minus added here; as the section receives a positive value, it adds
        // none of its own.
        if (dateTime && x < 0) {
            if (!FEnv.Dates1904) {
                FResult.Text.Text = OverflowText;
                return;
            }
            Section(index, -x, drop);
            FResult.Text.Text.insert(FResult.Text.Text.begin(), u'-');
            FResult.Adaptive.InsertOne(0);
            return;
        }
        Section(index, x, drop);
    }

    void RenderString(const TRichString &value) {
        std::u16string_view pattern;
        // Only a fourth section formats text. With fewer, the string is shown unchanged.
        if (FSections.SectionCount() >= 4) {
            pattern = FSections.Section(3).Text;
        } else {
            const std::u16string &s0 = FSections.Section(0).Text;
            FResult.Text.Text = value.Text;
            TUIColor color = TUIColor::Empty();
            int q = ReadColorTag(s0, FEnv.Workbook, color);
            // A colour from the first section reaches text only when nothing but General follows
            // the tag: "[Red]" and "[Red]General" colour a string, "[Red]0.00" does not.
            if (q > 0 && (q == static_cast<int>(s0.size()) || StrToUpperInvariant(s0.substr(q)) == u"GENERAL"))
                FResult.Color = color;
            return;
        }
        TSectionState st(FEnv, pattern, FFormat.Upper[3]);
        const int n = static_cast<int>(pattern.size());
        st.Pos = ReadColorTag(pattern, FEnv.Workbook, st.Color);
        // Without an "@" only the literals are shown, and an empty fourth section gives an empty
        // text. Each "@" inserts the whole string, so two of them repeat it.
        while (st.Pos < n) {
            const int p = st.Pos;
            if (pattern[p] == u'[') {
                int q = SkipBracketTag(pattern, p, st.Out.Text);
                if (q != p) {
                    st.Pos = q;
                    continue;
                }
            }
            if (ReadLiteral(st))
                continue;
            if (pattern[p] == u'@') {
                st.Out.Text += value.Text;
                st.Pos = p + 1;
                continue;
            }
            // A code with no meaning for text ends the section with the string itself. In
            // "0;0;0;0" the fourth section is just "0", so "abc" shows as "abc".
            st.Out.Text += value.Text;
            break;
        }
        Take(st);
    }

private:
    void Section(int index, double x, bool drop) {
        TSectionState st(FEnv, FSections.Section(index).Text, FFormat.Upper[index]);
        // The plan slots go with the section index: the first number through a section fills them
        // and later ones reuse the scan.
        st.NumberPart = &FFormat.NumberParts[index];
        st.DateRuns = &FFormat.DateRuns[index];
        st.DropSign = drop;
        RenderFormatSection(st, x);
        FResult.IsDate = st.DateSeen;
        FResult.IsTime = st.TimeSeen;
        Take(st);
    }

    // Moves the output out of the state, so it has to be the last use of st.Out's text. A section
    // without a colour tag leaves the result's colour as it was.
    void Take(TSectionState &st) {
        FResult.Text.Text = std::move(st.Out.Text);
        FResult.Adaptive = std::move(st.Out.Adaptive);
        FResult.PercentCount = st.Out.PercentCount;
        if (!st.Color.IsEmpty())
            FResult.Color = st.Color;
    }

    const TNumberFormatEnv &FEnv;
    const TCompiledFormat &FFormat;
    const TFormatSections &FSections;
    TNumberFormatResult &FResult;
};

// A number's rendering: every cell value of a sheet that is a number, and the worksheet functions,
// which have no cell value to make.
void RenderNumberValue(double x, std::u16string_view format, const TNumberFormatEnv &env, TNumberFormatResult &result) {
    if (format.empty()) {
        result.Text.Text = GeneralNumberText(x, *env.Current);
        return;
    }
    // Named, not a temporary, so that the format stays counted until the rendering is done.
    const TCompiledFormatRef compiled = CompiledFormat(format);
    TValueRenderer(env, *compiled, result).RenderNumber(x, nullptr);
}

} // namespace

TNumberFormatResult FormatValueDetailed(const TCellValue &value, std::u16string_view format,
                                        const TNumberFormatOptions &options) {
    TNumberFormatResult result;
    TNumberFormatEnv env;
    env.Current = options.Settings ? options.Settings : &CurrentFormatSettings().Settings();
    env.Workbook = options.Workbook;
    env.Dates1904 = options.Workbook ? options.Workbook->Dates1904() : options.Dates1904;
    if (value.Kind == cvNumber) {
        // Hiding looks at the value, not its text: 0 gives an empty result, but 0.001 through "0"
        // is still rendered.
        if (value.Number != 0 || !options.HideZeros)
            RenderNumberValue(value.Number, format, env, result);
        return result;
    }
    const TCompiledFormatRef compiled = CompiledFormat(format);
    const TFormatSections &sections = compiled->Sections;
    // Rich text keeps its runs only if no text section rebuilds the string. This is tested before
    // the empty format, which would flatten it to General text.
    if (value.Kind == cvString && value.RichText.RunCount() > 0 && !sections.HasTextSection()) {
        result.Text = value.RichText;
        return result;
    }
    if (format.empty()) {
        result.Text.Text = GeneralText(value, *env.Current);
        return result;
    }
    TValueRenderer renderer(env, *compiled, result);
    switch (value.Kind) {
    case cvEmpty:
        break;
    case cvDateTime: {
        double serial;
        // Sections are chosen by serial number, but the original date-time goes along for the
        // system date and time formats.
        if (!TryDateTimeToSerial(env.Dates1904, serial, value.Number))
            result.Text.Text = OverflowText;
        else
            renderer.RenderNumber(serial, &value.Number);
        break;
    }
    case cvString:
        renderer.RenderString(value.RichText);
        break;
    // Booleans and errors ignore the format, its colour included.
    case cvBoolean:
    case cvError:
        result.Text.Text = GeneralText(value, *env.Current);
        break;
    default:
        result.Text.Text = value.ToString(*env.Current);
        break;
    }
    // Runs index characters of the source text and would not fit a rebuilt one. Rich text shown
    // unchanged has already returned above.
    result.Text.Runs.clear();
    return result;
}

std::u16string FormatNumberText(double x, std::u16string_view format, const TFormatSettingsRecord &settings,
                                bool dates1904, TUIColor *color) {
    TNumberFormatEnv env;
    env.Current = &settings;
    env.Dates1904 = dates1904;
    TNumberFormatResult r;
    RenderNumberValue(x, format, env, r);
    // Without a colour tag the caller's variable is untouched, so it can hold a default
    // beforehand.
    if (color && !r.Color.IsEmpty())
        *color = r.Color;
    return std::move(r.Text.Text);
}

namespace {

TNumberFormatResult FromWorkbook(const TCellValue &value, std::u16string_view format,
                                 const IFormatsWorkbook *workbook) {
    TNumberFormatOptions options;
    options.Workbook = workbook;
    // Without a workbook, zeros are shown.
    options.HideZeros = workbook && workbook->HideZeroValues();
    return FormatValueDetailed(value.Resolved(), format, options);
}

} // namespace

std::u16string FormatValueToText(const TCellValue &value, std::u16string_view format,
                                 const IFormatsWorkbook *workbook) {
    return std::move(FromWorkbook(value, format, workbook).Text.Text);
}

TRichString FormatValueToRichText(const TCellValue &value, std::u16string_view format, const IFormatsWorkbook *workbook,
                                  TUIColor &color) {
    TNumberFormatResult r = FromWorkbook(value, format, workbook);
    if (!r.Color.IsEmpty())
        color = r.Color;
    return std::move(r.Text);
}

TRichString FormatValueWithKind(const TCellValue &value, std::u16string_view format, const IFormatsWorkbook *workbook,
                                TUIColor &color, bool &isTime, bool &isDate) {
    TNumberFormatResult r = FromWorkbook(value, format, workbook);
    if (!r.Color.IsEmpty())
        color = r.Color;
    // Unlike the colour, both flags are overwritten on every call.
    isTime = r.IsTime;
    isDate = r.IsDate;
    return std::move(r.Text);
}

TNumberFormatResult FormatValueForRender(const TCellValue &value, std::u16string_view format,
                                         const IFormatsWorkbook *workbook) {
    return FromWorkbook(value, format, workbook);
}

TRichString FormatValueWithZeroOption(const TCellValue &value, std::u16string_view format,
                                      const IFormatsWorkbook *workbook, bool hideZeros, TUIColor &color) {
    TNumberFormatOptions options;
    options.Workbook = workbook;
    options.HideZeros = hideZeros;
    // The value goes in as it is, without the Resolved step of the other workbook forms, and the
    // caller decides about zeros instead of the workbook.
    TNumberFormatResult r = FormatValueDetailed(value, format, options);
    if (!r.Color.IsEmpty())
        color = r.Color;
    return std::move(r.Text);
}

bool IsDateTimeFormat(std::u16string_view format) {
    TUIColor color = TUIColor::Empty();
    bool isTime = false, isDate = false;
    // The null workbook matters: it keeps zero hiding off, so the 0 is really rendered. Only the
    // section chosen for 0 is examined; date codes in another section go unnoticed.
    FormatValueWithKind(TCellValue::FromNumber(0), format, nullptr, color, isTime, isDate);
    return isTime || isDate;
}

} // namespace sheet
