// Paper sizes: the table's names and dimensions, checked against the PWG self-describing media
// names (as CUPS knows them, when its library is installed) and against Qt's page-size table.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "sheet/model/values/PaperSizes.h"

using namespace sheet;

namespace {

// The media record of the CUPS library; widths and lengths in hundredths of a millimetre.
struct CupsMedia {
    // The pointer returned by the library is read through this struct, so the order and types of
    // its members must match the library's own record: three string pointers, then two ints.
    const char *pwg, *legacy, *ppd;
    int width, length;
};
using PwgLookup = const CupsMedia *(*)(const char *);

// The lookup runs once and its result is kept. It is null when the library or the symbol is
// missing, and callers must test for that.
PwgLookup CupsPwgLookup() {
    static PwgLookup lookup = [] {
        // Loading at run time lets the tests build and run without CUPS. The handle is not closed
        // because the returned function lives in the library.
        void *lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        return lib ? reinterpret_cast<PwgLookup>(dlsym(lib, "pwgMediaForPWG")) : nullptr;
    }();
    return lookup;
}

// The size a PWG self-describing name carries ("iso_a4_210x297mm", "na_letter_8.5x11in"), in mm.
bool SizeOfPwgName(const std::string &name, double &width, double &height) {
    // The pattern is tied to the end of the name, where the size stands. In na_10x14_10x14in the
    // first 10x14 is passed over because no unit follows it.
    static const std::regex pattern(R"(_([0-9.]+)x([0-9.]+)(mm|in)$)");
    std::smatch m;
    // Without a size the outputs are left untouched, so they may be read only after a true result.
    if (!std::regex_search(name, m, pattern))
        return false;
    // Inches become millimetres here: 8.5 in gives 215.9 mm.
    double scale = m[3] == "in" ? 25.4 : 1.0;
    width = std::stod(m[1]) * scale;
    height = std::stod(m[2]) * scale;
    return true;
}

// One inch is 25.4 mm, so 850 hundredths give 215.9 mm.
double ToMm(double hundredthsOfInch) {
    return hundredthsOfInch * 25.4 / 100;
}

} // namespace

// Sizes are kept in hundredths of an inch, metric papers included, and numbers without a paper
// have a defined answer instead of an error.
TEST(PaperSizes, TableRowsAndGaps) {
    TPaperDimensions a4 = PaperDimensionsOf(9);
    EXPECT_EQ(a4.PaperName, u"A4");
    // 210 / 25.4 * 100 is about 826.77, and 297 mm gives about 1169.29.
    EXPECT_NEAR(a4.Width, 826.77, 0.005);
    EXPECT_NEAR(a4.Height, 1169.29, 0.005);
    // Exact equality is meant: the table must hold the unrounded result of this conversion.
    EXPECT_EQ(a4.Width, MillimetersToHundredthsOfInch(210));

    // Gaps inside the table and numbers beyond its ends behave alike: the name is empty, while the
    // dimensions are called Undefined and measure 0 by 0.
    for (int missing : {-1, 48, 49, 71, 74, 84, 87, 91, 1000}) {
        EXPECT_EQ(PaperSizeName(missing), u"") << missing;
        EXPECT_EQ(PaperDimensionsOf(missing), TPaperDimensions::Create(u"Undefined", 0, 0)) << missing;
    }
    // Number 0 is a row of its own, so its name is Undefined and not empty. That name alone also
    // keeps the record from counting as empty.
    TPaperDimensions undefined = PaperDimensionsOf(0);
    EXPECT_EQ(undefined.PaperName, u"Undefined");
    EXPECT_FALSE(undefined.IsEmpty());
    EXPECT_EQ(PaperSizeName(0), u"Undefined");

    struct Row {
        int number;
        const char16_t *name;
        double width, height;
    };
    // Width comes first and is not always the short side: Ledger is 1700 by 1100, while s11x17 has
    // the same sides the other way round.
    for (Row r : {Row{1, u"Letter", 850, 1100}, Row{4, u"Ledger", 1700, 1100}, Row{17, u"s11x17", 1100, 1700},
                  Row{19, u"Envelope9", 387.5, 887.5}, Row{38, u"s63_4Envelope", 362.5, 650},
                  Row{52, u"TabloidExtra", 1168.75, 1800}, Row{59, u"LetterPlus", 850, 1268.75},
                  Row{75, u"LetterRotated", 1100, 850}, Row{90, u"s12x11", 1200, 1100}}) {
        EXPECT_EQ(PaperDimensionsOf(r.number), TPaperDimensions::Create(r.name, r.width, r.height)) << r.number;
        EXPECT_EQ(PaperSizeName(r.number), r.name);
    }
    // The height went from millimetres to hundredths of an inch and back, so a tiny tolerance
    // absorbs the floating-point error.
    EXPECT_NEAR(ToMm(PaperDimensionsOf(60).Height), 330, 1e-9);
}

