// The keyword tables of the template language, built once from their texts when first used (the
// texts stand where a translated build would put its own) and shared by every report.
#include "sheet/report/engine/ReportTag.h"

#include <array>
#include <map>
#include <stdexcept>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Keyword tags by kind, from kind 5 on.
const char16_t *const TagNameTexts[] = {u"IF",
                                        u"IFS",
                                        u"SWITCH",
                                        u"INCLUDE",
                                        u"=",
                                        u"DELETE SHEET",
                                        u"CONFIG",
                                        u"DELETE RANGE",
                                        u"DELETE ROW",
                                        u"DELETE COLUMN",
                                        u"FORMAT CELL",
                                        u"FORMAT ROW",
                                        u"FORMAT COLUMN",
                                        u"FORMAT RANGE",
                                        u"PAGE BREAK",
                                        u"COLUMN PAGE BREAK",
                                        u"//",
                                        u"EVALUATE",
                                        u"IMGSIZE",
                                        u"IMGPOS",
                                        u"IMGFIT",
                                        u"IMGDELETE",
                                        u"LOOKUP",
                                        u"ARRAY",
                                        u"REGEX",
                                        u"MERGE RANGE",
                                        u"FORMULA",
                                        u"COLUMN WIDTH",
                                        u"ROW HEIGHT",
                                        u"HTML",
                                        u"REF",
                                        u"AUTOFIT SETTINGS",
                                        u"DEFINED",
                                        u"DEFINED FORMAT",
                                        u"PREPROCESS",
                                        u"AUTO PAGE BREAKS",
                                        u"AGGREGATE",
                                        u"LIST",
                                        u"DBVALUE"};
// TagNameTexts carries no numbers: the constructor counts its entries upward from this kind, so a
// text's place decides its kind. IF is 5, and DBVALUE, the 39th, is 5 + 38 = 43, which matches
// vtDbValue. A text inserted, dropped or moved shifts the later kinds with no compile error, so
// TValueType must change with it.
constexpr int FirstKeywordKind = vtIf;

// Tag tokens 0..71; number 5 has no text.
const char16_t *const TagTokenTexts[] = {
    u"<#",        u">",         u";",           u"(",     u")",        u"",          u".",
    u"_",         u"_",         u"I_",          u"_I",    u"__",       u"__",        u"II_",
    u"_II",       u"X_",        u"_X",          u"XX_",   u"_XX",      u"*",         u"**",
    u"<.",        u"X",         u".",           u"*.",    u".*",       u"->",        u"##INT_RNAL_",
    u"#ROWCOUNT", u"#ROWPOS",   u"SHOW",        u"HIDE",  u"AUTOFIT",  u"FIXED",     u"ALL",
    u"SELECTED",  u"KEEP",      u"FIXED",       u"LOCAL", u"GLOBAL",   u"RELATIVE",  u"FULL",
    u"STATIC",    u"DYNAMIC",   u"R",           u"C",     u"RC",       u"KEEPROWS_", u"KEEPCOLUMNS_",
    u"_",         u"LEFT",      u"CENTER",      u"RIGHT", u"TOP",      u"BOTTOM",    u"INROW",
    u"INCOLUMN",  u"DONT GROW", u"DONT SHRINK", u"SUM",   u"AVG",      u"MAX",       u"MIN",
    u"COUNT",     u"FIRST",     u"LAST",        u"NONE",  u"BALANCED", u"[",         u"]",
    u"ALIAS_",    u"..ALIAS.."};
// Must equal the number of entries in TagTokenTexts, as the constructor reads that many. A larger
// value reads past the array; a smaller one leaves the last tokens empty, and the header addresses
// them by fixed number, up to 71.
constexpr int FilledTokenCount = 72;
// The constructor passes over this slot, so Token(5) gives an empty string while the tokens after
// it keep their numbers.
constexpr int EmptyTokenNumber = 5;

