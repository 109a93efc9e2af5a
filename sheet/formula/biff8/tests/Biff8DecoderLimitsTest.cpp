// Damaged and lying formula bytes: every count and length is checked against the bytes present,
// the error names what was short, and no read leaves the buffer (the address sanitizer build runs
// these too).
#include <gtest/gtest.h>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

struct TWhole {
    const char *Hex;
    int TokenPart; // -1: everything is token part
};

// Formulas of every token size and both parts: IF with jumps, CHOOSE, an array constant, a mem
// area with its ranges, names, 3-D references and strings.
const TWhole Formulas[] = {
    {"440000 00c0 1e0000 0d 19021100 250000020000c000c0 19100000 19080c00 1702006e6f 19080300 42030100", -1},
    {"1e0100 1904020006000d001400 1e0200 19080a00 1e0300 19080300 42036400", -1},
    {"6000000000000000 19100000 010100 01000000000000f03f 0201000061 040100000000000000 100700000000000000", 12},
    {"2600000000 0900 2500000100 00c001c0 0100 0000 0100 0000 0100", 16},
    {"2301000000 3a0100 0200 0300 3b0100 0000 0100 0000 0100 17020161006200 1f000000000000f83f 03 03 03", -1},
};

int FullLength(const TWhole &f, const TBytes &bytes) {
    return f.TokenPart < 0 ? static_cast<int>(bytes.size()) : f.TokenPart;
}

void ExpectAdapterError(TMemoryWorkbook &book, const TBytes &bytes, int tokenPart, int code,
                        const std::string &saying = "") {
    try {
        Decode(book, bytes, tokenPart);
        ADD_FAILURE() << "no error for " << Hex(bytes);
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), code) << Hex(bytes) << ": " << Utf8(e.Message());
        EXPECT_NE(Utf8(e.Message()).find(saying), std::string::npos) << Utf8(e.Message());
    }
}

} // namespace

TEST(Biff8DecoderLimits, WholeFormulasDecode) {
    TMemoryWorkbook book(2);
    book.AddNamedFormula(u"Total", 0, u"=Sheet1!$A$1:$A$3");
    for (const TWhole &f : Formulas) {
        TBytes bytes = FromHex(f.Hex);
        EXPECT_NO_THROW(Decode(book, bytes, FullLength(f, bytes))) << f.Hex;
    }
}

TEST(Biff8DecoderLimits, EveryCutOfTheBytesFailsCleanly) {
    TMemoryWorkbook book(2);
    book.AddNamedFormula(u"Total", 0, u"=Sheet1!$A$1:$A$3");
    for (const TWhole &f : Formulas) {
        const TBytes whole = FromHex(f.Hex);
        const int part = FullLength(f, whole);
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            const TBytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            // The record announces the whole token part but holds less.
            if (static_cast<int>(cut) < part)
                ExpectAdapterError(book, bytes, part, 4, "Formula record");
            // The token part itself ends early: a token is cut, or what is left is a shorter formula.
            try {
                Decode(book, bytes, std::min(part, static_cast<int>(cut)));
            } catch (const EZoduVerException &) {
            }
        }
    }
}

TEST(Biff8DecoderLimits, LyingCountsAndOffsets) {
    TMemoryWorkbook book(1);
    struct TCase {
        const char *Hex;
        int TokenPart;
        int Code;
        const char *Saying;
    } cases[] = {
        // 256 x 65536 array values announced, none present: refused before anything is allocated.
        {"6000000000000000 ffffff", 8, 4, "Formula record"},
        {"2600000000 0000 ffff", 7, 4, "Formula record"},
        {"1904ffff 0000", -1, 4, "Formula record"},
        {"17c800616263", -1, 4, "Formula record"},
        {"19080100 1e0100 1e0100", -1, 4, "where no token starts"},
        {"19080a00", -1, 4, "where no token starts"},
        {"2900ff 1e0100", -1, 4, "where no token starts"},
        {"210400", -1, 4, "fixed-argument call of SUM"},
        {"6000000000000000 000000 030000000000000000", 8, 10, ""},
        {"1e0100 3000", -1, 8, "Token Id: 0x30"},
    };
    for (const TCase &c : cases) {
        TBytes bytes = FromHex(c.Hex);
        ExpectAdapterError(book, bytes, c.TokenPart, c.Code, c.Saying);
    }
    ExpectAdapterError(book, FromHex("1e0100"), 4, 4, "Formula record");
}

TEST(Biff8DecoderLimits, CallThroughANameWithoutItsOperandsRaises) {
    TMemoryWorkbook book(1);
    try {
        Decode(book, FromHex("1e0100 4205ff00"));
        ADD_FAILURE() << "no error";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 22);
    }
}
