// The HTML reader's tokeniser: plain text with the white space of HTML collapsed, line and paragraph
// breaks, list labels and bullets, entities decoded, and the other tags with the text position
// where each stood.
#pragma once

#include <string>
#include <string_view>

#include <vector>

#include "sheet/model/html/HtmlEntities.h"

namespace sheet {

class THtmlParsedString {
public:
    explicit THtmlParsedString(std::u16string_view html);
    const std::u16string &Text() const { return FText; }
    const TPositionTags &Tags() const { return FTags; }

private:
    struct TListLevel {
        bool Ordered = false;
        char16_t Style = u'1'; // A, a, I, i or 1
        int Next = 1;
    };
    void ApplyPending();
    void Append(char16_t c);
    void AppendCode(int code);
    void Indent();
    void HandleTag(std::u16string_view tag);

    std::u16string FText;
    TPositionTags FTags;
    bool FPendingSpace = false, FPendingLine = false, FPendingParagraph = false;
    int FPreDepth = 0;
    std::vector<TListLevel> FLists;
    int FItemIndent = 0;
    bool FBreakFromParagraph = false;
    std::size_t FParagraphBreakAt = 0;
};

// One attribute of a tag text from position on: false when none is left.
bool ReadHtmlAttribute(std::u16string_view text, std::size_t &position, std::u16string &name, std::u16string &value);

} // namespace sheet
