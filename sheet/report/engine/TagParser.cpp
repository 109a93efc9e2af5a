// Cell scan, tag end search, name and argument split, and the dispatch of every tag to its section.
#include "sheet/report/engine/TagParser.h"

#include <map>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/Sections.h"
#include "sheet/report/engine/TagSections.h"
#include "sheet/report/engine/ZoduVerReport.h"

namespace sheet {

namespace {

// The map is built on first use, so a factory can be registered at any time, whatever the
// initialization order of other static objects.
std::map<int, TSectionFactory> &Factories() {
    static std::map<int, TSectionFactory> factories;
    return factories;
}

[[noreturn]] void RaiseTagNotAvailable(const std::u16string &tag) {
    throw EZoduVerException(
        FormatMessageTextInvariant(u"The tag \"{0}\" is not available in this report engine.", {tag}));
}

// Uses the font of the run that begins at the tag's first inner character. If the first run begins
// later, say at character 3, the default font is returned.
TZvFont TagFont(const TRichString &inner) {
    if (!inner.Runs.empty() && inner.Runs[0].FirstChar == 0)
        return inner.Runs[0].Font;
    return TZvFont();
}

// The two lists are alternatives, not a chain: once Expressions is set, a key missing there is not
// looked up in UserExpressions.
TExpression *FindExpression(TZoduVerReport *report, const std::u16string &key) {
    if (report->Expressions)
        return report->Expressions->Find(key);
    return report->UserExpressions.Find(key);
}

// Each argument goes through the tag parser on its own, so it may contain tags itself. The section
// gets a plain pointer to the function, which the report's UserFunctions map continues to own.
std::unique_ptr<TOneSectionValue> CreateUserFunctionSection(const TRichString &inner, const TRichString &arguments,
                                                            const TZvFont &font, TExcelFile *workbook,
                                                            TStackData *stack, TParseContext &context,
                                                            TZoduVerUserFunction *function) {
    std::vector<TRichString> items;
    SplitArguments(inner, arguments, items);
    std::vector<std::unique_ptr<TOneCellValue>> values;
    for (const auto &item : items) {
        TCellValue v;
        ArgumentToCellValue(workbook, item, v);
        values.push_back(ParseTagValue(v, workbook, stack, context.Report, context.Band, context.CellTag));
    }
    return std::make_unique<TSectionUserFunction>(inner.Text, font, std::move(values), function);
}

// Resolves a name in a fixed order: dotted field without parentheses, parameter of the enclosing
// expression, expression, report value, user function, default after the separator, dotted field
// with parentheses. The first match wins, so a parameter hides an expression of the same name. If
// nothing matches, core error 44 is raised.
void AddNonKeywordTag(TOneCellValue &cell, const TRichString &inner, const std::u16string &tagName,
                      const TRichString &arguments, bool hasArguments, TExcelFile *workbook, TStackData *stack,
                      TParseContext &context) {
    const TZvFont font = TagFont(inner);
    const auto dot = inner.Text.find(ReportTag::StrFieldSep());
    if (dot != std::u16string::npos && !hasArguments) {
        cell.AddSection(CreateFieldSection(inner, font, workbook, stack, context));
        return;
    }
    const char16_t sep = ReportTag::StrParamSep();
    // For the tag text rate;5 the name arrives as RATE;5 and the key becomes RATE. The part after
    // the separator is used only if no lookup finds the key.
    const auto semicolon = tagName.find(sep);
    const std::u16string key = semicolon == std::u16string::npos ? tagName : StrTrim(tagName.substr(0, semicolon));
    TZoduVerReport *report = context.Report;
    if (stack && stack->Parameters && stack->Parameters->Contains(key)) {
        cell.AddSection(std::make_unique<TSectionEqual>(inner.Text, font, stack->Parameters->Get(key), false));
        return;
    }
    if (report) {
        if (TExpression *expression = FindExpression(report, key)) {
            // The outermost expression has level 1. Its body is parsed right here, so an
            // expression that refers to itself would recurse without end if the level were not
            // checked; with a limit of 10, the eleventh level raises core error 25.
            const int level = (stack ? stack->Level : 0) + 1;
            if (level > report->MaxNestedExpressions)
                RaiseCoreError(25, {key});
            std::unique_ptr<TOneCellValueList> parameters =
                BuildExpressionParameters(*expression, inner, arguments, report, context.Band, stack, workbook);
            // The body sees only this expression's own parameters, while the arguments were parsed
            // above with the caller's stack. An inner expression therefore gets an outer parameter
            // only if it is passed as an argument.
            TStackData pushed(level, false, parameters.get());
            std::unique_ptr<TOneCellValue> body =
                ParseTagValue(expression->Definition.Value, workbook, &pushed, report, context.Band, context.CellTag);
            // The parameter list moves into the section together with the body, because sections
            // inside the body point at values held by that list. Moving the unique_ptr does not
            // change the list's address.
            cell.AddSection(
                std::make_unique<TSectionEqual>(inner.Text, font, body.release(), true, std::move(parameters)));
            return;
        }
        auto variable = report->Values.find(key);
        if (variable != report->Values.end()) {
            cell.AddSection(std::make_unique<TSectionProperty>(inner.Text, font, variable->second));
            return;
        }
        auto function = report->UserFunctions.find(key);
        if (function != report->UserFunctions.end()) {
            cell.AddSection(
                CreateUserFunctionSection(inner, arguments, font, workbook, stack, context, function->second.get()));
            return;
        }
    }
    if (semicolon != std::u16string::npos) {
        // The separator is searched again in the inner text, since the name was trimmed and put in
        // upper case and its offsets may differ: with one leading space, rate;5 has it at 5 here
        // and at 4 in the name. Taking the default from the inner text also preserves its case and
        // any parentheses.
        const auto innerSemicolon = inner.Text.find(sep);
        TCellValue v;
        ArgumentToCellValue(workbook, inner.SubstringFrom(static_cast<int>(innerSemicolon) + 1), v);
        std::unique_ptr<TOneCellValue> fallback =
            ParseTagValue(v, workbook, stack, report, context.Band, context.CellTag);
        cell.AddSection(std::make_unique<TSectionEqual>(inner.Text, font, fallback.release(), true));
        return;
    }
    // Only a dotted name with parentheses gets this far, because one without them returned at the
    // top. A name that starts with the dot is not taken as a field.
    if (dot != std::u16string::npos && dot >= 1) {
        cell.AddSection(CreateFieldSection(inner, font, workbook, stack, context));
        return;
    }
    RaiseCoreError(44, {key});
}

std::unique_ptr<TOneCellValue> ParseArgumentValue(const TRichString &item, TExcelFile *workbook, TStackData *stack,
                                                  TParseContext &context) {
    TCellValue v;
    ArgumentToCellValue(workbook, item, v);
    return ParseTagValue(v, workbook, stack, context.Report, context.Band, context.CellTag);
}

// The first argument names the format and the rest are its arguments, all parsed as cell values.
// items[0] exists even for an empty argument text, since SplitArguments yields at least one item.
// The lists point into the report, which must outlive their use by the cell. A second such tag in
// the cell replaces the first one's settings.
void SetFormatHook(TOneCellValue &cell, bool row, const TRichString &inner, const TRichString &arguments,
                   TExcelFile *workbook, TStackData *stack, TParseContext &context) {
    std::vector<TRichString> items;
    SplitArguments(inner, arguments, items);
    std::unique_ptr<TOneCellValue> name = ParseArgumentValue(items[0], workbook, stack, context);
    std::vector<std::unique_ptr<TOneCellValue>> extra;
    for (std::size_t i = 1; i < items.size(); ++i)
        extra.push_back(ParseArgumentValue(items[i], workbook, stack, context));
    TAllFormatList lists{context.Report->ConfigFormats.get(), &context.Report->UserFormats};
    if (row) {
        cell.RowFormatName = std::move(name);
        cell.RowFormatArguments = std::move(extra);
        cell.RowFormatLists = lists;
    } else {
        cell.ColumnFormatName = std::move(name);
        cell.ColumnFormatArguments = std::move(extra);
        cell.ColumnFormatLists = lists;
    }
}

// Kinds that return inside the switch are finished here, and some of them add no section. Kinds
// that break have had their arguments checked, where a check applies, and go on to the registered
// factory. The items split for a check are discarded; the factory receives the raw argument text.
void AddKeywordTag(TOneCellValue &cell, TValueType kind, const TRichString &inner, const TRichString &arguments,
                   bool hasArguments, TExcelFile *workbook, TStackData *stack, TParseContext &context) {
    switch (kind) {
    case vtComment:
        return;
    case vtPreprocess:
        cell.IsPreprocess = true;
        return;
    case vtDeleteSheet:
    case vtConfig:
        cell.AddSection(std::make_unique<TOneSectionValue>(inner.Text, kind, TZvFont()));
        return;
    case vtPageBreak:
        cell.AddSection(std::make_unique<TSectionHPageBreak>(inner.Text));
        return;
    case vtColumnPageBreak:
        cell.AddSection(std::make_unique<TSectionVPageBreak>(inner.Text));
        return;
    // Both parts are needed: the hook stores the format name and arguments on the cell, and the
    // section marks the tag's place. Without a report the tag leaves nothing behind.
    case vtFormatRow:
    case vtFormatColumn:
        if (!context.Report)
            return;
        SetFormatHook(cell, kind == vtFormatRow, inner, arguments, workbook, stack, context);
        cell.AddSection(std::make_unique<TOneSectionValue>(inner.Text, kind, TZvFont()));
        return;
    case vtInclude:
        // Without a report, a plain section of this kind stands in and the factory is not called.
        if (!context.Report) {
            cell.AddSection(std::make_unique<TOneSectionValue>(inner.Text, kind, TZvFont()));
            return;
        }
        break;
    case vtFormatCell:
    case vtDefinedFormat:
        if (!context.Report)
            return;
        break;
    case vtFormatRange: {
        if (!context.Report)
            return;
        std::vector<TRichString> items;
        SplitArguments(inner, arguments, items);
        if (items.size() < 2)
            RaiseCoreError(31, {inner.Text});
        break;
    }
    case vtDeleteRow:
    case vtDeleteColumn:
        // The mode is checked here, so that a wrong word fails whatever section takes the tag.
        ParseDeleteRowColumnMode(inner, arguments, hasArguments);
        break;
    case vtMergeRange: {
        std::vector<TRichString> items;
        SplitFixedArguments(inner, arguments, items, 1, false);
        break;
    }
    case vtHtml: {
        std::vector<TRichString> items;
        SplitFixedArguments(inner, arguments, items, 1, false);
        const std::u16string value = StrTrim(items[0].Text);
        if (!StrEqualsByMode(value, u"TRUE", 1) && !StrEqualsByMode(value, u"FALSE", 1))
            RaiseCoreError(111, {value, u"FALSE", u"TRUE"});
        break;
    }
    // One to five items pass, and missing ones are allowed; a sixth raises core error 32.
    case vtColumnWidth:
    case vtRowHeight:
    case vtAutofitSettings: {
        std::vector<TRichString> items;
        SplitFixedArguments(inner, arguments, items, 5, true);
        break;
    }
    case vtDeleteRange: {
        std::vector<TRichString> items;
        SplitFixedArguments(inner, arguments, items, 2, false);
        // Called for its check alone: an unknown range word in the second argument raises core
        // error 53, and the returned kind is dropped.
        ParseBandKind(items[1].Text, inner.Text);
        break;
    }
    default:
        break;
    }
    // The static's initializer registers the factories once, when the first tag reaches this
    // point. It must come before the lookup, or the map could still be empty.
    static const bool registered = (RegisterTagSections(), true);
    (void)registered;
    auto it = Factories().find(kind);
    if (it == Factories().end())
        RaiseTagNotAvailable(ReportTag::StrOpen() + inner.Text + ReportTag::StrClose());
    // The tag copies its texts but only points at the context and the cell, so a factory must not
    // keep those pointers beyond the lifetime of the objects.
    TKeywordTag tag{kind, inner, arguments, hasArguments, TagFont(inner), workbook, stack, &context, &cell};
    if (auto section = it->second(tag))
        cell.AddSection(std::move(section));
}

} // namespace

// Registering a kind a second time replaces its earlier factory.
void RegisterSectionFactory(TValueType kind, TSectionFactory factory) {
    Factories()[kind] = std::move(factory);
}

// Scans once from position while tracking quotes, parentheses and nested tags. A separator counts
// only outside all three: in f(1;2);3 the result is 6, not 3. In <#a<#b>> with stopAtTagEnd it is
// 7, the outer tag's end. If no separator is found, position becomes the text length.
void FindTagTokenEnd(std::u16string_view text, int &position, bool stopAtTagEnd) {
    const std::u16string &open = ReportTag::StrOpen();
    const std::u16string &close = ReportTag::StrClose();
    const char16_t sep = ReportTag::StrParamSep();
    const char16_t lparen = ReportTag::StrOpenParen(), rparen = ReportTag::StrCloseParen();
    bool inQuote = false;
    int depth = 0, tagDepth = 0;
    const int length = static_cast<int>(text.size());
    int i = position;
    for (; i < length; ++i) {
        const char16_t c = text[i];
        if (c == StrQuote) {
            // A doubled quote inside a quoted text is a literal quote, so both characters are
            // skipped and the text stays quoted. In "a"";b";c the separator found is the one at 7,
            // not the one at 4.
            if (inQuote && i + 1 < length && text[i + 1] == StrQuote) {
                ++i;
                continue;
            }
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if (c == lparen) {
            ++depth;
            continue;
        }
        if (c == rparen) {
            if (--depth < 0)
                RaiseCoreError(14, {std::u16string(1, c), i, std::u16string(text)});
            continue;
        }
        // Inside parentheses only quotes and parentheses matter, so tags and separators there are
        // passed over. A tag end cannot match until the parentheses are balanced.
        if (depth != 0)
            continue;
        if (text.substr(i, open.size()) == open) {
            ++tagDepth;
            // Moves to the last character of the opening mark; the loop's own increment then steps
            // past it.
            i += static_cast<int>(open.size()) - 1;
            continue;
        }
        // With no tag open, the closing mark is ordinary text, so a comparison such as a>b in an
        // argument does not end anything.
        if (tagDepth > 0 && text.substr(i, close.size()) == close) {
            if (tagDepth-- == 1 && stopAtTagEnd) {
                position = i;
                return;
            }
            continue;
        }
        if (tagDepth == 0 && c == sep) {
            position = i;
            return;
        }
    }
    // The quote is checked first because an unclosed one hides every parenthesis and tag end after
    // it, which would otherwise be reported as the error.
    if (inQuote)
        RaiseCoreError(12, {std::u16string(text)});
    if (depth > 0)
        RaiseCoreError(17, {std::u16string(text)});
    if (tagDepth > 0)
        RaiseCoreError(30, {std::u16string(text)});
    position = length;
}

// Splits at the first opening parenthesis: f (1;2) gives the name F and the arguments 1;2. With
// f() the arguments are empty but hasArguments is true, and a lone parenthesis at the end, as in
// f(, counts as no arguments.
void SplitTagNameAndArguments(const TRichString &tagText, std::u16string &name, TRichString &arguments,
                              bool &hasArguments) {
    const std::u16string &text = tagText.Text;
    auto p = text.find(ReportTag::StrOpenParen());
    if (p == std::u16string::npos)
        p = text.size();
    name = StrToUpperInvariant(StrTrim(text.substr(0, p)));
    hasArguments = false;
    arguments = TRichString();
    if (text.size() - p >= 2) {
        const TRichString rest = tagText.SubstringFrom(static_cast<int>(p)).Trim();
        if (!rest.Text.empty() && rest.Text.front() == ReportTag::StrOpenParen() &&
            rest.Text.back() == ReportTag::StrCloseParen() && rest.Length() >= 2) {
            arguments = rest.Substring(1, rest.Length() - 2);
            hasArguments = true;
        } else {
            // Text after the closing parenthesis, as in a(b)c, means there is no argument list.
            // The whole text then becomes the name, neither trimmed nor put in upper case.
            name = text;
        }
    }
}

bool TryGetTagKind(const TRichString &tagText, std::u16string &name, TRichString &arguments, bool &hasArguments,
                   TValueType &kind) {
    SplitTagNameAndArguments(tagText, name, arguments, hasArguments);
    return ReportTag::TryGetTagKind(name, kind);
}

// Appends to the list without clearing it. The loop also runs when position equals the length, so
// an empty text gives one empty item and a; gives two, a and an empty one. Callers rely on this
// when they read the first item unchecked.
void SplitArguments(const TRichString &, const TRichString &arguments, std::vector<TRichString> &list) {
    const int length = arguments.Length();
    int position = 0;
    do {
        const int start = position;
        FindTagTokenEnd(arguments.Text, position, false);
        list.push_back(arguments.Substring(start, position - start));
        ++position;
    } while (position <= length);
}

void SplitFixedArguments(const TRichString &tagText, const TRichString &arguments, std::vector<TRichString> &items,
                         int count, bool allowMissing) {
    std::vector<TRichString> list;
    SplitArguments(tagText, arguments, list);
    if (static_cast<int>(list.size()) > count)
        RaiseCoreError(32, {tagText.Text});
    if (static_cast<int>(list.size()) < count && !allowMissing)
        RaiseCoreError(31, {tagText.Text});
    // Pads with empty items, so callers can index up to count - 1. With a count of 5 and the text
    // 10;2, the last three items are empty.
    list.resize(count);
    items = std::move(list);
}

// Removes only the outer quotes; doubled quotes inside stay doubled, unlike in
// ArgumentToCellValue. A bare pair of quotes is too short to qualify and is returned as it is.
void UnquoteRichText(const TRichString &text, TRichString &result) {
    if (text.Length() > 2 && text.Text.front() == StrQuote && text.Text.back() == StrQuote)
        result = text.Substring(1, text.Length() - 2);
    else
        result = text;
}

// Quoted text stays text, so "12" gives the string 12, while an unquoted 12 is left to the
// workbook to convert. An empty argument gives an empty value.
void ArgumentToCellValue(TExcelFile *workbook, const TRichString &argument, TCellValue &value) {
    if (argument.IsEmpty() || argument.Text.empty()) {
        value = TCellValue::Empty();
        return;
    }
    // The length test leaves out a bare pair of quotes, which takes the unquoted path below.
    if (argument.Length() > 2 && argument.Text.front() == StrQuote && argument.Text.back() == StrQuote) {
        TRichString inner = argument.Substring(1, argument.Length() - 2);
        const std::u16string doubled(2, StrQuote);
        inner = inner.Replace(doubled, std::u16string(1, StrQuote));
        value = TCellValue::FromRichString(inner);
        return;
    }
    // Without a workbook nothing can convert the text, so even 12 stays a string.
    if (!workbook) {
        value = TCellValue::FromRichString(argument);
        return;
    }
    int format = -1;
    workbook->ParseTextToCellValue(argument, format, value);
}

int ParseBandKind(const std::u16string &text, const std::u16string &tagText) {
    const std::u16string t = StrTrim(text);
    if (StrEqualsByMode(t, ReportTag::StrOpenFullVRange(), 1))
        return 3;
    if (StrEqualsByMode(t, ReportTag::StrOpenFullRange(), 1))
        return 2;
    if (StrEqualsByMode(t, ReportTag::StrOpenVRange(), 1))
        return 5;
    if (StrEqualsByMode(t, ReportTag::StrOpenRange(), 1))
        return 4;
    RaiseCoreError(53, {text, tagText});
}

bool ParseDeleteRowColumnMode(const TRichString &tagText, const TRichString &arguments, bool hasArguments) {
    if (!hasArguments)
        return true;
    std::vector<TRichString> list;
    SplitArguments(tagText, arguments, list);
    if (list.size() >= 2)
        RaiseCoreError(32, {tagText.Text});
    // Reading the first item is valid because SplitArguments always yields one. Empty parentheses
    // give a blank word, which means the same as having no parentheses.
    const std::u16string word = StrTrim(list[0].Text);
    if (word.empty() || StrEqualsByMode(word, ReportTag::StrFull(), 1))
        return true;
    if (StrEqualsByMode(word, ReportTag::StrRelative(), 1))
        return false;
    RaiseCoreError(136, {word, ReportTag::StrRelative(), ReportTag::StrFull()});
}

// Pairs arguments with parameter names by position and needs exactly as many. For an expression
// without parameters the result is null, and any argument text that is not blank raises core error
// 32. With one parameter an empty argument text passes, because it splits into one empty item, and
// the parameter is then empty.
std::unique_ptr<TOneCellValueList> BuildExpressionParameters(const TExpression &expression, const TRichString &tagText,
                                                             const TRichString &arguments, TZoduVerReport *report,
                                                             TBand *band, TStackData *stack, TExcelFile *workbook) {
    if (expression.ParameterNames.empty()) {
        if (!StrTrim(arguments.Text).empty())
            RaiseCoreError(32, {tagText.Text});
        return nullptr;
    }
    std::vector<TRichString> items;
    SplitArguments(tagText, arguments, items);
    if (items.size() < expression.ParameterNames.size())
        RaiseCoreError(31, {tagText.Text});
    if (items.size() > expression.ParameterNames.size())
        RaiseCoreError(32, {tagText.Text});
    auto list = std::make_unique<TOneCellValueList>(true);
    for (std::size_t i = 0; i < items.size(); ++i) {
        TCellValue v;
        ArgumentToCellValue(workbook, items[i], v);
        // Arguments are parsed with the caller's stack, so they can use the parameters of the
        // expression around the tag. The cell tag passed on is 0, not the caller's.
        list->Add(StrTrim(expression.ParameterNames[i]), ParseTagValue(v, workbook, stack, report, band, 0).release());
    }
    return list;
}

// Walks the text from left to right, adding constant pieces and tags in order. For Total: <#x>! it
// adds the constant up to position 7, the tag x, and then the constant !. A value that is not a
// string becomes a single constant section.
std::unique_ptr<TOneCellValue> CreateTagSection(const TCellValue &value, TExcelFile *workbook, TStackData *stack,
                                                TParseContext &context) {
    auto cell = std::make_unique<TOneCellValue>(workbook);
    cell->CellTag = context.CellTag;
    if (!value.IsString()) {
        cell->AddSection(std::make_unique<TSectionConst>(value));
        return cell;
    }
    const TRichString &rich = value.RichText;
    const std::u16string &text = rich.Text;
    const std::u16string &open = ReportTag::StrOpen();
    const int length = static_cast<int>(text.size());
    int position = 0;
    // Testing at the end lets an empty string pass through once, so it still gets one empty
    // constant section.
    do {
        const auto found = text.find(open, position);
        const int tagAt = found == std::u16string::npos ? length : static_cast<int>(found);
        if (found == std::u16string::npos || tagAt != position) {
            TRichString piece = rich.Substring(position, tagAt - position);
            cell->AddSection(std::make_unique<TSectionConst>(piece.Runs.empty() ? TCellValue::FromString(piece.Text)
                                                                                : TCellValue::FromRichString(piece)));
            position = tagAt;
            continue;
        }
        int end = position;
        // The scan starts at the tag itself, so quotes or parentheses in the constant text before
        // it have no effect on finding its end.
        FindTagTokenEnd(text, end, true);
        int innerStart = position + static_cast<int>(open.size());
        // One extra # after the opening mark is dropped, so <##x> and <#x> have the same inner
        // text.
        if (innerStart < length && text[innerStart] == u'#')
            ++innerStart;
        const TRichString inner = rich.Substring(innerStart, end - innerStart);
        std::u16string name;
        TRichString arguments;
        bool hasArguments = false;
        TValueType kind = vtConst;
        if (TryGetTagKind(inner, name, arguments, hasArguments, kind))
            AddKeywordTag(*cell, kind, inner, arguments, hasArguments, workbook, stack, context);
        else
            AddNonKeywordTag(*cell, inner, name, arguments, hasArguments, workbook, stack, context);
        position = end + 1;
    } while (position < length);
    return cell;
}

// Starts with a new context in which MayCreateBands is false, so arguments, defaults and
// expression bodies parsed through here do not carry over that permission from the outer tag.
std::unique_ptr<TOneCellValue> ParseTagValue(const TCellValue &value, TExcelFile *workbook, TStackData *stack,
                                             TZoduVerReport *report, TBand *band, int cellTag) {
    TParseContext context{report, band, false, cellTag};
    return CreateTagSection(value, workbook, stack, context);
}

} // namespace sheet
