// The events of a virtual load reach the handlers of a workbook file object, and the handler's
// choices come back.
#include <gtest/gtest.h>

#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/workbook/virtual/VirtualReadEvents.h"

namespace sheet {
namespace {

// The start handler's choice returns through the name passed by reference, the cell handler's
// through the argument object itself. Both handlers start from the presets, as the check for "One"
// before the change to "Two" shows.
TEST(VirtualReadEvents, TheFileObjectsHandlersAnswer) {
    TMemoryWorkbook file;
    std::vector<std::u16string> seen;
    file.VirtualCellStartReadingHandler = [&](TExcelFile &, TVirtualCellStartReadingEventArgs &args) {
        seen = args.SheetNames;
        EXPECT_EQ(args.NextSheet, u"One");
        args.NextSheet = u"Two";
    };
    int cells = 0;
    file.VirtualCellReadHandler = [&](TExcelFile &, TVirtualCellReadEventArgs &args) {
        ++cells;
        EXPECT_EQ(args.Cell.Row, 3);
        args.LeaveSheet = true;
    };
    TExcelFileReadEvents events(file);
    std::u16string first = u"One";
    events.RaiseStartReading({u"One", u"Two"}, first);
    EXPECT_EQ(first, u"Two");
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"One", u"Two"}));
    // Only the row is filled in, since it is all the handler checks. LeaveSheet starts as false,
    // so finding it true afterwards proves that the handler's change came back.
    TVirtualCellReadEventArgs args;
    args.Cell.Row = 3;
    events.RaiseCellRead(args);
    EXPECT_EQ(cells, 1);
    EXPECT_TRUE(args.LeaveSheet);
}

// Handlers are optional: without one, both calls return with the preset name and the stop flag
// untouched.
TEST(VirtualReadEvents, NoHandlerLeavesTheChoicesAsPreset) {
    TMemoryWorkbook file;
    TExcelFileReadEvents events(file);
    std::u16string first = u"One";
    events.RaiseStartReading({u"One"}, first);
    EXPECT_EQ(first, u"One");
    TVirtualCellReadEventArgs args;
    args.NextSheet = u"One";
    events.RaiseCellRead(args);
    EXPECT_EQ(args.NextSheet, u"One");
    EXPECT_FALSE(args.LeaveSheet);
}

} // namespace
} // namespace sheet
