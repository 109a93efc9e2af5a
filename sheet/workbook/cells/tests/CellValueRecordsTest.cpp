// The label and rich-label records.
#include <gtest/gtest.h>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/cells/CellValueRecords.h"
#include "sheet/workbook/cells/tests/RecordBytes.h"
#include "sheet/workbook/cells/tests/XlsxCellText.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/tests/AdapterCode.h"

using namespace sheet;

TEST(LabelRecords, KeepTheirBodiesAndReadTheirText) {
    // Little-endian 16-bit fields come first: row 0, column 1, format 16 and a length of 3, then a
    // zero flag byte for 8-bit characters. These 12 bytes plus a 4-byte record header give the
    // full size of 16.
    TBytes label = Body({0, 0, 1, 0, 16, 0, 3, 0, 0, 'a', 'b', 'c'});
    TLabelRecord record(label);
    EXPECT_EQ(record.Text(), u"abc");
    EXPECT_EQ(record.FullSize(), 16);
    EXPECT_EQ(record.NumericValue().Value, 1.0);
    auto copy = record.ShallowCopy();
    EXPECT_EQ(&static_cast<TLabelRecord &>(*copy).Data(), &record.Data()) << "copies share the bytes";
    MemOle2 out;
    record.WriteBiff(out, nullptr, 0);
    // The output starts at the length field because WriteBiff leaves out row, column and format,
    // the first six body bytes.
    EXPECT_EQ(SpacedHex(out.GetBytes()), "03 00 00 61 62 63");
    EXPECT_EQ(XlsxCellText(record, false, false), "<c t=\"inlineStr\"><is><t>abc</t></is></c>");
    // An empty string reads as 0.0, where the text abc above gave 1.0.
    EXPECT_EQ(TLabelRecord(Body({0, 0, 0, 0, 0, 0, 0, 0, 0})).NumericValue().Value, 0.0);

    // Flag byte 1 means two bytes a character, so 42 30 reads as U+3042. The PutU16 calls then
    // append a run count of 1 and one run, the pair 1 and 5.
    TBytes rich = Body({0, 0, 1, 0, 16, 0, 2, 0, 1, 0x42, 0x30, 'x', 0});
    PutU16(rich, 1);
    PutU16(rich, 1);
    PutU16(rich, 5);
    TRStringRecord rs(rich);
    EXPECT_EQ(rs.Text(), u"\u3042x");
    EXPECT_EQ(rs.RecordId(), 0x00D6);
    EXPECT_EQ(rs.FullSize(), static_cast<std::int64_t>(rich.size()) + 4);
}

TEST(LabelRecords, RefuseBodiesTheirStringsOrRunsDoNotFit) {
    struct Case {
        const char *what;
        TBytes body;
        bool rich;
    };
    // The run count says 2 but the four bytes after it hold just one run.
    TBytes runsShort = Body({0, 0, 1, 0, 16, 0, 1, 0, 0, 'a', 2, 0, 1, 0, 5, 0});
    const Case cases[] = {
        {"no string at all", Body({0, 0, 1, 0, 16, 0}), false},
        {"shorter than its header", Body({0, 0, 1}), false},
        {"characters cut", Body({0, 0, 1, 0, 16, 0, 5, 0, 0, 'a', 'b'}), false},
        {"wide characters cut", Body({0, 0, 1, 0, 16, 0, 2, 0, 1, 'a', 0, 'b'}), false},
        {"no run count", Body({0, 0, 1, 0, 16, 0, 1, 0, 0, 'a'}), true},
        {"runs cut", runsShort, true},
    };
    for (const Case &c : cases) {
        std::u16string message;
        EXPECT_EQ(AdapterCode(
                      [&] {
                          // The records are built as temporaries, since it is the constructor that
                          // must refuse the body.
                          if (c.rich)
                              TRStringRecord{c.body};
                          else
                              TLabelRecord{c.body};
                      },
                      &message),
                  4)
            << c.what;
        EXPECT_NE(message.find(c.rich ? u"RSTRING" : u"LABEL"), std::u16string::npos) << c.what;
    }
}
