// Hand-made streams of the older formats for the loader and file-object tests: a BIFF2, BIFF3 or
// BIFF4 worksheet and a Pocket Excel workbook of either version.
#pragma once

#include "sheet/xls/oldformats/tests/OldFormatFiles.h"

namespace sheet {
namespace oldstreams {

using B = TStreamBuilder;

inline const std::string HelloCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2"; // "Привет"

inline TBytes Bytes(std::initializer_list<int> bytes) {
    TBytes b;
    for (int v : bytes)
        b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

// ptgRef of a relative cell in the old 3-byte form (row with its relative bits, column byte).
inline TBytes Ref(int row, int col) {
    TBytes b{0x44};
    B::Word(b, row | 0xC000);
    b.push_back(static_cast<std::uint8_t>(col));
    return b;
}

// =A1+B1
inline TBytes SumTokens() {
    TBytes t = Ref(0, 0);
    B::Append(t, Ref(0, 1));
    t.push_back(0x03);
    return t;
}

// Cell head of version: BIFF2 row, column and attributes with the XF; later row, column, XF.
inline TBytes Head(int version, int row, int col, int xf) {
    TBytes b = B::Words({row, col});
    if (version == 2)
        B::Append(b, Bytes({xf, 0, 0}));
    else
        B::Word(b, xf);
    return b;
}

// One worksheet of the given BIFF version: fonts, two formats, XFs (the second with the "0.00"
// format), then A1 1000, B1 2.5 in "0.00", C1 a Cyrillic text, D1 TRUE, E1 =A1+B1 and A2 the text
// "end"; a name "Two" for the number 2.
inline TBytes OldWorksheet(int version) {
    B s;
    const int v = version == 2 ? 0x0000 : version == 3 ? 0x0200 : 0x0400;
    s.Record(0x0009 | v, version == 2 ? B::Words({2, 0x10}) : B::Words({0, 0x10, 0}));
    s.Record(0x0042, B::Words({1251}));
    const auto font = [&](int options) {
        TBytes f = B::Words({200, options});
        if (version != 2)
            B::Word(f, 0x7FFF);
        B::Append(f, B::Text("Arial", 1));
        s.Record(version == 2 ? 0x0031 : 0x0231, f);
    };
    font(0);
    font(1);
    const auto format = [&](const std::string &text) {
        // BIFF4 formats take their position as index, whatever the index word says.
        TBytes f = version == 4 ? B::Words({99}) : TBytes{};
        B::Append(f, B::Text(text, 1));
        s.Record(version == 4 ? 0x041E : 0x001E, f);
    };
    format("General");
    format("0.00");
    int cellXF = 0, numberXF = 1;
    if (version == 2) {
        s.Record(0x0043, Bytes({0, 0, 0, 0}));
        s.Record(0x0043, Bytes({1, 0, 1, 0}));
    } else {
        // A style XF, a cell XF, a cell XF with format 1 and the bold font.
        const int id = version == 3 ? 0x0243 : 0x0443;
        if (version == 3) {
            s.Record(id, Bytes({0, 0, 0x05, 0, 0xF0, 0xFF, 0, 0, 0, 0, 0, 0}));
            s.Record(id, Bytes({0, 0, 0x01, 0, 0x00, 0x00, 0, 0, 0, 0, 0, 0}));
            s.Record(id, Bytes({1, 1, 0x01, 0x0C, 0x00, 0x00, 0, 0, 0, 0, 0, 0}));
        } else {
            s.Record(id, Bytes({0, 0, 0xF5, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
            s.Record(id, Bytes({0, 0, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
            s.Record(id, Bytes({1, 1, 0x01, 0x00, 0, 0x0C, 0, 0, 0, 0, 0, 0}));
        }
        cellXF = 1;
        numberXF = 2;
    }
    if (version == 2) {
        TBytes a1 = Head(2, 0, 0, cellXF);
        B::Word(a1, 1000);
        s.Record(0x0002, a1);
    } else {
        TBytes a1 = Head(version, 0, 0, cellXF);
        B::Append(a1, Bytes({0, 0x40, 0x8F, 0x40})); // RK of 1000
        s.Record(0x027E, a1);
    }
    TBytes b1 = Head(version, 0, 1, numberXF);
    B::Double(b1, 2.5);
    s.Record(version == 2 ? 0x0003 : 0x0203, b1);
    TBytes c1 = Head(version, 0, 2, cellXF);
    B::Append(c1, B::Text(HelloCp1251, version == 2 ? 1 : 2));
    s.Record(version == 2 ? 0x0004 : 0x0204, c1);
    TBytes d1 = Head(version, 0, 3, cellXF);
    B::Append(d1, Bytes({1, 0}));
    s.Record(version == 2 ? 0x0005 : 0x0205, d1);
    TBytes e1 = Head(version, 0, 4, cellXF);
    B::Double(e1, 1002.5);
    const TBytes tokens = SumTokens();
    if (version == 2) {
        B::Append(e1, Bytes({0, static_cast<int>(tokens.size())}));
    } else {
        B::Word(e1, 0);
        B::Word(e1, static_cast<int>(tokens.size()));
    }
    B::Append(e1, tokens);
    s.Record(version == 2 ? 0x0006 : version == 3 ? 0x0206 : 0x0406, e1);
    TBytes a2 = Head(version, 1, 0, cellXF);
    B::Append(a2, B::Text("end", version == 2 ? 1 : 2));
    s.Record(version == 2 ? 0x0004 : 0x0204, a2);
    TBytes name = version == 2 ? Bytes({0, 0, 0, 3, 3}) : Bytes({0, 0, 0, 3, 3, 0});
    B::Append(name, Bytes({'T', 'w', 'o', 0x1E, 2, 0}));
    s.Record(version == 2 ? 0x0018 : 0x0218, name);
    s.Record(0x000A, {});
    return s.Bytes;
}

// Records of a Pocket Excel stream: a one-byte id, the fixed part, then what follows it.
struct TPxlBuilder {
    int Version; // 1 or 2
    TBytes Bytes;
    TPxlBuilder &Record(int id, const TBytes &fixed, const TBytes &tail = {}) {
        Bytes.push_back(static_cast<std::uint8_t>(id));
        B::Append(Bytes, fixed);
        B::Append(Bytes, tail);
        return *this;
    }
    TBytes Chars(const std::u16string &text) const {
        TBytes b;
        for (char16_t c : text)
            if (Version == 2)
                B::Word(b, c);
            else
                b.push_back(static_cast<std::uint8_t>(c));
        return b;
    }
    // Row 16 bits, column 8 bits, XF 16 bits.
    static TBytes Cell(int row, int col, int xf) {
        TBytes b = B::Words({row});
        b.push_back(static_cast<std::uint8_t>(col));
        B::Word(b, xf);
        return b;
    }
};

inline TBytes Xf(int version, int format, int border, int fill) {
    TBytes xf(22);
    const std::size_t a = version == 1 ? 2 : 0;
    xf[a + 2] = static_cast<std::uint8_t>(format);
    xf[a + 3] = static_cast<std::uint8_t>(format >> 8);
    xf[a + 10] = 0x20; // vertical alignment bottom
    xf[a + 11] = static_cast<std::uint8_t>(border);
    xf[14] = static_cast<std::uint8_t>(fill);
    if (version == 2)
        xf[16] = xf[17] = xf[18] = xf[19] = 0x02;
    return xf;
}

// A workbook of one sheet "Data": A1 2.5 in the format "0.00", B1 a text, C1 TRUE, D1 =A1*2,
// row 1 of 20 pixels (300 twips), column B of 70 pixels (2560 units), and the name "Seven".
inline TBytes PocketBook(int version, const std::u16string &text, const std::u16string &name) {
    TPxlBuilder p{version, {}};
    const int bofVersion = version == 1 ? 9 : 0x010F;
    p.Record(9, B::Words({bofVersion, 5}));
    TBytes font = B::Words({200, 0});
    B::Append(font, {0x80, 0});
    B::Append(font, B::Words({400, 0}));
    B::Append(font, {0, 0, 0, 0, 5});
    p.Record(49, font, p.Chars(u"Arial"));
    for (const std::u16string f : {u"0.00", u"0%", u"yyyy"})
        p.Record(30, {static_cast<std::uint8_t>(f.size())}, p.Chars(f));
    p.Record(224, Xf(version, 0, 0, 0xFF));
    p.Record(224, Xf(version, 233, 0x0F, 0x00));
    p.Record(133, {0, 4}, p.Chars(u"Data"));
    p.Record(61, B::Words({0, 0}));
    TBytes head = version == 2 ? TBytes{0, 0} : TBytes{};
    head.push_back(static_cast<std::uint8_t>(name.size()));
    B::Append(head, B::Words({3, 0xFFFF}));
    TBytes tail = p.Chars(name);
    B::Append(tail, {0x1E, 7, 0});
    p.Record(24, head, tail);
    p.Record(10, {});

    p.Record(9, B::Words({bofVersion, 0x10}));
    TBytes row = B::Words({0, version == 1 ? 20 : 300});
    B::Append(row, {0, 0, 0, 0});
    p.Record(8, row);
    TBytes number = TPxlBuilder::Cell(0, 0, 1);
    B::Double(number, 2.5);
    p.Record(3, number);
    TBytes label = TPxlBuilder::Cell(0, 1, 0);
    B::Word(label, static_cast<int>(text.size()));
    p.Record(4, label, p.Chars(text));
    TBytes boolean = TPxlBuilder::Cell(0, 2, 0);
    B::Append(boolean, {1, 0});
    p.Record(5, boolean);
    TBytes formula = TPxlBuilder::Cell(0, 3, 0);
    B::Double(formula, 5);
    formula.push_back(0);
    B::Word(formula, 8);
    p.Record(6, formula, {0x44, 0x00, 0xC0, 0x00, 0x1E, 2, 0, 0x05});
    p.Record(125, version == 1 ? B::Words({1, 70, 0}) : TBytes{1, 0, 1, 0, 0x00, 0x0A, 0, 0, 0});
    p.Record(62, version == 1 ? TBytes{0, 0, 0} : TBytes{0, 0, 0, 0x08, 0});
    p.Record(10, {});
    return p.Bytes;
}

} // namespace oldstreams
} // namespace sheet
