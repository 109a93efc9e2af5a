// Tests of text layout on the page: line fitting and justification, Japanese line-break
// rules, justified and boxed text, postcode boxes and full-width/half-width forms.
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "PrintTestSupport.h"
#include "platform/system/CodePage.h"
#include "shared/remote/print/TextUtils.h"
#include "shared/remote/print/plPrev.h"

namespace {

TFont PageFont(int height = -40) {
    TFont f;
    f.Name = "IPAPGothic";
    f.Height = height;
    return f;
}

int Sum(const std::vector<int> &v) {
    return std::accumulate(v.begin(), v.end(), 0);
}

} // namespace

TEST(FitTextLine, BreaksAfterSpacesAndWideCharacters) {
    TFont f = PageFont();
    std::u32string text = U"alpha beta gamma delta";
    int width = int(CharAdvance(U'a', f) * 12);
    TFitTextLine fit = FitTextLine(text, f, 0, width);
    EXPECT_EQ(FromU32(fit.Line), "alpha beta");
    EXPECT_EQ(FromU32(fit.Rest), "gamma delta");
    EXPECT_TRUE(fit.Broken);
    EXPECT_EQ(fit.Count, 10);
    EXPECT_LE(Sum(fit.Advances), width);

    // Japanese text may break after any character.
    TFitTextLine jp = FitTextLine(U"日本語の文章を折り返す", f, 0, int(CharAdvance(U'日', f) * 4.5));
    EXPECT_EQ(FromU32(jp.Line), "日本語の");
    EXPECT_EQ(FromU32(jp.Rest), "文章を折り返す");

    // A word longer than the line is cut where it stops fitting.
    TFitTextLine longWord = FitTextLine(U"abcdefghijklmnop", f, 0, int(CharAdvance(U'a', f) * 5.5));
    EXPECT_EQ(FromU32(longWord.Line), "abcde");
    // A first character that does not fit at all still makes a line.
    TFitTextLine tiny = FitTextLine(U"日本", f, 0, 3);
    EXPECT_EQ(FromU32(tiny.Line), "日");
    EXPECT_EQ(tiny.Advances, std::vector<int>{0});
    // The edges of a break: a line filled exactly still fits; a space running over does not end
    // the line but is dropped before the break; no break before the first non-space character.
    const double em = CharAdvance(U'日', f), a = CharAdvance(U'a', f);
    const struct {
        std::u32string Text;
        int Width;
        const char *Line, *Rest;
    } breaks[] = {
        {U"日本", int(std::lround(2 * em)), "日本", ""},
        {U"日本語", int(std::lround(2 * em)), "日本", "語"},
        {U"日本 語", int(std::lround(2 * em)), "日本", "語"},
        {U"  abcdefghij", int(std::lround(CharAdvance(U' ', f) * 2 + a * 3.5)), "  abc", "defghij"},
    };
    for (const auto &b : breaks) {
        TFitTextLine fit = FitTextLine(b.Text, f, 0, b.Width);
        EXPECT_EQ(FromU32(fit.Line), b.Line) << FromU32(b.Text) << " " << b.Width;
        EXPECT_EQ(FromU32(fit.Rest), b.Rest) << FromU32(b.Text) << " " << b.Width;
    }
    // Everything fits: the whole text, not broken.
    TFitTextLine all = FitTextLine(U"短い", f, 0, 1000);
    EXPECT_EQ(FromU32(all.Line), "短い");
    EXPECT_TRUE(all.Rest.empty());
    EXPECT_FALSE(all.Broken);
}

TEST(FitTextLine, JustifyEvenRightAndCentre) {
    TFont f = PageFont();
    const int width = 900;
    TFitTextLine justified =
        FitTextLine(U"日本語の文章を両端揃えで並べる長い段落です。二行目まで続きます。", f, FoBit(foJustify), width);
    ASSERT_TRUE(justified.Broken);
    EXPECT_EQ(Sum(justified.Advances), width);
    TFitTextLine last = FitTextLine(U"最後", f, FoBit(foJustify), width);
    EXPECT_LT(Sum(last.Advances), width); // a paragraph's last line is not stretched
    TFitTextLine even = FitTextLine(U"均等", f, FoBit(foEven), width);
    EXPECT_EQ(Sum(even.Advances), width);
    EXPECT_NEAR(even.Advances.back(), CharAdvance(U'等', f), 1); // stretched after every character but the last
    EXPECT_GT(even.Advances[0], int(CharAdvance(U'均', f)) + 100);
    TFitTextLine right = FitTextLine(U"右", f, FoBit(foRight), width);
    EXPECT_NEAR(right.Offset + Sum(right.Advances), width, 1);
    TFitTextLine centre = FitTextLine(U"中", f, FoBit(foCenter), width);
    EXPECT_NEAR(centre.Offset * 2 + Sum(centre.Advances), width, 2);
}

