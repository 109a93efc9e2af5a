// DrawingML text bodies: body properties, paragraphs, runs and run properties.
#include <memory>

#include "sheet/xlsx/reader/XlsxDrawingML.h"

namespace sheet {

namespace {

// Finds the value by exact, case-sensitive comparison and returns its position, so the order of a
// name table is part of its meaning: it has to match the numbering of the constants it is stored
// as. The anchor "b" stands third in its table and gives 2, which is baBottom. A name not in the
// table gives the caller's fallback; callers pass -1 when they must tell an unknown name from the
// first one.
template <std::size_t N> int Ordinal(const std::u16string_view (&names)[N], const std::u16string &value, int otherwise) {
    for (std::size_t i = 0; i < N; ++i)
        if (value == names[i])
            return static_cast<int>(i);
    return otherwise;
}

// Whether the kept body properties hold an spAutoFit element at any depth: a start tag of that
// local name, with or without a prefix.
bool HasShapeAutoFit(const std::u16string &xml) {
    static const std::u16string name = u"spAutoFit";
    // The search resumes one character after a rejected hit, so the same word in text or in an
    // attribute value does not hide a real start tag further on.
    for (std::size_t at = xml.find(name); at != std::u16string::npos; at = xml.find(name, at + 1)) {
        // The name has to end here. A longer name such as "spAutoFitX" is passed over, and so is a
        // hit at the very end of the string, which cannot be a complete tag.
        const std::size_t after = at + name.size();
        if (after >= xml.size() || (xml[after] != u'/' && xml[after] != u'>' && xml[after] != u' ' &&
                                    xml[after] != u'\t' && xml[after] != u'\r' && xml[after] != u'\n'))
            continue;
        // Walks back to the nearest '<', ':' or space. If that moves at all, the hit is the tail
        // of a longer name, or the name of an unprefixed end tag, where the '/' stands in between.
        std::size_t before = at;
        while (before > 0 && xml[before - 1] != u'<' && xml[before - 1] != u':' && xml[before - 1] != u' ')
            --before;
        if (before != at)
            continue;
        if (before > 0 && xml[before - 1] == u'<')
            return true;
        // With a prefix, the walk goes on from the colon to what opens the tag. In
        // "<a:spAutoFit/>" the name is at 3 and open goes from 2 to 1, where '<' precedes it, so
        // the tag counts. In "</a:spAutoFit>" the walk stops at the '/' and the hit is passed
        // over.
        if (before > 0 && xml[before - 1] == u':') {
            std::size_t open = before - 1;
            while (open > 0 && xml[open - 1] != u'<' && xml[open - 1] != u' ' && xml[open - 1] != u'/')
                --open;
            if (open > 0 && xml[open - 1] == u'<')
                return true;
        }
    }
    return false;
}

// Turns the reader's success flag and output argument into a nullable, so that a missing attribute
// stays distinct from a coordinate of zero.
NullableTDrawingCoordinate NullableCoordinate(TOpenXmlReader &r, const char16_t *name) {
    TDrawingCoordinate value;
    if (r.GetAttrNullableCoordinate(name, value))
        return value;
    return {};
}

} // namespace

// The attributes have to be taken before SkipElement, which moves the reader off the element. The
// skip is still needed, because ReadChildren callbacks here are expected to consume the child they
// are given. The theme reader uses this method for its font collections too.
TThemeTextFont TXlsxDrawingML::ReadTextFont() {
    TThemeTextFont font = TThemeTextFont::Create(FReader.GetAttrText(u"typeface"), FReader.GetAttrText(u"panose"),
                                                 FReader.GetAttrInt(u"pitchFamily", 0), FReader.GetAttrInt(u"charset", 1));
    FReader.SkipElement();
    return font;
}

// Collects the children first and settles the shape's horizontal alignment afterwards. The options
// argument may be null, in which case just the body is filled. An empty element leaves both body
// and options as they were.
void TXlsxDrawingML::ReadTextBody(TTxPr &body, TObjectTextProperties *options) {
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    if (FReader.IsEmptyElement()) {
        FReader.SkipElement();
        return;
    }
    // Gathered locally because the first paragraph is still looked at below before the whole list
    // is handed over.
    std::vector<TDrawingTextParagraph> paragraphs;
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"bodyPr")
            body.Body = ReadBodyProperties(options);
        else if (local == u"lstStyle")
            body.ListStyleXml = FReader.ReadElementXml();
        else if (local == u"p")
            paragraphs.push_back(ReadParagraph());
        else
            FReader.SkipElement();
    });
    // This has to follow the children loop: ReadBodyProperties has already set HAlign from
    // anchorCtr, and the first paragraph overrides it. With anchorCtr="1" and a first paragraph
    // aligned right, HAlign goes from 2 to 3. Without paragraphs the value from the anchor stands.
    if (!paragraphs.empty() && options) {
        // A reference into the vector, valid until the paragraphs are moved into body.Text below.
        const NullableTDrawingAlignment &alignment = paragraphs.front().Properties.Alignment;
        int h = 1;
        // Both justified forms share 5. An unset alignment and the names without a case of their
        // own, such as thaiDist, end as 1.
        if (alignment.HasValue())
            switch (alignment.Value()) {
            case daCenter: h = 2; break;
            case daRight: h = 3; break;
            case daJustified:
            case daJustLow: h = 5; break;
            case daDistributed: h = 7; break;
            default: h = 1; break;
            }
        options->HAlign = h;
    }
    body.Text = TDrawingRichString::SetParagraphs(std::move(paragraphs));
}