// Indexed by ConfigTagEnum, as ConfigHintTexts is, so both lists and the enum must keep one order.
// A surplus text fails to compile, but a missing one leaves a null pointer at the end, and making
// a string from that is undefined behaviour.
const char16_t *const ConfigWordTexts[ConfigTagCount] = {u"SQL",     u"RELATIONSHIP", u"DISTINCT", u"@",
                                                         u"SPLIT",   u"USER TABLE",   u"TOP",      u"ROWS",
                                                         u"COLUMNS", u"ATLEAST",      u"JOIN",     u"UNION"};
const char16_t *const ConfigHintTexts[ConfigTagCount] = {
    u"(Connection; Select * from Table where field = value)",
    u"(Master->Detail)",
    u"(field1; field2)",
    u"",
    u"(SourceTable; Number of records)",
    u"(User Text)",
    u"(SourceTable; Number of records)",
    u"(Number of records)",
    u"(Name of table)",
    u"(SourceTable; Number of records;[DefaultValue];[MultipleOf])",
    u"(Table1, Table2, ...)",
    u"(Table1, Table2, ...)"};

// The position of a name is the number SwitchPart receives, so the order must follow
// TApplyFormatTagEnum: FONT.SIZE stands at 9, and afFontSize is 9. The dots are part of the key; a
// group such as FONT is an entry of its own, not a prefix match.
const char16_t *const FormatPartTexts[ApplyFormatTagCount] = {u"ALL",
                                                              u"BORDER",
                                                              u"BORDER.LEFT",
                                                              u"BORDER.RIGHT",
                                                              u"BORDER.TOP",
                                                              u"BORDER.BOTTOM",
                                                              u"BORDER.EXTERIOR",
                                                              u"FONT",
                                                              u"FONT.FAMILY",
                                                              u"FONT.SIZE",
                                                              u"FONT.COLOR",
                                                              u"FONT.STYLE",
                                                              u"FONT.UNDERLINE",
                                                              u"NUMERICFORMAT",
                                                              u"BACKGROUND",
                                                              u"BACKGROUND.PATTERN",
                                                              u"BACKGROUND.COLOR",
                                                              u"TEXTALIGN",
                                                              u"TEXTALIGN.HORIZ",
                                                              u"TEXTALIGN.VERT",
                                                              u"LOCKED",
                                                              u"HIDDEN",
                                                              u"TEXTWRAP",
                                                              u"SHRINKTOFIT",
                                                              u"ROTATION",
                                                              u"TEXTINDENT"};

// Keywords known by number sit in arrays, and those that arrive as template text sit in maps for
// lookup by name. Tokens has 128 slots against 72 texts, so numbers 72 to 127 stay empty.
struct TTables {
    std::array<std::u16string, TagTokenCount> Tokens;
    std::array<std::u16string, ConfigTagCount> ConfigWords;
    std::map<std::u16string, int> FormatParts; // upper-cased keys
    std::array<std::u16string, ConfigTagCount> ConfigHints;
    std::map<std::u16string, TValueType> TagNames; // upper-cased keys
    std::u16string EqualOption = u"=", ConfigSheet = u"CONFIG", Debug = u"DEBUG", CountColumn = u"__ZODUVERCOUNT",
                   ErrorsInResultFile = u"ERRORSINRESULTFILE", DebugPageBreaks = u"DEBUG INTELLIGENT PAGE BREAKS",
                   SemiAbsoluteReferences = u"SEMI ABSOLUTE REFERENCES", AbsoluteReferences = u"ABSOLUTE REFERENCES",
                   ExcludePrefix = u"-", IncludePrefix = u"+";

