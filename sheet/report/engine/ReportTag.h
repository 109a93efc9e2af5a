// The keywords of the report template language in one place: tag names with their kinds, the tag
// tokens, the configuration words with their hints, the format-part names and the option words.
// Every other unit of the report engine obtains keywords here, never by typing them again.
#pragma once

#include <string>
#include <string_view>

#include "sheet/model/formats/records/ZvFormat.h"

namespace sheet {

// The value kinds of the template engine; kinds 0 to 4 belong to non-keyword sections.
enum TValueType : int {
    vtConst = 0,
    vtDataField = 1,
    vtProperty = 2,
    vtAllColumns = 3,
    vtAllCaptions = 4,
    vtIf = 5,
    vtIfs = 6,
    vtSwitch = 7,
    vtInclude = 8,
    vtEqual = 9,
    vtDeleteSheet = 10,
    vtConfig = 11,
    vtDeleteRange = 12,
    vtDeleteRow = 13,
    vtDeleteColumn = 14,
    vtFormatCell = 15,
    vtFormatRow = 16,
    vtFormatColumn = 17,
    vtFormatRange = 18,
    vtPageBreak = 19,
    vtColumnPageBreak = 20,
    vtComment = 21,
    vtEvaluate = 22,
    vtImgSize = 23,
    vtImgPos = 24,
    vtImgFit = 25,
    vtImgDelete = 26,
    vtLookup = 27,
    vtArray = 28,
    vtRegex = 29,
    vtMergeRange = 30,
    vtFormula = 31,
    vtColumnWidth = 32,
    vtRowHeight = 33,
    vtHtml = 34,
    vtRef = 35,
    vtAutofitSettings = 36,
    vtDefined = 37,
    vtDefinedFormat = 38,
    vtPreprocess = 39,
    vtAutoPageBreaks = 40,
    vtAggregate = 41,
    vtList = 42,
    vtDbValue = 43
};

// The configuration words, in table order.
enum ConfigTagEnum : int {
    ctSql = 0,
    ctRelationship = 1,
    ctDistinct = 2,
    ctAt = 3,
    ctSplit = 4,
    ctUserTable = 5,
    ctTop = 6,
    ctRows = 7,
    ctColumns = 8,
    ctAtLeast = 9,
    ctJoin = 10,
    ctUnion = 11
};
constexpr int ConfigTagCount = 12;

enum TApplyFormatTagEnum : int {
    afAll = 0,
    afBorder,
    afBorderLeft,
    afBorderRight,
    afBorderTop,
    afBorderBottom,
    afBorderExterior,
    afFont,
    afFontFamily,
    afFontSize,
    afFontColor,
    afFontStyle,
    afFontUnderline,
    afNumericFormat,
    afBackground,
    afBackgroundPattern,
    afBackgroundColor,
    afTextAlign,
    afTextAlignHoriz,
    afTextAlignVert,
    afLocked,
    afHidden,
    afTextWrap,
    afShrinkToFit,
    afRotation,
    afTextIndent,
    ApplyFormatTagCount
};

constexpr int TagTokenCount = 128;
constexpr char16_t StrQuote = u'"';

class ReportTag {
public:
    // Keyword tags only; the name is not trimmed.
    static bool TryGetTagKind(std::u16string_view name, TValueType &kind);
    static std::u16string ConfigTagName(int index); // ERangeError outside 0..11
    static std::u16string ConfigTagHint(int index);
    // Switches the parts that a "-"/"+" prefixed part name names; core error 138 for an unknown name.
    static void ParseApplyFormatPart(std::u16string_view partName, std::u16string_view definition,
                                     TZvApplyFormat &applyFormat, bool &exteriorBorders);

    // The token of a number; for the three one-character tokens the character.
    static const std::u16string &Token(int number);

    static const std::u16string &StrOpen() { return Token(0); }
    static const std::u16string &StrClose() { return Token(1); }
    static char16_t StrParamSep() { return FirstChar(2); }
    static char16_t StrOpenParen() { return FirstChar(3); }
    static char16_t StrCloseParen() { return FirstChar(4); }
    static const std::u16string &StrFieldSep() { return Token(6); }
    static const std::u16string &StrOpenRange() { return Token(7); }
    static const std::u16string &StrCloseRange() { return Token(8); }
    static const std::u16string &StrOpenVRange() { return Token(9); }
    static const std::u16string &StrCloseVRange() { return Token(10); }
    static const std::u16string &StrOpenFullRange() { return Token(11); }
    static const std::u16string &StrCloseFullRange() { return Token(12); }
    static const std::u16string &StrOpenFullVRange() { return Token(13); }
    static const std::u16string &StrCloseFullVRange() { return Token(14); }
    static const std::u16string &StrAllColumns() { return Token(19); }
    static const std::u16string &StrAllCaptions() { return Token(20); }
    static const std::u16string &StrDeleteLastRow() { return Token(22); }
    static const std::u16string &StrRelationArrow() { return Token(26); }
    static const std::u16string &StrRowCountField() { return Token(28); }
    static const std::u16string &StrRowPosField() { return Token(29); }
    static const std::u16string &StrFixed() { return Token(33); }
    static const std::u16string &StrRelative() { return Token(40); }
    static const std::u16string &StrFull() { return Token(41); }
    static const std::u16string &StrKeepRows() { return Token(47); }
    static const std::u16string &StrKeepColumns() { return Token(48); }
    static const std::u16string &StrKeepSep() { return Token(49); }
    static const std::u16string &StrOpenBracket() { return Token(68); }
    static const std::u16string &StrCloseBracket() { return Token(69); }
    static const std::u16string &StrAlias() { return Token(70); }
    static const std::u16string &StrInnerAlias() { return Token(71); }

    // Option words.
    static const std::u16string &StrEqualOption();
    static const std::u16string &StrConfigSheet();
    static const std::u16string &StrDebug();
    static const std::u16string &StrCountColumn();
    static const std::u16string &StrErrorsInResultFile();
    static const std::u16string &StrDebugPageBreaks();
    static const std::u16string &StrSemiAbsoluteReferences();
    static const std::u16string &StrAbsoluteReferences();
    static const std::u16string &StrExcludePrefix();
    static const std::u16string &StrIncludePrefix();

private:
    static char16_t FirstChar(int number);
};

} // namespace sheet