// All attributes are read before ReadElementXml, which consumes the element together with its
// children. Present records that the element was there, even if it carried no attributes.
TBodyPr TXlsxDrawingML::ReadBodyProperties(TObjectTextProperties *options) {
    TBodyPr body;
    body.Present = true;
    // A missing inset takes its default rather than zero: with no attributes the left inset is
    // 91440 EMU and the bottom one 45720.
    body.LeftInset = FReader.GetAttrCoordinate(u"lIns", TDrawingCoordinate::Create(DefaultBodyHorizontalInset));
    body.TopInset = FReader.GetAttrCoordinate(u"tIns", TDrawingCoordinate::Create(DefaultBodyVerticalInset));
    body.RightInset = FReader.GetAttrCoordinate(u"rIns", TDrawingCoordinate::Create(DefaultBodyHorizontalInset));
    body.BottomInset = FReader.GetAttrCoordinate(u"bIns", TDrawingCoordinate::Create(DefaultBodyVerticalInset));
    static const std::u16string_view anchors[] = {u"t", u"ctr", u"b", u"just", u"dist"};
    // A missing or unknown anchor, such as "middle", becomes the top anchor.
    body.Anchor = Ordinal(anchors, FReader.GetAttrText(u"anchor"), baTop);
    body.AnchorCenter = FReader.GetAttrBool(u"anchorCtr", false);
    body.Upright = FReader.GetAttrBool(u"upright", false);
    // Rotation is assigned only when the attribute exists, so no rotation stated remains different
    // from a rotation of 0. A value of -5400000 is -90 degrees.
    if (FReader.HasAttribute(u"rot"))
        body.Rotation = FReader.GetAttrAngle(u"rot", 0);
    static const std::u16string_view verticals[] = {u"horz",  u"vert",          u"vert270",       u"wordArtVert",
                                                    u"eaVert", u"mongolianVert", u"wordArtVertRtl"};
    body.VerticalType = Ordinal(verticals, FReader.GetAttrText(u"vert"), tvtHorizontal);
    // Text wraps unless the attribute is exactly "none"; a missing attribute therefore means
    // wrapping.
    body.Wrap = FReader.GetAttrText(u"wrap") != u"none";
    body.Xml = FReader.ReadElementXml();
    // The element has been consumed by now, so autofit is looked up in the kept XML instead of in
    // the reader. Other autofit forms, such as normAutofit, leave the flag false and survive in
    // the XML.
    body.AutoFit = HasShapeAutoFit(body.Xml);
    if (options) {
        // VAlign takes the anchor's own numbering. HAlign is provisional, since ReadTextBody
        // replaces it once it has a first paragraph.
        options->VAlign = body.Anchor;
        options->HAlign = body.AnchorCenter ? 2 : 1;
    }
    return body;
}

