// Drawing text records: coordinates, comparisons, hyperlink conversion and paragraph text.
#include "sheet/model/drawingml/DrawingText.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

constexpr std::int64_t EmuPerUnit[] = {1, 360000, 36000, 914400, 12700, 152400, 152400};

// The first non-zero comparison decides.
class TOrder {
public:
    template <class N> TOrder &Opt(const N &a, const N &b) {
        if (FResult == 0)
            FResult = N::Compare(a, b);
        return *this;
    }
    TOrder &Int(std::int64_t a, std::int64_t b) {
        if (FResult == 0)
            FResult = CompareInt(a, b);
        return *this;
    }
    TOrder &Text(std::u16string_view a, std::u16string_view b, int mode = 0) {
        if (FResult == 0)
            FResult = StrCompareByMode(a, b, mode);
        return *this;
    }
    TOrder &Then(int c) {
        if (FResult == 0)
            FResult = c;
        return *this;
    }
    operator int() const { return FResult; }

private:
    int FResult = 0;
};

} // namespace

TDrawingCoordinate TDrawingCoordinate::FromUnit(int unit, double value) {
    if (unit < duEmu || unit > duPicaAlternative)
        RaiseCoreError(0);
    return {static_cast<std::int64_t>(RoundDigits0(value * static_cast<double>(EmuPerUnit[unit])))};
}

int TDrawingCoordinate::CompareTo(const TDrawingCoordinate &o) const {
    return CompareDouble(static_cast<double>(Emu), static_cast<double>(o.Emu));
}

int TDrawingCoordinate::GetHashCode() const {
    return HashIntegers({static_cast<int>(Emu & 0xFFFFFFFF)});
}

int TDrawingTextAttributes::CompareTo(const TDrawingTextAttributes &o) const {
    return TOrder()
        .Opt(Kumimoji, o.Kumimoji)
        .Text(Language, o.Language)
        .Text(AlternativeLanguage, o.AlternativeLanguage)
        .Opt(Size, o.Size)
        .Opt(Bold, o.Bold)
        .Opt(Italic, o.Italic)
        .Opt(Underline, o.Underline)
        .Opt(Strike, o.Strike)
        .Opt(Kerning, o.Kerning)
        .Opt(Capitalization, o.Capitalization)
        .Opt(Spacing, o.Spacing)
        .Opt(NormalizeHeight, o.NormalizeHeight)
        .Opt(Baseline, o.Baseline)
        .Opt(NoProof, o.NoProof)
        .Int(Dirty, o.Dirty)
        .Int(SpellingError, o.SpellingError)
        .Int(SmartTagClean, o.SmartTagClean)
        .Int(SmartTagId, o.SmartTagId)
        .Text(Bookmark, o.Bookmark);
}

TDrawingHyperlink TDrawingHyperlink::Create(std::u16string target, std::u16string targetFrame, std::u16string tooltip,
                                            std::u16string action, bool highlightClick, bool history, bool endSound) {
    TDrawingHyperlink h;
    h.Target = std::move(target);
    h.TargetFrame = std::move(targetFrame);
    h.Tooltip = std::move(tooltip);
    h.Action = std::move(action);
    h.HighlightClick = highlightClick;
    h.History = history;
    h.EndSound = endSound;
    return h;
}

int TDrawingHyperlink::CompareTo(const TDrawingHyperlink &o) const {
    return TOrder()
        .Text(Target, o.Target)
        .Text(TargetFrame, o.TargetFrame)
        .Text(Tooltip, o.Tooltip)
        .Text(Action, o.Action)
        .Int(HighlightClick, o.HighlightClick)
        .Int(History, o.History)
        .Int(EndSound, o.EndSound);
}

std::u16string JoinAddress(std::u16string_view address, std::u16string_view location) {
    if (location.empty())
        return std::u16string(address);
    if (address.empty())
        return u"#" + std::u16string(location);
    return std::u16string(address) + u"#" + std::u16string(location);
}

void SplitAddress(std::u16string_view text, std::u16string &address, std::u16string &location) {
    std::size_t hash = text.find(u'#');
    if (hash == std::u16string_view::npos) {
        address = std::u16string(text);
        location.clear();
        return;
    }
    address = std::u16string(text.substr(0, hash));
    location = std::u16string(text.substr(hash + 1));
}

int LinkKindOf(const TDrawingHyperlink &link) {
    const std::u16string &t = link.Target;
    if (t.empty() || t.starts_with(u"#"))
        return hlCurrentWorkbook;
    if (t.starts_with(u"file:///\\"))
        return hlUNC;
    if (t.starts_with(u"file:///"))
        return hlLocalFile;
    return hlURL;
}

TDrawingHyperlink TDrawingHyperlink::FromHyperLink(const THyperLink &link) {
    if (link.LinkType == hlURL && link.Description.empty() && link.TargetFrame.empty() && link.TextMark.empty() &&
        link.Text.empty())
        return TDrawingHyperlink();
    return Create(JoinAddress(link.Text, link.TextMark), link.TargetFrame, link.Hint, u"", false, true, false);
}

THyperLink TDrawingHyperlink::ToHyperLink(const TDrawingHyperlink &link) {
    THyperLink cell;
    if (link.IsEmpty())
        return cell;
    SplitAddress(link.Target, cell.Text, cell.TextMark);
    cell.LinkType = LinkKindOf(link);
    cell.TargetFrame = link.TargetFrame;
    cell.Hint = link.Tooltip;
    return cell;
}

