// DrawingML text: the text body of shapes, the text of chart elements, paragraphs, runs, run and
// paragraph properties, and the hyperlinks of shapes and runs.
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"

namespace sheet {

namespace {

// Some values also ask for horizontal centring, which this name cannot express: 3 gives "t" here
// and 4 gives "ctr", and WriteBodyProperties adds the centring through anchorCtr.
const char16_t *AnchorFromProperty(int value) {
    switch (value) {
    case 1:
    case 4:
        return u"ctr";
    case 2:
    case 5:
    case 7:
    case 9:
        return u"b";
    default:
        return u"t";
    }
}

// Used when the shape has no anchor option. 1, 3 and 4 are centred, 2 is bottom, and 0 or any
// other value is top.
const char16_t *AnchorFromAlignment(int vAlign) {
    return vAlign == 1 || vAlign == 3 || vAlign == 4 ? u"ctr" : (vAlign == 2 ? u"b" : u"t");
}

} // namespace

// Kept text is preferred over the text object's own, except for a text link, which takes the
// latter. If the chosen source is missing, no txBody is written at all.
void TXlsxDrawingWriter::WriteShapeTextBody(const TDrawingTextObject *text, const TXlsxDrawingObject &object,
                                            bool keptAllowed, bool asTextLink) {
    const int h = text ? text->HAlign : 0, v = text ? text->VAlign : 0;
    TDrawingRichString b = object.KeptText ? object.KeptText->Text : TDrawingRichString();
    if (asTextLink || b.IsNull()) {
        if (!text)
            return;
        b = text->Text;
        if (!b.IsNull() && text->Text.ParagraphCount() > 0) {
            // The text object's own text takes the object's horizontal alignment.
            std::vector<TDrawingTextParagraph> paragraphs = b.Paragraphs;
            // Only paragraphs without an alignment receive the object's; explicit ones survive
            // this step. The work is done on a copy, so the text object is not changed.
            for (TDrawingTextParagraph &p : paragraphs)
                if (!p.Properties.Alignment.HasValue())
                    p.Properties.Alignment = HAlignToDrawingAlignment(h);
            b = TDrawingRichString::SetParagraphs(std::move(paragraphs));
        }
    }
    // Without a text object there is no alignment of the object's own to impose on kept text.
    const int alignment = HAlignToDrawingAlignment(h);
    // The first paragraph speaks for the whole object: if its explicit alignment differs, it is
    // overwritten. With a centred object and two left-aligned paragraphs, the first becomes
    // centred and the second stays left. An unset alignment in kept text remains unset.
    if (text && b.ParagraphCount() > 0) {
        const TDrawingTextParagraph &first = b.Paragraphs[0];
        if (first.Properties.Alignment.HasValue() && first.Properties.Alignment.Value() != alignment) {
            TDrawingTextParagraph rebuilt = first;
            rebuilt.Properties.Alignment = alignment;
            b = b.ReplaceParagraph(0, rebuilt);
        }
    }
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"txBody", false);
    {
        TPrefixScope prefix(w, u"a");
        // Body properties, list style and paragraphs must come in this order in a text body.
        WriteBodyProperties(object, v);
        if (object.KeptText && !object.KeptText->ListStyleXml.empty())
            w.WriteRawXml(object.KeptText->ListStyleXml);
        if (!asTextLink) {
            WriteParagraphs(b, keptAllowed);
        } else {
            // A linked text is written as one TxLink field in one paragraph, with the current text
            // as its cached content. The field gets a newly made id on each write.
            w.OpenElementEx(u"p", false);
            w.OpenElementEx(u"fld", false);
            w.WriteAttrText(u"id", GuidToTextBraces(NewEvaluationId()));
            w.WriteAttrText(u"type", u"TxLink");
            // Only a single paragraph with at least one run supplies formatting and cached text;
            // otherwise the field stays empty.
            const bool single = b.ParagraphCount() == 1 && b.Paragraphs[0].RunCount() > 0;
            if (single) {
                const TDrawingTextParagraph &p = b.Paragraphs[0];
                // The first run's formatting stands for the whole text, since a field has just one
                // set of run properties. Inside a field the run properties come before the
                // paragraph properties, the reverse of the order in an ordinary paragraph.
                WriteRunProperties(u"rPr", p.GetRun(0).Properties, true);
                WriteParagraphProperties(p.Properties);
                w.WriteElementTextEx(u"t", p.PlainText(), false);
            }
            w.CloseElement();
            // The end properties belong to the paragraph, so they are written after the field is
            // closed.
            if (single)
                WriteRunProperties(u"endParaRPr", b.Paragraphs[0].EndProperties, true);
            w.CloseElement();
        }
    }
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteBodyProperties(const TXlsxDrawingObject &object, int vAlign) {
    TOpenXmlWriter &w = FWriter;
    // Kept body XML replaces everything below: neither the options nor vAlign have any effect on
    // it.
    if (object.KeptText && object.KeptText->Body.HasValue() && !object.KeptText->Body.Xml.empty()) {
        w.WriteRawXml(object.KeptText->Body.Xml);
        return;
    }
    const TShapeOptionList &o = *object.Options;
    w.OpenElementEx(u"bodyPr", false);
    const int anchor = o.GetInt(0x0087, 0);
    // A positive anchor option wins over the text object's vertical alignment; 0 or a missing
    // option falls back to vAlign.
    w.WriteAttrText(u"anchor", anchor > 0 ? AnchorFromProperty(anchor) : AnchorFromAlignment(vAlign));
    w.WriteAttrText(u"anchorCtr", anchor == 3 || anchor == 4 || anchor == 5 ? u"1" : u"0");
    const std::uint32_t textFlags = o.GetUInt(0x00BF, 0);
    // The automatic margins count only when both bits are set, and then the stored insets are
    // ignored in favour of fixed ones.
    const bool autoMargins = (textFlags & 0x80000) && (textFlags & 0x08);
    if (!autoMargins) {
        // Insets are in EMU, 914400 to the inch, so the defaults are 0.1 inch at the sides and
        // 0.05 inch at top and bottom. A missing inset and one equal to its default are both left
        // out.
        w.WriteAttrInt64IfNotDefault(u"lIns", o.GetInt(0x0081, 91440), 91440);
        w.WriteAttrInt64IfNotDefault(u"tIns", o.GetInt(0x0082, 45720), 45720);
        w.WriteAttrInt64IfNotDefault(u"rIns", o.GetInt(0x0083, 91440), 91440);
        w.WriteAttrInt64IfNotDefault(u"bIns", o.GetInt(0x0084, 45720), 45720);
    } else {
        w.WriteAttrText(u"lIns", u"18288");
        w.WriteAttrText(u"tIns", u"22860");
        w.WriteAttrText(u"rIns", u"0");
        w.WriteAttrText(u"bIns", u"0");
    }
    // Only the value 2 turns wrapping off; a missing option means wrapped text.
    w.WriteAttrText(u"wrap", o.GetInt(0x0085, 0) == 2 ? u"none" : u"square");
    // As with the margins, both bits are needed before the shape is marked to fit its text.
    if ((textFlags & 0x20000) && (textFlags & 0x02)) {
        w.OpenElementEx(u"spAutoFit", false);
        w.CloseElement();
    }
    w.CloseElement();
}

// Serves text that is stored apart from a shape, under whatever element name the caller gives. If
// body, list style and text are all absent, the element is omitted altogether.
void TXlsxDrawingWriter::WriteTextBodyElement(const std::u16string &name, const TTxPr &text, bool keptAllowed) {
    if (!text.Body.HasValue() && text.ListStyleXml.empty() && text.Text.IsNull())
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(name, false);
    {
        TPrefixScope prefix(w, u"a");
        // The schema requires bodyPr, so an empty one is written when no body XML was kept.
        if (!text.Body.HasValue() || text.Body.Xml.empty()) {
            w.OpenElementEx(u"bodyPr", false);
            w.CloseElement();
        } else {
            w.WriteRawXml(text.Body.Xml);
        }
        if (!text.ListStyleXml.empty())
            w.WriteRawXml(text.ListStyleXml);
        WriteParagraphs(text.Text, keptAllowed);
    }
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteParagraphs(const TDrawingRichString &text, bool keptAllowed) {
    TOpenXmlWriter &w = FWriter;
    // A text body needs at least one paragraph, so empty text still produces an empty p.
    if (text.ParagraphCount() == 0) {
        w.OpenElementEx(u"p", false);
        w.CloseElement();
        return;
    }
    for (const TDrawingTextParagraph &p : text.Paragraphs) {
        w.OpenElementEx(u"p", false);
        WriteParagraphProperties(p.Properties);
        // Preserved XML stands in for the runs and the end properties, but the paragraph
        // properties have been written already, so it must not contain a pPr of its own. With
        // keptAllowed false the paragraph is rebuilt from its runs.
        if (keptAllowed && !p.PreservedXml.empty()) {
            w.WriteRawXml(p.PreservedXml);
        } else {
            for (int i = 0; i < p.RunCount(); ++i) {
                const TDrawingTextRun run = p.GetRun(i);
                // A line break is a run with formatting but no text, hence br without a t element.
                const bool lineBreak = run.IsLineBreak();
                w.OpenElementEx(lineBreak ? u"br" : u"r", false);
                WriteRunProperties(u"rPr", run.Properties, true);
                if (!lineBreak)
                    w.WriteElementTextEx(u"t", run.Text, false);
                w.CloseElement();
            }
            WriteRunProperties(u"endParaRPr", p.EndProperties, true);
        }
        w.CloseElement();
    }
}

// Plain fields are compared with the default properties and left out when equal. Nullable ones are
// written whenever they are set, even to the usual value, because set and unset differ: unset
// inherits.
void TXlsxDrawingWriter::WriteParagraphProperties(const TDrawingParagraphProperties &p) {
    const TDrawingParagraphProperties d = TDrawingParagraphProperties::DefaultParagraphProperties();
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"pPr");
    w.WriteAttrIntIfNotDefault(u"marL", p.MarginLeft, d.MarginLeft);
    w.WriteAttrIntIfNotDefault(u"marR", p.MarginRight, d.MarginRight);
    w.WriteAttrIntIfNotDefault(u"lvl", p.Level, d.Level);
    w.WriteAttrInt64IfNotDefault(u"indent", p.Indent.Emu, d.Indent.Emu);
    if (p.Alignment.HasValue())
        w.WriteAttrText(u"algn", DrawingValueName(DrawingAlignmentNames, p.Alignment.Value()));
    w.WriteAttrInt64IfNotDefault(u"defTabSz", p.DefaultTabSize.Emu, d.DefaultTabSize.Emu);
    if (p.RightToLeft.HasValue())
        w.WriteAttrBool(u"rtl", p.RightToLeft.Value());
    w.WriteAttrBoolIfNotDefault(u"eaLnBrk", p.EastAsianLineBreak, d.EastAsianLineBreak);
    if (p.FontAlignment != d.FontAlignment)
        w.WriteAttrText(u"fontAlgn", DrawingValueName(DrawingFontAlignNames, p.FontAlignment));
    w.WriteAttrBoolIfNotDefault(u"latinLnBrk", p.LatinLineBreak, d.LatinLineBreak);
    w.WriteAttrBoolIfNotDefault(u"hangingPunct", p.HangingPunctuation, d.HangingPunctuation);
    // A child element, so it has to follow all the attributes above.
    if (p.HasDefaultRunProperties)
        WriteRunProperties(u"defRPr", p.DefaultRunProperties, false);
    w.CloseElement();
}

// An unset font writes no element, which leaves the choice to the inherited formatting.
void TXlsxDrawingWriter::WriteTextFont(const std::u16string &name, const NullableTThemeTextFont &font) {
    if (!font.HasValue())
        return;
    const TThemeTextFont f = font.Value();
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(name, false);
    w.WriteAttrTextOrEmpty(u"typeface", f.Typeface, false);
    w.WriteAttrText(u"panose", f.Panose);
    w.WriteAttrIntIfNotDefault(u"pitchFamily", f.PitchFamily, 0);
    w.CloseElement();
}

// Shared by rPr, endParaRPr and defRPr, which have the same content model. Attributes come first,
// then the children in schema order: line, fill, effects, highlight, underline, fonts, hyperlinks,
// rtl. A new child has to be put in its proper place in that sequence.
void TXlsxDrawingWriter::WriteRunProperties(const std::u16string &name, const TDrawingTextProperties &p,
                                            bool deferred) {
    TOpenXmlWriter &w = FWriter;
    const TDrawingTextAttributes &a = p.Attributes;
    w.OpenElementEx(name, deferred);
    if (a.Kumimoji.HasValue())
        w.WriteAttrBool(u"kumimoji", a.Kumimoji.Value());
    w.WriteAttrText(u"lang", a.Language);
    w.WriteAttrText(u"altLang", a.AlternativeLanguage);
    // The size goes out unscaled, so it must already be in hundredths of a point: 1100 for 11
    // points.
    if (a.Size.HasValue())
        w.WriteAttrInt(u"sz", a.Size.Value());
    // Testing for a value keeps "not bold" apart from "not specified": an explicit false is
    // written and can override inherited bold.
    if (a.Bold.HasValue())
        w.WriteAttrBool(u"b", a.Bold.Value());
    if (a.Italic.HasValue())
        w.WriteAttrBool(u"i", a.Italic.Value());
    if (a.Underline.HasValue())
        w.WriteAttrText(u"u", DrawingValueName(DrawingUnderlineStyleNames, a.Underline.Value()));
    if (a.Strike.HasValue())
        w.WriteAttrText(u"strike", DrawingValueName(DrawingTextStrikeNames, a.Strike.Value()));
    if (a.Kerning.HasValue())
        w.WriteAttrInt(u"kern", a.Kerning.Value());
    if (a.Capitalization.HasValue())
        w.WriteAttrText(u"cap", DrawingValueName(DrawingTextCapitalizationNames, a.Capitalization.Value()));
    if (a.Spacing.HasValue())
        w.WriteAttrInt64(u"spc", a.Spacing.Value().Emu);
    if (a.NormalizeHeight.HasValue())
        w.WriteAttrBool(u"normalizeH", a.NormalizeHeight.Value());
    if (a.Baseline.HasValue())
        w.WriteAttrPercent(u"baseline", a.Baseline.Value());
    if (a.NoProof.HasValue())
        w.WriteAttrBool(u"noProof", a.NoProof.Value());
    if (a.Dirty)
        w.WriteAttrText(u"dirty", u"1");
    if (a.SpellingError)
        w.WriteAttrText(u"err", u"1");
    if (a.SmartTagClean)
        w.WriteAttrText(u"smtClean", u"1");
    w.WriteAttrIntIfNotDefault(u"smtId", a.SmartTagId, 0);
    w.WriteAttrText(u"bmk", a.Bookmark);
    if (p.Line)
        WriteLine(p.Line.get(), true, false);
    if (p.Fill)
        WriteFill(p.Fill.get(), true);
    // WriteEffectStyle works on a whole style, so the run's effects are wrapped in a temporary
    // one. An empty effect set is skipped.
    if (p.Effects && p.Effects->HasEffects()) {
        TEffectStyle style;
        style.Effects = p.Effects;
        WriteEffectStyle(&style, true);
    }
    if (p.Highlight.HasValue()) {
        w.OpenElement(u"highlight");
        WriteColor(p.Highlight.Value());
        w.CloseElement();
    }
    // Underline line and fill are held as ready XML and copied unchanged; they belong between the
    // highlight and the fonts.
    if (!p.UnderlineXml.LineXml.empty())
        w.WriteRawXml(p.UnderlineXml.LineXml);
    if (!p.UnderlineXml.FillXml.empty())
        w.WriteRawXml(p.UnderlineXml.FillXml);
    WriteTextFont(u"latin", p.Latin);
    WriteTextFont(u"ea", p.EastAsian);
    WriteTextFont(u"cs", p.ComplexScript);
    WriteTextFont(u"sym", p.Symbol);
    WriteHyperlink(u"hlinkClick", p.HyperlinkClick);
    WriteHyperlink(u"hlinkMouseOver", p.HyperlinkMouseOver);
    if (p.RightToLeft) {
        w.OpenElementEx(u"rtl", false);
        w.WriteAttrText(u"val", u"1");
        w.CloseElement();
    }
    w.CloseElement();
}

// A link without a target returns before a relationship number is drawn, so no number is used up
// and no element appears.
void TXlsxDrawingWriter::WriteHyperlink(const std::u16string &name, const TDrawingHyperlink &link) {
    if (!link.HasTarget())
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElementNs(name, u"a", u"", true);
    // The number comes from the same source as those of images, which keeps the two kinds of
    // relationship from sharing an id within a part.
    const int number = NextRelationship();
    // A target such as "#Sheet1!A1" points into the workbook and is related with mode 0; any other
    // target gets mode 1 as external. The "#" stays in the target.
    const bool internal = link.Target.starts_with(u"#");
    w.AddRelationshipFromCurrent(link.Target, internal ? 0 : 1, w.RelationshipId(number),
                                 w.Namespaces().Uri(TOfficeNamespace::HyperlinkRel));
    w.WriteAttrRelId(u"id", number);
    w.WriteAttrText(u"action", link.Action);
    w.WriteAttrText(u"tgtFrame", link.TargetFrame);
    w.WriteAttrText(u"tooltip", link.Tooltip);
    // History is on when the attribute is absent, so only the off state is written.
    if (!link.History)
        w.WriteAttrText(u"history", u"0");
    if (link.HighlightClick)
        w.WriteAttrText(u"highlightClick", u"1");
    if (link.EndSound)
        w.WriteAttrText(u"endSnd", u"1");
    w.CloseElement();
}

} // namespace sheet