// The values set here are what a paragraph without pPr ends up with, and the fallback for each
// attribute that a pPr leaves out. A pPr with just marL="10" gives a left margin of 10 and keeps
// the indent of -342900.
TDrawingTextParagraph TXlsxDrawingML::ReadParagraph() {
    TDrawingParagraphProperties properties = TDrawingParagraphProperties::DefaultParagraphProperties();
    properties.MarginLeft = 347663;
    properties.MarginRight = 0;
    properties.Level = 0;
    properties.Indent = TDrawingCoordinate::Create(-342900);
    properties.DefaultTabSize = TDrawingCoordinate::Create(0);
    properties.EastAsianLineBreak = true;
    properties.FontAlignment = dfBaseline;
    properties.LatinLineBreak = true;
    properties.HangingPunctuation = false;
    TDrawingTextProperties end;
    std::vector<TDrawingTextRun> runs;
    std::u16string kept;
    // Runs are appended in document order, and a br becomes a run whose text is a newline. Of the
    // fields, those of type TxLink become runs and the others are dropped: "Hello", br, "World", a
    // slidenum field and a TxLink field showing "Cell" give four runs.
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"pPr")
            properties = ReadParagraphProperties(properties);
        else if (local == u"r")
            runs.push_back(ReadRun(u""));
        else if (local == u"br")
            runs.push_back(ReadRun(u"\n"));
        else if (local == u"fld" && FReader.GetAttrText(u"type") == u"TxLink")
            runs.push_back(ReadRun(u""));
        else if (local == u"fld")
            FReader.SkipElement();
        else if (local == u"endParaRPr")
            end = ReadTextProperties();
        else
            kept = FReader.ReadElementXml();
    });
    return TDrawingTextParagraph(std::move(runs), std::move(properties), std::move(end), std::move(kept));
}

// Starts from a copy of the defaults and passes the current value of a property as the fallback of
// its attribute, so an attribute that is not there changes nothing.
TDrawingParagraphProperties TXlsxDrawingML::ReadParagraphProperties(const TDrawingParagraphProperties &defaults) {
    TDrawingParagraphProperties p = defaults;
    TOpenXmlReader &r = FReader;
    p.Indent = r.GetAttrCoordinate(u"indent", p.Indent);
    p.DefaultTabSize = r.GetAttrCoordinate(u"defTabSz", p.DefaultTabSize);
    // Absent and unknown differ here: without the attribute the default alignment stays, while a
    // name outside the table, such as "centre", clears it to null.
    if (r.HasAttribute(u"algn")) {
        const int alignment = Ordinal(DrawingAlignmentNames, r.GetAttrText(u"algn"), -1);
        p.Alignment = alignment >= 0 ? NullableTDrawingAlignment(alignment) : NullableTDrawingAlignment();
    }
    // Guarded so that a missing attribute keeps the default instead of assigning whatever the
    // nullable read yields for it.
    if (r.HasAttribute(u"rtl"))
        p.RightToLeft = r.GetAttrNullableBool(u"rtl");
    p.EastAsianLineBreak = r.GetAttrBool(u"eaLnBrk", p.EastAsianLineBreak);
    p.LatinLineBreak = r.GetAttrBool(u"latinLnBrk", p.LatinLineBreak);
    p.HangingPunctuation = r.GetAttrBool(u"hangingPunct", p.HangingPunctuation);
    p.FontAlignment = Ordinal(DrawingFontAlignNames, r.GetAttrText(u"fontAlgn"), p.FontAlignment);
    p.Level = r.GetAttrInt(u"lvl", p.Level);
    p.MarginRight = r.GetAttrInt(u"marR", p.MarginRight);
    p.MarginLeft = r.GetAttrInt(u"marL", p.MarginLeft);
    // Comes last because moving to the children leaves the attributes behind. A defRPr sets its
    // flag even when it is empty, which tells it from no defRPr at all.
    r.ReadChildren([&] {
        if (r.LocalName() == u"defRPr") {
            p.DefaultRunProperties = ReadTextProperties();
            p.HasDefaultRunProperties = true;
        } else {
            r.SkipElement();
        }
    });
    return p;
}

// The argument is the text the run has if no t child follows. ReadParagraph passes an empty string
// for r and fld and a newline for br, so a br can still pick up run properties from an rPr child.
TDrawingTextRun TXlsxDrawingML::ReadRun(std::u16string text) {
    TDrawingTextProperties properties;
    // An empty t is skipped and gives empty text through the comma expression; ReadElementText is
    // used only when the element has content.
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"t")
            text = FReader.IsEmptyElement() ? (FReader.SkipElement(), std::u16string()) : FReader.ReadElementText();
        else if (local == u"rPr")
            properties = ReadTextProperties();
        else
            FReader.SkipElement();
    });
    return TDrawingTextRun::Create(std::move(text), std::move(properties));
}

