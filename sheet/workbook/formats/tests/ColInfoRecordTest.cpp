// COLINFO records read from files, their XF translated through the load's XF map.
#include <gtest/gtest.h>

#include "sheet/workbook/formats/ColInfoRecord.h"
#include "sheet/workbook/formats/XFRecordList.h"
#include "sheet/workbook/records/tests/AdapterCode.h"

using namespace sheet;

// File positions 1 and 3 become cell XFs 0 and 1, which is why position 3 is expected as 1.
// Position 2 is a style and 9 lies past the table, so both give 0; without a map the file's number
// is kept.
TEST(ColInfoRecord, FieldsAndTheCellXFOfTheFilePosition) {
    TXFRecordList styles, cells;
    TBiff8XFMap map(styles, cells);
    for (bool style : {true, false, true, false}) { // file positions 0..3
        auto xf = std::make_unique<TXFRecord>();
        xf->IsStyle = style;
        map.AddLoadedXF(std::move(xf));
    }
    struct Case {
        int FilePosition;
        bool WithMap;
        int CellXF;
    } cases[] = {
        {3, true, 1}, {1, true, 0}, {2, true, 0}, // a style XF is no cell format
        {9, true, 0}, {3, false, 3},
    };
    for (const Case &c : cases) {
        // Little-endian words: columns 2 and 5, width 0x1200, the XF position, options 6 and a
        // last word of zero. These 12 bytes and the 4-byte header make the size of 16.
        const TBytes body{2, 0, 5, 0, 0x00, 0x12, static_cast<std::uint8_t>(c.FilePosition), 0, 0x06, 0, 0, 0};
        TColInfoRecord record(TColInfoRecord::Id, body, c.WithMap ? &map : nullptr);
        EXPECT_EQ(std::tuple(record.FirstColumn(), record.LastColumn(), record.Width(), record.Options()),
                  std::tuple(2, 5, 0x1200, 6));
        EXPECT_EQ(record.ColumnXF(), c.CellXF) << c.FilePosition;
        EXPECT_EQ(record.FullSize(), 16);
    }
    std::u16string message;
    // One byte short of the body.
    EXPECT_EQ(AdapterCode([] { TColInfoRecord(TColInfoRecord::Id, TBytes(11), nullptr); }, &message), 4);
    EXPECT_NE(message.find(u"COLINFO"), std::u16string::npos);
}
