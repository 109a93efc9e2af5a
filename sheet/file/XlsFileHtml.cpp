// Cells read and written as HTML fragments, and header and footer texts shown as HTML.
#include "sheet/file/XlsFile.h"

#include "platform/system/DateTime.h"
#include "sheet/functions/DateTokens.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/html/RichStringHtml.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/workbook/formats/FormatRecord.h"

namespace sheet {

namespace {

// Only the ASCII digits count, so subtracting u'0' from an accepted character gives 0 to 9.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Gives 0 to 15, or -1 for any other character; the &K loop below uses that -1 to stop reading.
int HexDigit(char16_t c) {
    if (IsDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A header or footer text as rich text: fields filled in and the font codes turned into runs.
class THeaderFooterText {
public:
    // Both fonts start as the base font, so text before the first font change gets no run.
    explicit THeaderFooterText(const TZvFont &base) : FFont(base), FLast(base) {}

    // Writes the pending font down only when text arrives. Several codes in a row therefore make
    // one run, and codes that cancel out, as in "&B&BTotal", make none. The run's start is the
    // length of the text so far, so runs come out in rising order with no two at the same
    // position.
    void Append(std::u16string_view text) {
        if (text.empty())
            return;
        if (!(FFont == FLast)) {
            FRuns.push_back({static_cast<int>(FText.size()), FFont});
            FLast = FFont;
        }
        FText += text;
    }
    // The caller edits this font in place; an edit shows in the text from the next Append on.
    TZvFont &Font() { return FFont; }
    TRichString Result() const { return TRichString::CreateWithRuns(FText, FRuns); }

private:
    std::u16string FText;
    std::vector<TRTFRun> FRuns;
    TZvFont FFont, FLast;
};

// "&"face,style"": a face of "-" keeps the current one; the style words set bold and italic.
void ApplyFontCode(TZvFont &font, std::u16string_view code) {
    // Without a comma, find gives npos and the face below is the whole code.
    const std::size_t comma = code.find(u',');
    const std::u16string_view face = code.substr(0, comma);
    // An empty face, as in ",Bold", keeps the current one just as "-" does.
    if (!face.empty() && face != u"-") {
        font.Name = std::u16string(face);
        // A face given by name replaces the link to a theme font.
        font.Scheme = fsNone;
    }
    if (comma == std::u16string_view::npos)
        return;
    const std::u16string style = StrToLowerInvariant(code.substr(comma + 1));
    // Bits 1 and 2 are bold and italic. Both are cleared first, so a style part describes the
    // whole state: "Arial,Italic" on a bold font leaves it italic only, and "-,Regular" clears
    // both. Without a comma the method has already returned and the style stays.
    font.Style &= ~3;
    if (style.find(u"bold") != std::u16string::npos)
        font.Style |= 1;
    if (style.find(u"italic") != std::u16string::npos || style.find(u"oblique") != std::u16string::npos)
        font.Style |= 2;
}

} // namespace

// The markup is parsed against the font of the cell's format and the result then goes through the
// same path as typed text, which may turn it into a number or a date.
void TXlsFile::WriteCellFromHtml(int row, int col, int formatIndex, std::u16string_view html) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    // A negative index means the cell keeps its format, so the visible one is looked up just to
    // supply the font. The caller's own index, negative or not, is what goes on to
    // WriteCellFromText.
    const int format = formatIndex >= 0 ? formatIndex : VisibleFormatIndex(FActiveSheet, row, col);
    // Text in the cell's own font gets no runs; the typed-text rules then choose number, date or text.
    const TRichString text = RichStringFromHtml(html, FormatAt(format).Font, this);
    WriteCellFromText(FActiveSheet, row, col, formatIndex, text, nullptr);
}

// Leaves the cell's own font out of the markup: with useCellFormat false, it serves as the base
// that the text runs are compared with.
std::u16string TXlsFile::ReadCellAsHtml(int row, int col, int htmlStyle) {
    THtmlWriteOptions options;
    options.Style = htmlStyle;
    return CellAsHtml(row, col, false, options);
}

std::u16string TXlsFile::CellAsHtml(int row, int col, bool useCellFormat, const THtmlWriteOptions &options) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    TZvFormat format = FormatAt(VisibleFormatIndex(FActiveSheet, row, col));
    if (useCellFormat)
        format = EffectiveCellFormat(format, row, col, true);
    const TCellValue value = ReadCell(row, col);
    // Stays empty unless formatting the value sets a colour. Formula text is not formatted, so it
    // never gets the colour tags below.
    TUIColor color = TUIColor::Empty();
    TRichString text = value.IsFormula() && ShowFormulaText()
                           ? TRichString::Create(value.RichText.Text)
                           : FormatValueToRichText(value, format.Format, this, color);
    TZvFont base = format.Font;
    // A run at position 0 carries the cell's font. It goes in front to keep the runs in order of
    // position, so a run of the text that also starts at 0 comes after it.
    if (useCellFormat) {
        // The cell's own font becomes markup too, told from the workbook's default font.
        text.Runs.insert(text.Runs.begin(), TRTFRun::Create(0, format.Font));
        base = DefaultFont();
    }
    const std::u16string html = RichStringToHtml(text, this, base, options);
    // The colour is not part of the runs, so it wraps the finished markup from outside.
    if (color.IsEmpty())
        return html;
    return HtmlColorOpenTag(color, options.Style) + html + HtmlColorCloseTag(options.Style);
}

std::u16string TXlsFile::HeaderFooterToHtml(std::u16string_view text, std::u16string_view fileName, int page,
                                            int pageCount, int htmlMode) {
    RequireActiveSheet();
    if (text.empty())
        return {};
    // Read once, so that a date and a time field in the same text show the same moment.
    const TDateTime now = WorksheetNow(); // the clock of NOW and TODAY
    // Formats the moment as a cell value would be, in the workbook's date system. Only the text is
    // kept; a colour set by the number format is dropped.
    auto shown = [&](int builtinFormat) {
        TUIColor color;
        const double serial = DateTimeToSerial(Dates1904(), now);
        return FormatValueToRichText(TCellValue::FromNumber(serial), BuiltinFormatString(builtinFormat), this, color)
            .Text;
    };
    // Either kind of slash ends the folder, and the folder keeps it: "C:\data\a.xls" splits into
    // "C:\data\" and "a.xls". Without a slash the folder is empty and the whole text is the name.
    const std::size_t slash = fileName.find_last_of(u"/\\");
    const std::u16string_view folder = slash == std::u16string_view::npos ? u"" : fileName.substr(0, slash + 1);
    const std::u16string_view name = fileName.substr(folder.size());

    // The same default font is the base here and in the final conversion, so text without font
    // codes comes out without font markup.
    THeaderFooterText out(DefaultFont());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find(u'&', i);
        // When no & is left, amp - i is far larger than the text, and substr cuts it to the rest
        // of the string.
        out.Append(text.substr(i, amp - i));
        // A single & at the very end has no code letter and is dropped.
        if (amp == std::u16string_view::npos || amp + 1 >= text.size())
            break;
        const char16_t code = text[amp + 1];
        // From here i points behind the code letter; codes with arguments move it further
        // themselves.
        i = amp + 2;
        TZvFont &font = out.Font();
        switch (code) {
        case u'&':
            out.Append(u"&");
            break;
        case u'P': {
            // "&P+2", "&P-1": the page number moved by that much.
            std::int64_t number = page;
            // A sign counts only with a digit behind it. "&P+2" on page 3 gives 5, while "&P-"
            // gives "3-", the sign staying ordinary text.
            if (i + 1 < text.size() && (text[i] == u'+' || text[i] == u'-') && IsDigit(text[i + 1])) {
                const int sign = text[i] == u'+' ? 1 : -1;
                int offset = 0;
                // The limit keeps offset at 999999 or less, so the multiplication cannot overflow.
                for (++i; i < text.size() && IsDigit(text[i]) && offset < 100000; ++i)
                    offset = offset * 10 + (text[i] - u'0');
                number += sign * offset;
            }
            out.Append(IntToString(number));
            break;
        }
        case u'N':
            out.Append(IntToString(pageCount));
            break;
        case u'D':
            out.Append(shown(14));
            break;
        case u'T':
            out.Append(shown(20));
            break;
        case u'F':
            out.Append(name);
            break;
        case u'Z':
            out.Append(folder);
            break;
        case u'A':
            out.Append(ActiveSheetName());
            break;
        case u'B':
            // The codes are switches: the first &B turns bold on and the next one turns it off.
            font.Style ^= 1;
            break;
        case u'I':
            font.Style ^= 2;
            break;
        case u'S':
            font.Style ^= 4;
            break;
        case u'X':
            // Superscript (8) and subscript (16) exclude each other, so the other bit is cleared
            // before this one is switched. With Style 16, &X gives 8, and a second &X gives 0.
            font.Style = (font.Style & ~16) ^ 8;
            break;
        case u'Y':
            font.Style = (font.Style & ~8) ^ 16;
            break;
        case u'U':
            // Single (1) and double (2) underline share one field: &U on a double underline makes
            // it single, and only a repeated &U removes it.
            font.Underline = font.Underline == 1 ? 0 : 1;
            break;
        case u'E':
            font.Underline = font.Underline == 2 ? 0 : 2;
            break;
        case u'"': {
            const std::size_t close = text.find(u'"', i);
            // Without a closing quote the rest of the text is taken as part of the code and not
            // shown.
            if (close == std::u16string_view::npos) {
                i = text.size();
                break;
            }
            ApplyFontCode(font, text.substr(i, close - i));
            i = close + 1;
            break;
        }
        case u'K': {
            // Six hexadecimal digits of a colour; other colour forms are left as the font has it.
            std::uint32_t rgb = 0;
            std::size_t n = 0;
            while (n < 6 && i + n < text.size() && HexDigit(text[i + n]) >= 0)
                rgb = rgb << 4 | static_cast<std::uint32_t>(HexDigit(text[i + n++]));
            if (n == 6)
                font.Color = ExcelColorFromRgb(rgb);
            i += n;
            break;
        }
        case u'G': // the section's picture is the exporter's to place
        case u'L':
        case u'C':
        case u'R':
            break;
        default:
            if (IsDigit(code)) {
                // The code character is itself the first digit of a size in points, stored in
                // twentieths: "&12" gives points 12 and Size20 240. A size of 0 leaves the font as
                // it is.
                int points = code - u'0';
                for (; i < text.size() && IsDigit(text[i]) && points < 1000; ++i)
                    points = points * 10 + (text[i] - u'0');
                if (points > 0)
                    font.Size20 = points * 20;
            } else {
                // Both characters are kept, the & included; i already stands behind them.
                out.Append(text.substr(amp, 2)); // not a code: kept as written
            }
        }
    }
    THtmlWriteOptions options;
    options.HtmlVersion = htmlMode;
    return RichStringToHtml(out.Result(), this, DefaultFont(), options);
}

} // namespace sheet