TEST(TextConversions, FullAndHalfWidth) {
    EXPECT_EQ(TCustomplPrev::AlpToHank("ＡＢＣ１２３　ｘ"), "ABC123　x"); // the full-width space stays
    // From "０" to "ｚ" with the symbols between; "／" before and "｛" after stay.
    EXPECT_EQ(TCustomplPrev::AlpToHank("／０：＠［＿ｚ｛"), "／0:@[_z｛");
    EXPECT_EQ(TCustomplPrev::ToZenkaku("AB 12ｶﾞﾊﾟｱ"), "ＡＢ　１２ガパア");
    EXPECT_EQ(TCustomplPrev::ToHankaku("ＡＢ　１２ガパアヴ。"), "AB 12ｶﾞﾊﾟｱｳﾞ｡");
    EXPECT_EQ(TCustomplPrev::ToHankaku("漢字"), "漢字");
}

TEST_F(PrintTest, ParagraphsFollowTheLineBreakRules) {
    std::string file = Pdf("paragraph.pdf");
    TCustomplPrev prev;
    prev.BeginDraw();
    prev.FontName("IPAPGothic");
    prev.FontHeight(-40);
    // Exactly ten characters fit: the eleventh, "。", may not start a line and hangs.
    int w = int(std::ceil(CharAdvance(U'あ', prev.Canvas()->Font) * 10));
    std::vector<std::string> sl = {"あいうえおかきくけこ。さしすせそ", "",
                                   "たちつてとなにぬね（の）はひふへほまみむめも"};
    std::vector<std::string> first = sl;
    int bottom = prev.StringListOut(sl, FoBit(foJustify), 200, 200 + w, 300, 2000, 60, 1);
    EXPECT_TRUE(sl.empty());
    EXPECT_EQ(bottom, 300 + 60 * 6);
    // Only two lines fit between the top and the bottom: the rest stays in the list.
    std::vector<std::string> cut = first;
    int y = prev.StringListOut(cut, FoBit(foJustify), 200, 200 + w, 2200, 2260, 60, 1);
    EXPECT_EQ(y, 2200 + 60 * 2);
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.front(), "");
    // With room for one line, what is left shows how many marks KinsokuCnt moved (ten characters
    // of a fixed-pitch face fill the line).
    prev.FontName("IPAGothic");
    const int ten = int(std::ceil(CharAdvance(U'あ', prev.Canvas()->Font) * 10));
    const struct {
        const char *Text;
        int KinsokuCnt;
        const char *Rest;
    } marks[] = {
        {"あいうえおかきくけこ。」さ", 0, "。」さ"}, {"あいうえおかきくけこ。」さ", 1, "」さ"},
        {"あいうえおかきくけこ。」さ", 2, "さ"},     {"あいうえおかきく（（けこ", 0, "けこ"},
        {"あいうえおかきく（（けこ", 1, "（けこ"},   {"あいうえおかきく（（けこ", 2, "（（けこ"},
    };
    for (const auto &m : marks) {
        std::vector<std::string> one = {m.Text};
        EXPECT_EQ(prev.StringListOut(one, FoBit(foJustify), 200, 200 + ten, 2400, 2400, 60, m.KinsokuCnt), 2400 + 60);
        ASSERT_EQ(one.size(), 1u) << m.Text;
        EXPECT_EQ(one.front(), m.Rest) << m.Text << " " << m.KinsokuCnt;
    }
    prev.EndDraw();
    prev.Print();
    auto words = PdfWords(file);
    // pdftotext splits lines into words; gather the first page's text per line.
    std::map<int, std::string> lines;
    for (const TPdfWord &word : words)
        if (word.YMin < Pt(2100))
            lines[int(std::lround(word.YMin))] += word.Text;
    std::vector<std::string> text;
    for (auto &[top, line] : lines)
        text.push_back(line);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[0], "あいうえおかきくけこ。");
    EXPECT_EQ(text[1], "さしすせそ");
    // "（" may not end a line: it goes to the next one.
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text[2], "たちつてとなにぬね");
    EXPECT_EQ(text[3].rfind("（の）", 0), 0u) << text[3];
    // The hanging "。" ends at the right edge; the line before it closes up.
    double right = 0;
    for (const TPdfWord &word : words)
        if (word.YMin < Pt(300) + 5 && word.Page == 1)
            right = std::max(right, word.XMax);
    EXPECT_NEAR(right, Pt(200 + w), 2);
}