bool TDrawingTextProperties::IsDefault() const {
    return !Fill && !Line && !Effects && Highlight.IsNull() && UnderlineXml.IsEmpty() && Latin.IsNull() &&
           EastAsian.IsNull() && ComplexScript.IsNull() && Symbol.IsNull() && HyperlinkClick.IsEmpty() &&
           HyperlinkMouseOver.IsEmpty() && !RightToLeft &&
           Attributes == TDrawingTextAttributes::DefaultTextAttributes();
}

int TDrawingTextRun::CompareTo(const TDrawingTextRun &o) const {
    if (Text.empty())
        return o.Text.empty() ? 0 : -1;
    return StrCompareByMode(Text, o.Text, 2);
}

TDrawingParagraphProperties TDrawingParagraphProperties::DefaultParagraphProperties() {
    TDrawingParagraphProperties p;
    p.MarginLeft = 347663;
    p.Indent = TDrawingCoordinate::Create(-342900);
    p.EastAsianLineBreak = true;
    p.FontAlignment = dfBaseline;
    p.LatinLineBreak = true;
    return p;
}

TDrawingParagraphProperties TDrawingParagraphProperties::DefaultParagraphPropertiesAligned(int alignment) {
    TDrawingParagraphProperties p = DefaultParagraphProperties();
    p.Alignment = alignment;
    return p;
}

TDrawingParagraphProperties TDrawingParagraphProperties::WithDefaultRunProperties(const TDrawingParagraphProperties &p,
                                                                                  const TDrawingTextProperties &r) {
    TDrawingParagraphProperties copy = p;
    copy.DefaultRunProperties = r;
    copy.HasDefaultRunProperties = true;
    return copy;
}

int TDrawingParagraphProperties::CompareTo(const TDrawingParagraphProperties &o) const {
    return TOrder()
        .Int(MarginLeft, o.MarginLeft)
        .Int(MarginRight, o.MarginRight)
        .Int(Level, o.Level)
        .Then(Indent.CompareTo(o.Indent))
        .Opt(Alignment, o.Alignment)
        .Then(DefaultTabSize.CompareTo(o.DefaultTabSize))
        .Opt(RightToLeft, o.RightToLeft)
        .Int(EastAsianLineBreak, o.EastAsianLineBreak)
        .Int(FontAlignment, o.FontAlignment)
        .Int(LatinLineBreak, o.LatinLineBreak)
        .Int(HangingPunctuation, o.HangingPunctuation);
}

TDrawingTextParagraph TDrawingTextParagraph::CreateSingleRun(std::u16string text,
                                                             TDrawingParagraphProperties properties,
                                                             TDrawingTextProperties endProperties) {
    return TDrawingTextParagraph({TDrawingTextRun::Create(std::move(text), {})}, std::move(properties),
                                 std::move(endProperties));
}

std::vector<TDrawingTextRun> TDrawingTextParagraph::RunsFromList(const TFList<TDrawingTextRun> &list) {
    return std::vector<TDrawingTextRun>(list.begin(), list.end());
}

TDrawingTextRun TDrawingTextParagraph::GetRun(int index) const {
    if (index < 0 || index >= RunCount())
        throw ERangeError();
    return FRuns[index];
}

const std::u16string &TDrawingTextParagraph::PlainText() const {
    if (FPlainTextCache.empty())
        for (const TDrawingTextRun &r : FRuns)
            FPlainTextCache += r.Text;
    return FPlainTextCache;
}

int TDrawingTextParagraph::CompareTo(const TDrawingTextParagraph &o) const {
    bool mine = !PreservedXml.empty(), theirs = !o.PreservedXml.empty();
    if (mine != theirs)
        return mine ? 1 : -1;
    if (mine)
        return StrCompareByMode(PreservedXml, o.PreservedXml, 2);
    if (int c = CompareInt(RunCount(), o.RunCount()))
        return c;
    for (int i = 0; i < RunCount(); ++i)
        if (int c = FRuns[i].CompareTo(o.FRuns[i]))
            return c;
    return Properties.CompareTo(o.Properties);
}

std::u16string_view DrawingValueName(std::span<const std::u16string_view> names, int ordinal) {
    return ordinal >= 0 && static_cast<size_t>(ordinal) < names.size() ? names[static_cast<size_t>(ordinal)]
                                                                         : std::u16string_view();
}

int DrawingValueOrdinal(std::span<const std::u16string_view> names, std::u16string_view value) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == value)
            return static_cast<int>(i);
    return -1;
}

std::u16string ObjectTypeName(int objectType) {
    switch (objectType) {
    case 0:
        return u"Group";
    case 1:
        return u"Line";
    case 2:
        return u"Rectangle";
    case 3:
        return u"Oval";
    case 4:
        return u"Arc";
    case 5:
        return u"Chart";
    case 6:
        return u"Text";
    case 7:
        return u"Button";
    case 8:
        return u"Picture";
    case 9:
        return u"Polygon";
    case 11:
        return u"CheckBox";
    case 12:
        return u"OptionButton";
    case 13:
        return u"EditBox";
    case 14:
        return u"Label";
    case 15:
        return u"DialogBox";
    case 16:
        return u"Spinner";
    case 17:
        return u"ScrollBar";
    case 18:
        return u"ListBox";
    case 19:
        return u"GroupBox";
    case 20:
        return u"ComboBox";
    case 25:
        return u"Comment";
    case 30:
        return u"MicrosoftOfficeDrawing";
    case -1:
        return u"Undefined";
    default:
        return u"";
    }
}

} // namespace sheet