// Shared by rPr, endParaRPr and defRPr. Attributes come first, then the children. Nullable
// attributes keep "not stated" apart from false or zero.
TDrawingTextProperties TXlsxDrawingML::ReadTextProperties() {
    TOpenXmlReader &r = FReader;
    TDrawingTextProperties p;
    TDrawingTextAttributes &a = p.Attributes;
    a.Size = r.GetAttrNullableInt(u"sz");
    a.Kerning = r.GetAttrNullableInt(u"kern");
    a.Bold = r.GetAttrNullableBool(u"b");
    a.Italic = r.GetAttrNullableBool(u"i");
    a.NormalizeHeight = r.GetAttrNullableBool(u"normalizeH");
    a.NoProof = r.GetAttrNullableBool(u"noProof");
    a.Kumimoji = r.GetAttrNullableBool(u"kumimoji");
    // The test is for 0 or more because "none" is entry 0 and is a stated value. An unknown name
    // such as "wavyTriple" leaves the property unset. Strike and capitalization follow the same
    // rule.
    if (const int u = Ordinal(DrawingUnderlineStyleNames, r.GetAttrText(u"u"), -1); u >= 0)
        a.Underline = u;
    if (const int s = Ordinal(DrawingTextStrikeNames, r.GetAttrText(u"strike"), -1); s >= 0)
        a.Strike = s;
    if (const int c = Ordinal(DrawingTextCapitalizationNames, r.GetAttrText(u"cap"), -1); c >= 0)
        a.Capitalization = c;
    a.Spacing = NullableCoordinate(r, u"spc");
    a.Baseline = r.GetAttrNullablePercent(u"baseline");
    a.Dirty = r.GetAttrBool(u"dirty", false);
    a.SpellingError = r.GetAttrBool(u"err", false);
    a.SmartTagClean = r.GetAttrBool(u"smtClean", false);
    a.SmartTagId = r.GetAttrInt(u"smtId", 0);
    a.Bookmark = r.GetAttrText(u"bmk");
    a.AlternativeLanguage = r.GetAttrText(u"altLang");
    a.Language = r.GetAttrText(u"lang");
    // ReadFill is tried first on each child. When it claims the element it has also consumed it,
    // so the callback must return before looking at a name, which would by then belong to whatever
    // follows. An empty solidFill is claimed too and leaves Fill null.
    r.ReadChildren([&] {
        TFillStylePtr fill;
        if (ReadFill(fill)) {
            p.Fill = std::move(fill);
            return;
        }
        // ReadFill did not claim the child, so the reader still stands on it. Further down, uLn
        // and uLnTx share one slot, as do uFill and uFillTx; the later one in the document
        // replaces the earlier.
        const std::u16string local = r.LocalName();
        if (local == u"latin")
            p.Latin = ReadTextFont();
        else if (local == u"ea")
            p.EastAsian = ReadTextFont();
        else if (local == u"cs")
            p.ComplexScript = ReadTextFont();
        else if (local == u"sym")
            p.Symbol = ReadTextFont();
        else if (local == u"effectLst") {
            // The list is set on a clone of the effects met so far, or on new ones, and the result
            // then replaces p.Effects. An effects object already held is not edited in place.
            auto effects = p.Effects ? p.Effects->Clone() : CreateEffectProperties();
            effects->SetEffectList(ReadEffectList());
            p.Effects = effects;
        } else if (local == u"effectDag") {
            auto effects = p.Effects ? p.Effects->Clone() : CreateEffectProperties();
            effects->SetEffectContainer(std::make_unique<TEffectContainer>(r.ReadElementXml()));
            p.Effects = effects;
        } else if (local == u"highlight")
            p.Highlight = ReadColor();
        else if (local == u"hlinkClick")
            p.HyperlinkClick = ReadHyperlink();
        else if (local == u"hlinkMouseOver")
            p.HyperlinkMouseOver = ReadHyperlink();
        else if (local == u"ln")
            p.Line = ReadLine();
        else if (local == u"rtl") {
            // The value has to be read before the skip; an rtl element without val counts as
            // false.
            p.RightToLeft = r.GetAttrBool(u"val", false);
            r.SkipElement();
        } else if (local == u"uLn" || local == u"uLnTx")
            p.UnderlineXml.LineXml = r.ReadElementXml();
        else if (local == u"uFill" || local == u"uFillTx")
            p.UnderlineXml.FillXml = r.ReadElementXml();
        else
            r.SkipElement();
    });
    return p;
}

} // namespace sheet