    // Runs inside Tables(). A throw from here leaves the static unbuilt, so the caller gets the
    // exception and the next call to Tables() starts over.
    TTables() {
        for (int i = 0; i < FilledTokenCount; ++i) {
            if (i == EmptyTokenNumber)
                continue;
            std::u16string text = TagTokenTexts[i];
            if (text.empty())
                RaiseCoreError(39, {text, u"TagTokens.resx"});
            Tokens[i] = std::move(text);
        }
        for (int i = 0; i < ConfigTagCount; ++i) {
            ConfigWords[i] = StrToUpperInvariant(ConfigWordTexts[i]);
            if (ConfigWords[i].empty())
                throw std::logic_error("empty configuration word");
        }
        for (int i = 0; i < ApplyFormatTagCount; ++i) {
            std::u16string name = StrToUpperInvariant(FormatPartTexts[i]);
            if (name.empty())
                throw std::logic_error("empty format part name");
            FormatParts.emplace(std::move(name), i);
        }
        // Hints are copied as written, with neither the upper-casing nor the emptiness check that
        // the words get.
        for (int i = 0; i < ConfigTagCount; ++i)
            ConfigHints[i] = ConfigHintTexts[i];
        int kind = FirstKeywordKind;
        for (const char16_t *name : TagNameTexts)
            TagNames.emplace(StrToUpperInvariant(name), static_cast<TValueType>(kind++));
    }
};

// The function-local static delays the work to the first call and is initialised thread-safely by
// the language's rules. The object is const afterwards, so references handed out by the accessors
// stay valid and unchanged until static objects are destroyed at exit.
const TTables &Tables() {
    static const TTables tables;
    return tables;
}

// Sets one flag or one group of flags and leaves the others as they were, so parts applied in turn
// add up and the later one wins. TEXTALIGN followed by -TEXTALIGN.VERT ends with HAlignment true
// and VAlignment false; in the reverse order both end true.
void SwitchPart(int part, bool value, TZvApplyFormat &f, bool &exterior) {
    switch (part) {
    case afAll:
        f.SetAll(value);
        break;
    case afBorder:
        f.Borders.SetAll(value);
        break;
    case afBorderLeft:
        f.Borders.Left = value;
        break;
    case afBorderRight:
        f.Borders.Right = value;
        break;
    case afBorderTop:
        f.Borders.Top = value;
        break;
    case afBorderBottom:
        f.Borders.Bottom = value;
        break;
    // The exterior border goes out through the separate reference instead of the format flags; the
    // other cases, ALL and BORDER included, leave that reference alone.
    case afBorderExterior:
        exterior = value;
        break;
    case afFont:
        f.Font.SetAll(value);
        break;
    case afFontFamily:
        f.Font.Name = value;
        break;
    case afFontSize:
        f.Font.Size = value;
        break;
    case afFontColor:
        f.Font.Color = value;
        break;
    case afFontStyle:
        f.Font.SetStyleAll(value);
        break;
    case afFontUnderline:
        f.Font.Underline = value;
        break;
    case afNumericFormat:
        f.Format = value;
        break;
    case afBackground:
        f.FillPattern.SetAll(value);
        break;
    case afBackgroundPattern:
        f.FillPattern.Pattern = value;
        break;
    case afBackgroundColor:
        f.FillPattern.FgColor = value;
        f.FillPattern.BgColor = value;
        break;
    case afTextAlign:
        f.HAlignment = value;
        f.VAlignment = value;
        break;
    case afTextAlignHoriz:
        f.HAlignment = value;
        break;
    case afTextAlignVert:
        f.VAlignment = value;
        break;
    case afLocked:
        f.Locked = value;
        break;
    case afHidden:
        f.Hidden = value;
        break;
    case afTextWrap:
        f.WrapText = value;
        break;
    case afShrinkToFit:
        f.ShrinkToFit = value;
        break;
    case afRotation:
        f.Rotation = value;
        break;
    case afTextIndent:
        f.Indent = value;
        break;
    // The name table yields 0 to 25 and each has a case above, so this is reached only when a part
    // is added to the enum and the names without a case here.
    default:
        RaiseCoreError(39, {IntToString(part), u"TagNames.resx"});
    }
}

} // namespace