TEST(PaperSizes, RecordOperations) {
    TPaperDimensions letter = PaperDimensionsOf(1);
    // A point is 1/72 inch: 850 / 100 * 72 = 612 and 1100 / 100 * 72 = 792.
    EXPECT_EQ(letter.SizeInPoints(), (TUISize{612, 792}));
    EXPECT_EQ(letter.HashCode(), PaperDimensionsOf(1).HashCode());
    // Rows 1 and 2 have the same dimensions and differ only in name, so the name must take part in
    // the hash.
    EXPECT_NE(letter.HashCode(), PaperDimensionsOf(2).HashCode());
    TPaperDimensions cleared = letter;
    cleared.Clear();
    EXPECT_TRUE(cleared.IsEmpty());
    EXPECT_EQ(cleared, TPaperDimensions{});
    // One non-zero dimension is enough to make a record non-empty, even without a name.
    EXPECT_FALSE(TPaperDimensions::Create(u"", 1, 0).IsEmpty());
}

// Paper numbers with the PWG self-describing name of the same paper.
TEST(PaperSizes, AgreeWithPwgMediaNames) {
    struct Media {
        int number;
        const char *pwg;
    };
    // Two numbers may share a PWG name, as 3 and 17 do. The names are compared by size only, so
    // they need not resemble the names in the table.
    const Media media[] = {
        {1, "na_letter_8.5x11in"},      {3, "na_ledger_11x17in"},          {5, "na_legal_8.5x14in"},
        {6, "na_invoice_5.5x8.5in"},    {7, "na_executive_7.25x10.5in"},   {8, "iso_a3_297x420mm"},
        {9, "iso_a4_210x297mm"},        {11, "iso_a5_148x210mm"},          {12, "jis_b4_257x364mm"},
        {13, "jis_b5_182x257mm"},       {14, "om_folio_8.5x13in"},         {16, "na_10x14_10x14in"},
        {17, "na_ledger_11x17in"},      {19, "na_number-9_3.875x8.875in"}, {20, "na_number-10_4.125x9.5in"},
        {21, "na_number-11_4.5x10.375in"}, {22, "na_number-12_4.75x11in"}, {23, "na_number-14_5x11.5in"},
        {24, "na_c_17x22in"},           {25, "na_d_22x34in"},              {26, "na_e_34x44in"},
        {27, "iso_dl_110x220mm"},       {28, "iso_c5_162x229mm"},          {29, "iso_c3_324x458mm"},
        {30, "iso_c4_229x324mm"},       {31, "iso_c6_114x162mm"},          {32, "iso_c6c5_114x229mm"},
        {33, "iso_b4_250x353mm"},       {34, "iso_b5_176x250mm"},          {35, "iso_b6_125x176mm"},
        {36, "om_italian_110x230mm"},   {37, "na_monarch_3.875x7.5in"},    {38, "na_personal_3.625x6.5in"},
        {39, "na_fanfold-us_11x14.875in"}, {40, "na_fanfold-eur_8.5x12in"}, {41, "na_foolscap_8.5x13in"},
        {43, "jpn_hagaki_100x148mm"},   {44, "na_9x11_9x11in"},            {45, "na_10x11_10x11in"},
        {46, "na_11x15_11x15in"},       {47, "om_invite_220x220mm"},       {50, "na_letter-extra_9.5x12in"},
        {51, "na_legal-extra_9.5x15in"}, {53, "iso_a4-extra_235.5x322.3mm"}, {57, "na_super-a_8.94x14in"},
        {59, "na_letter-plus_8.5x12.69in"}, {60, "om_folio_210x330mm"},
        {63, "iso_a3-extra_322x445mm"}, {64, "iso_a5-extra_174x235mm"},    {65, "iso_b5-extra_201x276mm"},
        {66, "iso_a2_420x594mm"},       {69, "jpn_oufuku_148x200mm"},      {70, "iso_a6_105x148mm"},
        {88, "jis_b6_128x182mm"},       {90, "na_11x12_11x12in"},
    };
    PwgLookup cups = CupsPwgLookup();
    // A missing library is not a failure; the sizes written in the names still check every row of
    // this list.
    if (!cups)
        std::printf("libcups.so.2 not found: the PWG names are checked by their own dimensions only\n");
    for (const Media &m : media) {
        // Adds the media name to any failure in this pass, including those whose own message does
        // not show it.
        SCOPED_TRACE(m.pwg);
        double w = 0, h = 0;
        // ASSERT, since comparing against the zeros left by a failed parse would only add
        // misleading failures.
        ASSERT_TRUE(SizeOfPwgName(m.pwg, w, h));
        if (cups) {
            const CupsMedia *known = cups(m.pwg);
            // The record is dereferenced next, so an unknown name has to end the test here.
            ASSERT_NE(known, nullptr);
            // The library counts in hundredths of a millimetre, so 21000 stands for 210 mm. This
            // step checks the name's own numbers before they are used against the table.
            EXPECT_NEAR(known->width / 100.0, w, 0.5);
            EXPECT_NEAR(known->length / 100.0, h, 0.5);
        }
        // The table is converted to millimetres so that one tolerance of 1 mm fits both inch and
        // metric papers. It covers rounded names: 14 in is 355.6 mm where row 57 has 356.
        TPaperDimensions ours = PaperDimensionsOf(m.number);
        double ow = ToMm(ours.Width), oh = ToMm(ours.Height);
        // PWG names give the short side first; landscape rows list the long side first.
        EXPECT_NEAR(std::min(ow, oh), std::min(w, h), 1.0) << m.number;
        // Row 69 is 200 by 148 mm and its PWG name says 148x200: both give 148 as the smaller side
        // and 200 as the larger.
        EXPECT_NEAR(std::max(ow, oh), std::max(w, h), 1.0) << m.number;
    }
}

