// Text layout on the printed page: text spread or squeezed to fill a box (across and in
// vertical writing), one character per cell, rotated and condensed text, postcode boxes,
// paragraphs with Japanese line-break rules, and full-width/half-width conversions.
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <map>

#include "platform/system/CodePage.h"
#include "shared/remote/print/plPrev.h"

namespace {

// Half-width katakana U+FF61..U+FF9F and their full-width forms.
constexpr char16_t kFullKana[] = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハ"
                                 u"ヒフヘホマミムメモヤユヨラリルレロワン゛゜";

// A voiced form follows its base directly in Unicode, so adding 1 turns カ into ガ. From ハ to ホ the
// characters come in threes, and the remainder test picks the bases ハ, ヒ, フ, ヘ and ホ.
bool Voiceable(char16_t c) {
    return (c >= u'カ' && c <= u'ト') || (c >= u'ハ' && c <= u'ホ' && (c - u'ハ') % 3 == 0);
}
// These bases also have a half-voiced form two places on: ハ + 2 is パ.
bool HalfVoiceable(char16_t c) {
    return c >= u'ハ' && c <= u'ホ' && (c - u'ハ') % 3 == 0;
}

} // namespace

QFont TCustomplPrev::PageFont() const {
    QFont f = ToQFont(FCanvas->Font);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void TCustomplPrev::DrawStretched(double x, double y, const std::u32string &text, int percent, double angle) {
    if (!FPainter || text.empty())
        return;
    QFont f = PageFont();
    f.setStretch(std::clamp(percent, 1, 4000));
    FPainter->save();
    FPainter->setFont(f);
    FPainter->setPen(ToQColor(FCanvas->Font.Color));
    FPainter->translate(x, y);
    // QPainter::rotate turns clockwise for positive angles, hence the minus sign.
    if (angle != 0)
        FPainter->rotate(-angle);
    // y is the top of the text while drawText wants a baseline, so the ascent is added here, after
    // the turn, along the turned axis.
    FPainter->drawText(QPointF(0, QFontMetricsF(f).ascent()), QString::fromStdU32String(text));
    FPainter->restore();
}

void TCustomplPrev::DrawAdvanced(int x, int y, const std::u32string &text, const std::vector<int> &advances) {
    if (!FPainter)
        return;
    QFont f = PageFont();
    double ascent = QFontMetricsF(f).ascent();
    FPainter->save();
    FPainter->setFont(f);
    FPainter->setPen(ToQColor(FCanvas->Font.Color));
    for (size_t i = 0; i < text.size(); ++i) {
        // Spaces are not painted but still move x by their advance.
        if (!IsLineSpace(text[i]))
            FPainter->drawText(QPointF(x, y + ascent), QString::fromStdU32String(text.substr(i, 1)));
        x += i < advances.size() ? advances[i] : 0;
    }
    FPainter->restore();
}

void TCustomplPrev::TextRectJust(int x1, int x2, int y1, int y2, const std::string &text) {
    if (!FCanvas)
        return;
    std::u32string chars = ToU32(text);
    int n = int(chars.size());
    // One character leaves no gap to share out, and n - 1 below would be zero.
    if (n <= 1) {
        TextRectCC(x1, x2, y1, y2, text);
        return;
    }
    TSize extent = FCanvas->TextExtent(text);
    int left = std::min(x1, x2), w = std::abs(x2 - x1);
    int top = Roundoff(std::abs(y1 + y2) / 2.0 - extent.cy / 2.0);
    // Characters are narrowed when the box is under 85 percent of the natural width; closer fits
    // are made by the gaps alone. A text of 400 in a box of 300 (limit 340) gets p = 75; in a box
    // of 360 it keeps p = 100.
    int p = 100;
    if (extent.cx > 0 && w < int(std::lround(extent.cx * 0.85)))
        p = Roundoff(double(w) / extent.cx * 100);
    QFont f = PageFont();
    f.setStretch(p);
    QFontMetricsF m(f);
    int tw = int(std::lround(m.horizontalAdvance(QString::fromStdU32String(chars))));
    // Gaps turn negative when the text is too wide. The remainder is dealt out from the left, one
    // unit per gap: w = 500, tw = 403 and five characters give 24 with a rest of 1, so gaps of 25,
    // 24, 24 and 24. Division truncates towards zero, so rest has the sign of the difference.
    int gap = (w - tw) / (n - 1), rest = (w - tw) % (n - 1);
    double x = left;
    for (char32_t c : chars) {
        DrawStretched(x, top, std::u32string(1, c), p, 0);
        x += m.horizontalAdvance(QString::fromStdU32String(std::u32string(1, c))) + gap;
        if (rest > 0)
            x += 1, --rest;
        else if (rest < 0)
            x -= 1, ++rest;
    }
}

void TCustomplPrev::TextRectJustTate(int x1, int x2, int y1, int y2, const std::string &text) {
    if (!FCanvas)
        return;
    std::u32string chars = ToU32(text);
    int n = int(chars.size());
    if (n <= 1) {
        TextRectCC(x1, x2, y1, y2, text);
        return;
    }
    // Vertical writing: characters stand upright, one under the other, each taking its
    // width as its height, as a vertical face sets them.
    TSize extent = FCanvas->TextExtent(text);
    int length = std::abs(y2 - y1);
    int p = 100;
    // Same 85 percent rule as in TextRectJust, but rounded up and applied as a vertical scale on
    // the painter instead of a font stretch, so the characters keep their width.
    if (extent.cx > 0 && length < int(std::lround(extent.cx * 0.85)))
        p = int(std::ceil(double(length) / extent.cx * 100));
    QFont f = PageFont();
    QFontMetricsF m(f);
    double centre = std::abs(x1 + x2) / 2.0;
    std::vector<double> advances;
    double total = 0;
    for (char32_t c : chars) {
        // A length of 300 for five characters of 80 gives p = 75, advances of 60, a total of 300
        // and no gaps.
        advances.push_back(m.horizontalAdvance(QString::fromStdU32String(std::u32string(1, c))) * p / 100);
        total += advances.back();
    }
    int tw = int(std::lround(total));
    int gap = (length - tw) / (n - 1), rest = (length - tw) % (n - 1);
    double y = std::min(y1, y2);
    FPainter->save();
    FPainter->setFont(f);
    FPainter->setPen(ToQColor(FCanvas->Font.Color));
    for (int i = 0; i < n; ++i) {
        QString s = QString::fromStdU32String(chars.substr(size_t(i), 1));
        double cw = m.horizontalAdvance(s);
        FPainter->save();
        FPainter->translate(centre - cw / 2, y);
        FPainter->scale(1, p / 100.0);
        FPainter->drawText(QPointF(0, m.ascent()), s);
        FPainter->restore();
        y += advances[size_t(i)] + gap;
        if (rest > 0)
            y += 1, --rest;
        else if (rest < 0)
            y -= 1, ++rest;
    }
    FPainter->restore();
}

void TCustomplPrev::TextRectFit(int x1, int x2, int y1, int y2, int cnt, const std::string &text) {
    if (!FCanvas || cnt <= 0)
        return;
    std::u32string chars = ToU32(text);
    int n = int(chars.size());
    int c = int(std::lround(std::abs(x2 - x1) / double(cnt)));
    int y = Roundoff((y1 + y2) / 2.0);
    for (int i = 0; i < n; ++i) {
        // Shorter text is set against the right end: with cnt = 7 and five characters, the first
        // goes to cell 2. With x1 = 100 and c = 50 its centre is 100 + 25 + 100 = 225.
        int cell = cnt >= n ? i + cnt - n : i;
        TextOutCC(x1 + Roundoff(c / 2.0) + c * cell, y, FromU32(chars.substr(size_t(i), 1)));
    }
}

void TCustomplPrev::TextSpecial(int x, int y, int r, int v, const std::string &text) {
    if (!FCanvas)
        return;
    FCanvas->Brush.Style = bsClear;
    DrawStretched(x, y, ToU32(text), v, r);
}

void TCustomplPrev::ZipOut(const std::string &zip, int offsetX, int offsetY, bool prtOut, int dispOffsetY) {
    ZipBoxes(zip, offsetX, offsetY, prtOut, dispOffsetY, false);
}

void TCustomplPrev::ZipOutEx(const std::string &zip, int offsetX, int offsetY, bool prtOut, int dispOffsetY) {
    ZipBoxes(zip, offsetX, offsetY, prtOut, dispOffsetY, true);
}

void TCustomplPrev::ZipBoxes(const std::string &zip, int offsetX, int offsetY, bool prtOut, int dispOffsetY,
                             bool large) {
    if (!FCanvas)
        return;
    if (!FPrinting)
        offsetX = offsetY = 0;
    std::string digits;
    // Full-width digits are converted first and other characters dropped, so "123-4567" leaves
    // "1234567". Bytes of multi-byte UTF-8 characters lie above 0x7F and cannot pass for digits.
    for (char c : ToHankaku(zip))
        if (c >= '0' && c <= '9')
            digits += c;
    TCanvas &cv = *FCanvas;
    // Kept so that the caller's pen can be put back at the end, since colour and width change
    // below.
    TPen keep = cv.Pen;
    cv.Pen = {prtOut ? clRed : TColor(11184895), large ? 7 : 5, psSolid};
    bool landscape = !FNoPrinter && FplSetPrinter->Orientation() == poLandscape;
    // Box size across and down the card, the pitch, and where the second group starts.
    const int across = large ? 105 : 60, down = large ? 138 : 85, pitch = large ? 120 : 70;
    const int second = large ? 370 : 216;
    const bool drawBoxes = prtOut || !FPrinting;
    std::vector<TRect> boxes;
    if (!landscape) {
        // Measured back from the right edge: with FViewWidth 1000 and no offsets the small boxes
        // start at x 448, 518 and 588, the second group at 448 + 216 = 664, and the seventh box
        // ends at 934.
        int x0 = offsetX + FViewWidth - (large ? 1007 : 552), y0 = offsetY + dispOffsetY + (large ? 185 : 120);
        for (int i = 0; i < 7; ++i) {
            int x = x0 + (i < 3 ? pitch * i : second + pitch * (i - 3));
            boxes.push_back({x, y0, x + across, y0 + down});
        }
        for (int i = 0; i < 7; ++i) {
            // The dash between the groups is drawn with the thick pen of the first three boxes;
            // the width drops after it, for the last four.
            if (i == 3) {
                if (drawBoxes)
                    large ? Line(x0 + 345, x0 + 368, y0 + 65, y0 + 65) : Line(x0 + 200, x0 + 214, y0 + 40, y0 + 40);
                cv.Pen.Width = large ? 3 : 2;
            }
            if (drawBoxes)
                RectLine(boxes[i].Left, boxes[i].Right, boxes[i].Top, boxes[i].Bottom);
        }
        // Filling starts at the first box, so fewer than seven digits leave the last boxes empty,
        // and extra digits are ignored.
        for (size_t i = 0; i < digits.size() && i < 7; ++i) {
            int shift = large ? 2 : 0;
            TextRectCC(boxes[i].Left, boxes[i].Right, boxes[i].Top + shift, boxes[i].Bottom + shift,
                       digits.substr(i, 1));
        }
    } else {
        // Landscape turns the row: the boxes run down the page, across and down swap places, and
        // dispOffsetY shifts x instead of y.
        int x0 = offsetX + FViewWidth + dispOffsetY - (large ? 323 : 205),
            y0 = offsetY + FViewHeight - (large ? 1007 : 552);
        for (int i = 0; i < 7; ++i) {
            int y = y0 + (i < 3 ? pitch * i : second + pitch * (i - 3));
            boxes.push_back({x0, y, x0 + down, y + across});
        }
        for (int i = 0; i < 7; ++i) {
            if (i == 3) {
                if (drawBoxes)
                    large ? Line(x0 + 65, x0 + 65, y0 + 345, y0 + 367) : Line(x0 + 40, x0 + 40, y0 + 200, y0 + 215);
                cv.Pen.Width = large ? 3 : 2;
            }
            if (drawBoxes)
                RectLine(boxes[i].Left, boxes[i].Right, boxes[i].Top, boxes[i].Bottom);
        }
        TSize zero = cv.TextExtent("0");
        for (size_t i = 0; i < digits.size() && i < 7; ++i) {
            // At 270 degrees the text runs downwards and its height extends to the left of x, so x
            // is the right edge of the digit. With down = 85 and a digit height of 40 that is x0 +
            // 62 + 3.
            int x = x0 + int(down / 2.0 + zero.cy / 2.0) + 3;
            int y = boxes[i].Top + int(across / 2.0 - zero.cx / 2.0);
            TextSpecial(x, y, 270, 100, digits.substr(i, 1));
        }
    }
    cv.Pen = keep;
}

int TCustomplPrev::StringListOut(std::vector<std::string> &sl, TFormatOptions options, int xl, int xr, int yt, int yb,
                                 int rowH, int kinsokuCnt) {
    if (!FCanvas)
        return yt;
    const int h = std::abs(yb - yt), w = std::abs(xr - xl);
    int n = 0;
    while (!sl.empty()) {
        std::u32string rest = ToU32(sl.front());
        if (rest.empty()) {
            if (rowH * n > h)
                return yt + rowH * n;
            ++n;
            sl.erase(sl.begin());
            continue;
        }
        while (!rest.empty()) {
            // The test looks at the top of the next row: with h = 100 and rowH = 30, rows at 0,
            // 30, 60 and 90 are drawn, and the method returns yt + 120 if text is left.
            if (rowH * n > h) {
                // What has not been drawn goes back into the list, so the next call can go on in
                // mid-paragraph.
                sl.front() = FromU32(rest);
                return yt + rowH * n;
            }
            TFitTextLine fit = FitTextLine(rest, FCanvas->Font, options, w);
            std::u32string line = fit.Line;
            std::vector<int> adv = fit.Advances;
            std::u32string next = fit.Rest;
            int slack = 0;
            size_t fitted = line.size();
            // A line may not end with an opening bracket: it moves to the next line.
            size_t carried = 0;
            // An empty next means the paragraph ends here, so a bracket at its end stays. The loop
            // stops at one character and so cannot empty the line.
            while (!next.empty() && carried < size_t(std::max(0, kinsokuCnt)) && line.size() > 1 &&
                   IsNoLineEnd(line.back())) {
                slack += adv.back();
                next.insert(next.begin(), line.back());
                line.pop_back();
                adv.pop_back();
                ++carried;
            }
            fitted = line.size();
            // After a carry the next line begins with the opening bracket just moved there, so
            // there is no closing mark to pull back.
            if (carried == 0) {
                // Closing marks may not begin a line: they hang at the end of this one.
                size_t t = 0;
                while (t < next.size() && t < size_t(std::max(0, kinsokuCnt)) && IsNoLineStart(next[t]))
                    ++t;
                if (t > 0) {
                    int width = 0;
                    for (size_t i = 0; i < t; ++i)
                        width += int(std::lround(CharAdvance(next[i], FCanvas->Font)));
                    slack = -width;
                    for (size_t i = 0; i < t; ++i) {
                        line.push_back(next[i]);
                        // Between hung marks the average width is used; the last one gets 0
                        // because nothing follows it.
                        adv.push_back(i + 1 < t ? std::abs(slack) / int(t) : 0);
                    }
                    next.erase(0, t);
                }
            }
            // The slack is spread over the gaps between the characters fitted before, leaving out
            // hung marks. A slack of -40 over 11 gaps is -3 with -7 left, so the first seven close
            // by 4 and the other four by 3. Requiring fitted > 1 keeps the divisor above zero.
            if (line.size() > 1 && slack != 0 && fitted > 1) {
                int gaps = int(fitted) - 1;
                int each = slack / gaps, remainder = slack % gaps;
                for (int i = 0; i < gaps; ++i) {
                    adv[size_t(i)] += each;
                    if (remainder > 0)
                        adv[size_t(i)] += 1, --remainder;
                    else if (remainder < 0)
                        adv[size_t(i)] -= 1, ++remainder;
                }
            }
            FCanvas->SetBkMode(bkTransparent);
            DrawAdvanced(xl + fit.Offset, yt + rowH * n, line, adv);
            ++n;
            rest = next;
        }
        sl.erase(sl.begin());
    }
    return yt + rowH * n;
}

int TCustomplPrev::TextOutFile(int yt, int xl, int xr, int rowH, const std::string &fileName) {
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EPictureError("cannot read the text file \"" + fileName + "\"");
    std::string bytes = file.readAll().toStdString();
    // Bytes that are not valid UTF-8 are taken as ANSI text and converted, because the layout code
    // works on UTF-8 strings.
    if (!IsValidUtf8(bytes))
        bytes = AnsiToUtf8(bytes);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (lines.empty())
        return yt;
    // Rows run down to the bottom margin, with at most two characters moved per row by the
    // line-break rules. The list is local, so the caller gets just the y position back.
    return StringListOut(lines, FoBit(foJustify), xl, xr, yt, FPaperHeight - FBottomMargin, rowH, 2);
}

std::string TCustomplPrev::ToZenkaku(const std::string &s) {
    std::u32string in = ToU32(s), out;
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c == U' ')
            out.push_back(U'\u3000');
        else if (c >= 0x21 && c <= 0x7E)
            out.push_back(c + 0xFEE0);
        else if (c >= 0xFF61 && c <= 0xFF9F) {
            char16_t full = kFullKana[c - 0xFF61];
            char32_t mark = i + 1 < in.size() ? in[i + 1] : 0;
            // The mark is merged into the kana before it and skipped, so ｶ and ﾞ become one ガ. ウ
            // is a special case because ヴ does not follow it in Unicode. A mark with no fitting
            // kana before it is converted on its own.
            if (mark == 0xFF9E && (Voiceable(full) || full == u'ウ')) {
                out.push_back(full == u'ウ' ? U'ヴ' : char32_t(full + 1));
                ++i;
            } else if (mark == 0xFF9F && HalfVoiceable(full)) {
                out.push_back(full + 2);
                ++i;
            } else {
                out.push_back(full);
            }
        } else
            out.push_back(c);
    }
    return FromU32(out);
}