TEST_F(PrintTest, BoxedTextCellsAndPostcodes) {
    std::string file = Pdf("boxes.pdf");
    TCustomplPrev prev;
    prev.BeginDraw();
    prev.FontName("IPAPGothic");
    prev.FontSize(12);
    prev.TextRectJust(300, 1300, 300, 400, "均等割付");
    prev.TextRectJust(1400, 1300, 500, 600, "左右逆の枠");
    prev.TextRectFit(300, 800, 700, 800, 5, "123");
    prev.ZipOut("１２３－４５６７", 0, 0, true, 0);
    prev.EndDraw();
    prev.Print();
    auto words = PdfWords(file);
    // Justified: the first character at the left edge, the last ending at the right.
    double minX = 1e9, maxX = 0;
    for (const TPdfWord &word : words)
        if (word.YMin > Pt(300) - 5 && word.YMax < Pt(400) + 5)
            minX = std::min(minX, word.XMin), maxX = std::max(maxX, word.XMax);
    EXPECT_NEAR(minX, Pt(300), 1.5);
    EXPECT_NEAR(maxX, Pt(1300), 2.5);
    minX = 1e9, maxX = 0;
    for (const TPdfWord &word : words)
        if (word.YMin > Pt(500) - 5 && word.YMax < Pt(600) + 5)
            minX = std::min(minX, word.XMin), maxX = std::max(maxX, word.XMax);
    EXPECT_NEAR(minX, Pt(1300), 1.5);
    EXPECT_NEAR(maxX, Pt(1400), 2.5);
    // Five cells of 100: "123" fills cells 3 to 5, centred at 550, 650 and 750.
    std::vector<double> centres;
    for (const TPdfWord &word : words)
        if (word.YMin > Pt(700) - 5 && word.YMax < Pt(800) + 5)
            for (char c : word.Text)
                (void)c, centres.push_back((word.XMin + word.XMax) / 2);
    ASSERT_FALSE(centres.empty());
    EXPECT_NEAR(centres.front(), Pt(550), 6);
    // Postcode digits centred in their boxes from the right edge of the card.
    int x0 = prev.ViewWidth() - 552, y0 = 120;
    const int boxLeft[] = {0, 70, 140, 216, 286, 356, 426};
    for (int i = 0; i < 7; ++i) {
        std::string digit(1, char('1' + i));
        const TPdfWord *found = nullptr;
        for (const TPdfWord &word : words)
            if (word.YMin < Pt(y0 + 85) && word.YMax > Pt(y0) && word.Text.find(digit) != std::string::npos &&
                std::abs((word.XMin + word.XMax) / 2 - Pt(x0 + boxLeft[i] + 30)) < 4)
                found = &word;
        EXPECT_NE(found, nullptr) << digit;
    }
}

TEST_F(PrintTest, VerticalTextAndTextFiles) {
    std::string file = Pdf("vertical.pdf");
    FTemp.Write("notes.txt", Utf8ToAnsi("一行目の文章\r\n\r\n三行目"));
    TCustomplPrev prev;
    prev.BeginDraw();
    prev.FontName("IPAPGothic");
    prev.FontSize(12);
    // Four characters down a 100 mm column centred at x 1500.
    prev.TextRectJustTate(1400, 1600, 300, 1300, "縦書き欄");
    int y = prev.TextOutFile(1500, 200, 1200, 60, FTemp.File("notes.txt"));
    EXPECT_EQ(y, 1500 + 3 * 60);
    prev.EndDraw();
    prev.Print();
    auto words = PdfWords(file);
    std::vector<const TPdfWord *> column;
    for (const TPdfWord &w : words)
        if (w.XMin > Pt(1400) && w.XMax < Pt(1600))
            column.push_back(&w);
    ASSERT_EQ(column.size(), 4u);
    std::sort(column.begin(), column.end(), [](auto *a, auto *b) { return a->YMin < b->YMin; });
    EXPECT_EQ(column[0]->Text, "縦");
    EXPECT_EQ(column[3]->Text, "欄");
    EXPECT_NEAR(column[0]->YMin, Pt(300), 2.5);
    EXPECT_NEAR(column[3]->YMax, Pt(1300), 3.5);
    for (const TPdfWord *w : column)
        EXPECT_NEAR((w->XMin + w->XMax) / 2, Pt(1500), 1.5);
    const TPdfWord *line = FindWord(words, "一行目の文章");
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->XMin, Pt(200), 1.5);
    const TPdfWord *third = FindWord(words, "三行目");
    ASSERT_NE(third, nullptr);
    EXPECT_NEAR(third->YMin - line->YMin, Pt(120), 1.5);
}