// Qt knows the same numbering for most papers. It gives 24 to 26 to the architectural C, D and E
// sheets and 52 as 12 x 18 in, where the page setup means the engineering sheets and 11.69 x 18 in.
TEST(PaperSizes, AgreeWithQtPageSizes) {
    // The loop may skip any number, so this flag proves that at least A4 was really compared.
    bool comparedA4 = false;
    for (int number = 1; number <= 90; ++number) {
        if (PaperSizeName(number).empty() || (number >= 24 && number <= 26) || number == 52)
            continue;
        QPageSize::PageSizeId id = QPageSize::id(number);
        // Numbers that Qt does not know come back as Custom. Where Qt maps a number to a page size
        // whose own number is a different one, the pair is skipped, because the size would belong
        // to another row.
        if (id == QPageSize::Custom || QPageSize::windowsId(id) != number)
            continue;
        QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
        TPaperDimensions ours = PaperDimensionsOf(number);
        double ow = ToMm(ours.Width), oh = ToMm(ours.Height);
        // Sides are matched as shorter and longer, as in the PWG check, so orientation does not
        // matter here; the full table below is what fixes it.
        EXPECT_NEAR(std::min(ow, oh), std::min(mm.width(), mm.height()), 1.0)
            << number << " " << QPageSize::name(id).toStdString();
        EXPECT_NEAR(std::max(ow, oh), std::max(mm.width(), mm.height()), 1.0)
            << number << " " << QPageSize::name(id).toStdString();
        comparedA4 = comparedA4 || number == 9;
    }
    // Without this, a Qt that recognised none of the numbers would skip every row and the test
    // would pass having checked nothing.
    EXPECT_TRUE(comparedA4);
}

