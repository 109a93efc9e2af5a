#include "sheet/model/values/PaperSizes.h"

#include <array>

#include "sheet/model/core/Hash.h"

namespace sheet {

namespace {

enum TPaperUnit { puInch, puMm };

struct TPaperRow {
    int Number;
    const char16_t *Name;
    double Width, Height;
    TPaperUnit Unit;
};

// Inch sizes in hundredths of an inch, the others in millimetres.
constexpr TPaperRow PaperRows[] = {
    {0, u"Undefined", 0, 0, puInch},
    {1, u"Letter", 850, 1100, puInch},
    {2, u"Lettersmall", 850, 1100, puInch},
    {3, u"Tabloid", 1100, 1700, puInch},
    {4, u"Ledger", 1700, 1100, puInch},
    {5, u"Legal", 850, 1400, puInch},
    {6, u"Statement", 550, 850, puInch},
    {7, u"Executive", 725, 1050, puInch},
    {8, u"A3", 297, 420, puMm},
    {9, u"A4", 210, 297, puMm},
    {10, u"A4small", 210, 297, puMm},
    {11, u"A5", 148, 210, puMm},
    {12, u"B4_JIS", 257, 364, puMm},
    {13, u"B5_JIS", 182, 257, puMm},
    {14, u"Folio", 850, 1300, puInch},
    {15, u"Quarto", 215, 275, puMm},
    {16, u"s10x14", 1000, 1400, puInch},
    {17, u"s11x17", 1100, 1700, puInch},
    {18, u"Note", 850, 1100, puInch},
    {19, u"Envelope9", 387.5, 887.5, puInch},
    {20, u"Envelope10", 412.5, 950, puInch},
    {21, u"Envelope11", 450, 1037.5, puInch},
    {22, u"Envelope12", 475, 1100, puInch},
    {23, u"Envelope14", 500, 1150, puInch},
    {24, u"C", 1700, 2200, puInch},
    {25, u"D", 2200, 3400, puInch},
    {26, u"E", 3400, 4400, puInch},
    {27, u"EnvelopeDL", 110, 220, puMm},
    {28, u"EnvelopeC5", 162, 229, puMm},
    {29, u"EnvelopeC3", 324, 458, puMm},
    {30, u"EnvelopeC4", 229, 324, puMm},
    {31, u"EnvelopeC6", 114, 162, puMm},
    {32, u"EnvelopeC6_C5", 114, 229, puMm},
    {33, u"B4_ISO", 250, 353, puMm},
    {34, u"B5_ISO", 176, 250, puMm},
    {35, u"B6_ISO", 125, 176, puMm},
    {36, u"EnvelopeItaly", 110, 230, puMm},
    {37, u"EnvelopeMonarch", 387.5, 750, puInch},
    {38, u"s63_4Envelope", 362.5, 650, puInch}, // 3 5/8 x 6 1/2 in
    {39, u"USStandardFanfold", 1487.5, 1100, puInch},
    {40, u"GermanStdFanfold", 850, 1200, puInch},
    {41, u"GermanLegalFanfold", 850, 1300, puInch},
    {42, u"B4_ISO_2", 250, 353, puMm},
    {43, u"JapanesePostcard", 100, 148, puMm},
    {44, u"s9x11", 900, 1100, puInch},
    {45, u"s10x11", 1000, 1100, puInch},
    {46, u"s15x11", 1500, 1100, puInch},
    {47, u"EnvelopeInvite", 220, 220, puMm},
    {50, u"LetterExtra", 950, 1200, puInch},
    {51, u"LegalExtra", 950, 1500, puInch},
    {52, u"TabloidExtra", 1168.75, 1800, puInch},
    {53, u"A4Extra", 235, 322, puMm},
    {54, u"LetterTransverse", 850, 1100, puInch},
    {55, u"A4Transverse", 210, 297, puMm},
    {56, u"LetterExtraTransv", 950, 1200, puInch},
    {57, u"SuperA_A4", 227, 356, puMm},
    {58, u"SuperB_A3", 305, 487, puMm},
    {59, u"LetterPlus", 850, 1268.75, puInch},
    {60, u"A4Plus", 210, 330, puMm},
    {61, u"A5Transverse", 148, 210, puMm},
    {62, u"B5_JIS_Transverse", 182, 257, puMm},
    {63, u"A3Extra", 322, 445, puMm},
    {64, u"A5Extra", 174, 235, puMm},
    {65, u"B5_ISO_Extra", 201, 276, puMm},
    {66, u"A2", 420, 594, puMm},
    {67, u"A3Transverse", 297, 420, puMm},
    {68, u"A3ExtraTransverse", 322, 445, puMm},
    {69, u"DblJapanesePostcard", 200, 148, puMm},
    {70, u"A6", 105, 148, puMm},
    {75, u"LetterRotated", 1100, 850, puInch},
    {76, u"A3Rotated", 420, 297, puMm},
    {77, u"A4Rotated", 297, 210, puMm},
    {78, u"A5Rotated", 210, 148, puMm},
    {79, u"B4_JIS_Rotated", 364, 257, puMm},
    {80, u"B5_JIS_Rotated", 257, 182, puMm},
    {81, u"JapanesePostcardRot", 148, 100, puMm},
    {82, u"DblJapPostcardRot", 148, 200, puMm},
    {83, u"A6Rotated", 148, 105, puMm},
    {88, u"B6_JIS", 128, 182, puMm},
    {89, u"B6_JIS_Rotated", 182, 128, puMm},
    {90, u"s12x11", 1200, 1100, puInch},
};

constexpr int LastPaperNumber = 90;

constexpr auto PaperIndex = [] {
    std::array<int, LastPaperNumber + 1> index{};
    index.fill(-1);
    for (int i = 0; i < static_cast<int>(std::size(PaperRows)); ++i)
        index[PaperRows[i].Number] = i;
    return index;
}();

const TPaperRow *FindRow(TPaperSize number) {
    if (number < 0 || number > LastPaperNumber || PaperIndex[number] < 0)
        return nullptr;
    return &PaperRows[PaperIndex[number]];
}

double ToHundredthsOfInch(double value, TPaperUnit unit) {
    return unit == puMm ? MillimetersToHundredthsOfInch(value) : value;
}

} // namespace

int TPaperDimensions::HashCode() const {
    return HashArguments({PaperName, Width, Height});
}

std::u16string PaperSizeName(TPaperSize number) {
    const TPaperRow *row = FindRow(number);
    return row ? row->Name : u"";
}

TPaperDimensions PaperDimensionsOf(TPaperSize number) {
    const TPaperRow *row = FindRow(number);
    if (!row)
        row = &PaperRows[0];
    return TPaperDimensions::Create(row->Name, ToHundredthsOfInch(row->Width, row->Unit),
                                    ToHundredthsOfInch(row->Height, row->Unit));
}

} // namespace sheet