// The large postcode boxes: seven boxes 105 wide from 1007 before the right edge, the second
// group from 370; a postcode of fewer digits leaves the later boxes empty.
TEST_F(PrintTest, LargePostcodeBoxesAndAShortPostcode) {
    std::string file = Pdf("zipex.pdf");
    TCustomplPrev prev;
    prev.BeginDraw();
    prev.FontName("IPAPGothic");
    prev.FontSize(12);
    prev.ZipOutEx("１２３－４５６７", 0, 0, true, 0);
    prev.ZipOut("98", 0, 0, true, 400);
    prev.EndDraw();
    prev.Print();
    auto words = PdfWords(file);
    auto digitAt = [&](char digit, double centreX, int top, int bottom) {
        for (const TPdfWord &word : words)
            if (word.YMin < Pt(bottom) && word.YMax > Pt(top) && word.Text.find(digit) != std::string::npos &&
                std::abs((word.XMin + word.XMax) / 2 - Pt(centreX)) < 4)
                return true;
        return false;
    };
    const int x0 = prev.ViewWidth() - 1007, y0 = 185;
    const int boxLeft[] = {0, 120, 240, 370, 490, 610, 730};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(digitAt(char('1' + i), x0 + boxLeft[i] + 52.5, y0, y0 + 140)) << i;
    // The short one, 400 lower: 9 and 8 in the first two small boxes, nothing after them.
    const int sx = prev.ViewWidth() - 552, sy = 120 + 400;
    EXPECT_TRUE(digitAt('9', sx + 30, sy, sy + 85));
    EXPECT_TRUE(digitAt('8', sx + 70 + 30, sy, sy + 85));
    int inShortRow = 0;
    for (const TPdfWord &word : words)
        if (word.YMin < Pt(sy + 85) && word.YMax > Pt(sy))
            inShortRow += int(word.Text.size());
    EXPECT_EQ(inShortRow, 2);
}

// Below 85 % of the text's own length the box condenses the characters to fit; from there up the
// characters keep their width and only the gaps change, across and down.
TEST_F(PrintTest, JustifiedTextCondensesOnlyBelowItsLimit) {
    std::string file = Pdf("condense.pdf");
    TCustomplPrev prev;
    prev.BeginDraw();
    prev.FontName("IPAPGothic");
    prev.FontSize(12);
    const std::string across = "W W W W", down = "縦書き欄";
    const int cx = prev.Canvas()->TextExtent(across).cx, cxDown = prev.Canvas()->TextExtent(down).cx;
    const int limit = int(std::lround(cx * 0.85)), limitDown = int(std::lround(cxDown * 0.85));
    const struct {
        int Length;
        double Percent;
    } rows[] = {{limit, 100},
                {limit - 1, std::round((limit - 1) * 100.0 / cx)},
                {limit - 4, std::round((limit - 4) * 100.0 / cx)},
                {2 * cx, 100}},
      columns[] = {{limitDown, 100},
                   {limitDown - 1, std::ceil((limitDown - 1) * 100.0 / cxDown)},
                   {limitDown - 4, std::ceil((limitDown - 4) * 100.0 / cxDown)},
                   {2 * cxDown, 100}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        prev.TextRectJust(300, 300 + rows[i].Length, 300 + 200 * int(i), 400 + 200 * int(i), across);
        prev.TextRectJustTate(1400 + 200 * int(i), 1600 + 200 * int(i), 300, 300 + columns[i].Length, down);
    }
    prev.EndDraw();
    prev.Print();
    const auto words = PdfWords(file);
    // The natural sizes: a character of the widest box, which never condenses.
    auto widthAt = [&](int top) {
        for (const TPdfWord &w : words)
            if (w.Text == "W" && w.YMin > Pt(top) - 5 && w.YMax < Pt(top + 100) + 5)
                return w.XMax - w.XMin;
        return 0.0;
    };
    auto heightAt = [&](int left) {
        for (const TPdfWord &w : words)
            if (w.Text == "縦" && w.XMin > Pt(left) && w.XMax < Pt(left + 200))
                return w.YMax - w.YMin;
        return 0.0;
    };
    const double width = widthAt(900), height = heightAt(2000);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_NEAR(widthAt(300 + 200 * int(i)), width * rows[i].Percent / 100, 0.02) << rows[i].Length;
        EXPECT_NEAR(heightAt(1400 + 200 * int(i)), height * columns[i].Percent / 100, 0.02) << columns[i].Length;
    }
}