// Every row of the table, so that no name or size can drift unnoticed.
TEST(PaperSizes, EveryRowOfTheTable) {
    struct Row {
        int number;
        const char16_t *name;
        double width, height;
        // Tells the unit of width and height: millimetres if true, hundredths of an inch if false.
        // Each paper can then be listed in round numbers of its own system.
        bool mm;
    };
    // Rows must stay in ascending order of number, because the loop below finds the gaps by
    // counting up from one row to the next.
    const Row rows[] = {
        {1, u"Letter", 850, 1100, false},
        {2, u"Lettersmall", 850, 1100, false},
        {3, u"Tabloid", 1100, 1700, false},
        {4, u"Ledger", 1700, 1100, false},
        {5, u"Legal", 850, 1400, false},
        {6, u"Statement", 550, 850, false},
        {7, u"Executive", 725, 1050, false},
        {8, u"A3", 297, 420, true},
        {9, u"A4", 210, 297, true},
        {10, u"A4small", 210, 297, true},
        {11, u"A5", 148, 210, true},
        {12, u"B4_JIS", 257, 364, true},
        {13, u"B5_JIS", 182, 257, true},
        {14, u"Folio", 850, 1300, false},
        {15, u"Quarto", 215, 275, true},
        {16, u"s10x14", 1000, 1400, false},
        {17, u"s11x17", 1100, 1700, false},
        {18, u"Note", 850, 1100, false},
        {19, u"Envelope9", 387.5, 887.5, false},
        {20, u"Envelope10", 412.5, 950, false},
        {21, u"Envelope11", 450, 1037.5, false},
        {22, u"Envelope12", 475, 1100, false},
        {23, u"Envelope14", 500, 1150, false},
        {24, u"C", 1700, 2200, false},
        {25, u"D", 2200, 3400, false},
        {26, u"E", 3400, 4400, false},
        {27, u"EnvelopeDL", 110, 220, true},
        {28, u"EnvelopeC5", 162, 229, true},
        {29, u"EnvelopeC3", 324, 458, true},
        {30, u"EnvelopeC4", 229, 324, true},
        {31, u"EnvelopeC6", 114, 162, true},
        {32, u"EnvelopeC6_C5", 114, 229, true},
        {33, u"B4_ISO", 250, 353, true},
        {34, u"B5_ISO", 176, 250, true},
        {35, u"B6_ISO", 125, 176, true},
        {36, u"EnvelopeItaly", 110, 230, true},
        {37, u"EnvelopeMonarch", 387.5, 750, false},
        {38, u"s63_4Envelope", 362.5, 650, false},
        {39, u"USStandardFanfold", 1487.5, 1100, false},
        {40, u"GermanStdFanfold", 850, 1200, false},
        {41, u"GermanLegalFanfold", 850, 1300, false},
        {42, u"B4_ISO_2", 250, 353, true},
        {43, u"JapanesePostcard", 100, 148, true},
        {44, u"s9x11", 900, 1100, false},
        {45, u"s10x11", 1000, 1100, false},
        {46, u"s15x11", 1500, 1100, false},
        {47, u"EnvelopeInvite", 220, 220, true},
        {50, u"LetterExtra", 950, 1200, false},
        {51, u"LegalExtra", 950, 1500, false},
        {52, u"TabloidExtra", 1168.75, 1800, false},
        {53, u"A4Extra", 235, 322, true},
        {54, u"LetterTransverse", 850, 1100, false},
        {55, u"A4Transverse", 210, 297, true},
        {56, u"LetterExtraTransv", 950, 1200, false},
        {57, u"SuperA_A4", 227, 356, true},
        {58, u"SuperB_A3", 305, 487, true},
        {59, u"LetterPlus", 850, 1268.75, false},
        {60, u"A4Plus", 210, 330, true},
        {61, u"A5Transverse", 148, 210, true},
        {62, u"B5_JIS_Transverse", 182, 257, true},
        {63, u"A3Extra", 322, 445, true},
        {64, u"A5Extra", 174, 235, true},
        {65, u"B5_ISO_Extra", 201, 276, true},
        {66, u"A2", 420, 594, true},
        {67, u"A3Transverse", 297, 420, true},
        {68, u"A3ExtraTransverse", 322, 445, true},
        {69, u"DblJapanesePostcard", 200, 148, true},
        {70, u"A6", 105, 148, true},
        {75, u"LetterRotated", 1100, 850, false},
        {76, u"A3Rotated", 420, 297, true},
        {77, u"A4Rotated", 297, 210, true},
        {78, u"A5Rotated", 210, 148, true},
        {79, u"B4_JIS_Rotated", 364, 257, true},
        {80, u"B5_JIS_Rotated", 257, 182, true},
        {81, u"JapanesePostcardRot", 148, 100, true},
        {82, u"DblJapPostcardRot", 148, 200, true},
        {83, u"A6Rotated", 148, 105, true},
        {88, u"B6_JIS", 128, 182, true},
        {89, u"B6_JIS_Rotated", 182, 128, true},
        {90, u"s12x11", 1200, 1100, false},
    };
    // The next number not yet checked; it starts at 1, since row 0 is covered by the first test.
    int expected = 1;
    for (const Row &r : rows) {
        // Numbers skipped by the list must have no name. After row 47 the count stands at 48, so
        // reaching row 50 checks 48 and 49; a new paper added in a gap fails here until it gets a
        // row.
        for (; expected < r.number; ++expected) {
            EXPECT_EQ(PaperSizeName(expected), u"") << expected;
        }
        expected = r.number + 1;
        // Only metric rows are converted, with the same helper used in the first test: 210 becomes
        // about 826.77, while 850 stays as it is.
        const double w = r.mm ? MillimetersToHundredthsOfInch(r.width) : r.width;
        const double h = r.mm ? MillimetersToHundredthsOfInch(r.height) : r.height;
        EXPECT_EQ(PaperSizeName(r.number), r.name) << r.number;
        // The comparison is exact, so a size rounded in the table would fail even though the 1 mm
        // checks above would accept it.
        EXPECT_EQ(PaperDimensionsOf(r.number), TPaperDimensions::Create(r.name, w, h)) << r.number;
    }
    // The loop checks gaps only up to the last row, so the number after the end needs its own
    // check.
    EXPECT_EQ(PaperSizeName(91), u"");
}