// The name is upper-cased to match the stored keys, so "if" and "If" both give kind 5. On false,
// kind is left untouched, and the caller must not rely on it.
bool ReportTag::TryGetTagKind(std::u16string_view name, TValueType &kind) {
    const auto &names = Tables().TagNames;
    auto it = names.find(StrToUpperInvariant(name));
    if (it == names.end())
        return false;
    kind = it->second;
    return true;
}

std::u16string ReportTag::ConfigTagName(int index) {
    if (index < 0 || index >= ConfigTagCount)
        throw ERangeError();
    return Tables().ConfigWords[index];
}

std::u16string ReportTag::ConfigTagHint(int index) {
    if (index < 0 || index >= ConfigTagCount)
        throw ERangeError();
    return Tables().ConfigHints[index];
}

// Strips the sign, looks the rest up and hands the part number to SwitchPart. For -FONT.SIZE the
// value is false and the number 9, so Font.Size becomes false; an unsigned name switches on, just
// as a + does. The flags change only after the name is found, and definition serves the error
// message alone.
void ReportTag::ParseApplyFormatPart(std::u16string_view partName, std::u16string_view definition,
                                     TZvApplyFormat &applyFormat, bool &exteriorBorders) {
    const TTables &t = Tables();
    std::u16string name(partName);
    bool value = true;
    if (StrStartsWithByMode(name, t.ExcludePrefix, 1)) {
        name.erase(0, t.ExcludePrefix.size());
        value = false;
        // A + after the - is dropped and the part still switches off: -+LOCKED acts as -LOCKED.
        // The other order ends in error 138, since after a leading + nothing more is stripped and
        // -LOCKED is not a key.
        if (StrStartsWithByMode(name, t.IncludePrefix, 1))
            name.erase(0, t.IncludePrefix.size());
    } else if (StrStartsWithByMode(name, t.IncludePrefix, 1)) {
        name.erase(0, t.IncludePrefix.size());
    }
    auto it = t.FormatParts.find(StrToUpperInvariant(name));
    if (it == t.FormatParts.end())
        RaiseCoreError(138, {name, std::u16string(definition)});
    SwitchPart(it->second, value, applyFormat, exteriorBorders);
}

// Refuses numbers outside 0 to 127 but not unfilled ones: 5 and 72 to 127 come back as an empty
// string.
const std::u16string &ReportTag::Token(int number) {
    if (number < 0 || number >= TagTokenCount)
        throw ERangeError();
    return Tables().Tokens[number];
}

// Serves the separators wanted as one character, tokens 2, 3 and 4. A longer token would lose its
// tail, and an empty one throws instead of giving a character that is not there.
char16_t ReportTag::FirstChar(int number) {
    const std::u16string &text = Token(number);
    if (text.empty())
        throw ERangeError();
    return text[0];
}

// The option words come back exactly as stored. The first call to one of them may build the whole
// set of tables, so it can throw what the constructor throws.
const std::u16string &ReportTag::StrEqualOption() {
    return Tables().EqualOption;
}
const std::u16string &ReportTag::StrConfigSheet() {
    return Tables().ConfigSheet;
}
const std::u16string &ReportTag::StrDebug() {
    return Tables().Debug;
}
const std::u16string &ReportTag::StrCountColumn() {
    return Tables().CountColumn;
}
const std::u16string &ReportTag::StrErrorsInResultFile() {
    return Tables().ErrorsInResultFile;
}
const std::u16string &ReportTag::StrDebugPageBreaks() {
    return Tables().DebugPageBreaks;
}
const std::u16string &ReportTag::StrSemiAbsoluteReferences() {
    return Tables().SemiAbsoluteReferences;
}
const std::u16string &ReportTag::StrAbsoluteReferences() {
    return Tables().AbsoluteReferences;
}
const std::u16string &ReportTag::StrExcludePrefix() {
    return Tables().ExcludePrefix;
}
const std::u16string &ReportTag::StrIncludePrefix() {
    return Tables().IncludePrefix;
}

} // namespace sheet