std::string TCustomplPrev::ToHankaku(const std::string &s) {
    // Built from the same table as ToZenkaku uses, on the first call, and then reused, so both
    // directions stay in step.
    static const std::map<char32_t, std::u32string> kHalf = [] {
        std::map<char32_t, std::u32string> m;
        for (char32_t h = 0xFF61; h <= 0xFF9F; ++h) {
            char16_t full = kFullKana[h - 0xFF61];
            m[full] = std::u32string(1, h);
            if (Voiceable(full))
                m[char32_t(full + 1)] = std::u32string{h, 0xFF9E};
            if (HalfVoiceable(full))
                m[char32_t(full + 2)] = std::u32string{h, 0xFF9F};
        }
        m[U'ヴ'] = U"\uFF73\uFF9E";
        return m;
    }();
    std::u32string out;
    for (char32_t c : ToU32(s)) {
        if (c == U'\u3000')
            out.push_back(U' ');
        else if (c >= 0xFF01 && c <= 0xFF5E)
            out.push_back(c - 0xFEE0);
        else if (auto it = kHalf.find(c); it != kHalf.end())
            out += it->second;
        else
            out.push_back(c);
    }
    return FromU32(out);
}

std::string TCustomplPrev::AlpToHank(const std::string &s) {
    std::u32string in = ToU32(s);
    // 65248 is 0xFEE0, the distance between the full-width and ASCII blocks. The range runs from ０
    // to ｚ and takes in the punctuation between them, such as ＠; full-width spaces and katakana
    // are left alone.
    for (char32_t &c : in)
        if (c >= 0xFF10 && c <= 0xFF5A)
            c -= 65248;
    return FromU32(in);
}
