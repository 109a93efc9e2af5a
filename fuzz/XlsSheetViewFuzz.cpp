// The sheet settings records on record bodies from a file: WINDOW2, PLV, SCL, PANE, SELECTION,
// USERSVIEWBEGIN, SETUP, HEADER, HEADERFOOTER, AUTOFILTERINFO and the workbook's WINDOW1,
// WRITEACCESS and BOOKBOOL. Each reads or refuses with an exception of the file layers; what
// reads writes records whose measured size is what they write.
// Input: a selector byte, then the record body.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/GlobalsRecords.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/Window.h"

using namespace sheet;

namespace {

// Uses the input's first byte to pick one of twelve branches and hands the rest to a record or a
// sheet settings object as its raw body. Objects that hold several records write to a MemOle2
// stream, and its Size() is compared with their StoredSize(); a single record goes through
// Written(), whose result is compared with FullSize() or a fixed length. A library Exception at
// any step abandons the branch, and the input still counts as handled.
std::int64_t Written(TBaseRecord &record) {
    MemOle2 out;
    record.WriteBiff(out, nullptr, 0);
    return out.Size();
}

} // namespace

// The selector does two jobs: its value modulo 12 picks the branch, and some branches also read
// its top bit as a flag. Both 0 and 0x84 (132, which is 11 * 12) reach case 0, but only 0x84 marks
// a chart sheet. Adding or removing a case changes the modulus, and so the branch that stored
// inputs reach.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::string_view rest = input.Rest();
    const TBytes body(reinterpret_cast<const std::uint8_t *>(rest.data()),
                      reinterpret_cast<const std::uint8_t *>(rest.data()) + rest.size());
    try {
        switch (selector % 12) {
        case 0: {
            TWindow window;
            window.Window2 = std::make_unique<TWindow2Record>(Window2RecordId, body);
            window.Window2->IsChartSheet = selector & 0x80;
            (void)window.Window2->HeaderColor();
            // Feeding the getter's result back requires the setter to accept any zoom that a
            // parsed body can yield.
            window.Window2->SetNormalZoom(window.Window2->NormalZoom());
            MemOle2 out;
            window.WriteRecords(out, nullptr, false);
            // StoredSize() has to get the same flag as WriteRecords() above, or the two lengths
            // describe different sets of records.
            FUZZ_CHECK(out.Size() == window.StoredSize(false));
            break;
        }
        case 1: {
            TPlvRecord plv(PlvRecordId, body);
            plv.SetZoom(plv.Zoom());
            FUZZ_CHECK(Written(plv) == plv.FullSize());
            break;
        }
        case 2: {
            TSCLRecord scl(SclRecordId, body);
            const int zoom = scl.Zoom();
            FUZZ_CHECK(zoom >= 0);
            break;
        }
        case 3: {
            TWindow window;
            // The body here is a PANE, not a WINDOW2, so a window record must be made before
            // SetFrozen() dereferences it.
            window.EnsureWindow2(0);
            window.Window2->SetFrozen(selector & 0x80);
            window.Pane = std::make_unique<TPaneRecord>(PaneRecordId, body);
            window.Pane->FixActivePane();
            // After the fix, an active pane from 0 to 3 must be one that exists; a larger value is
            // let through as it stands.
            FUZZ_CHECK(window.Pane->ActivePane > 3 || window.Pane->PaneExists(window.Pane->ActivePane));
            window.Selection.SetPaneSelection(window.Pane->NaturalActivePane(), {TXlsCellRange::Create(0, 0, 0, 0)}, 0, 0, 0);
            MemOle2 out;
            window.WriteRecords(out, nullptr, true);
            FUZZ_CHECK(out.Size() == window.StoredSize(true));
            break;
        }
        case 4: {
            TWindow window;
            window.EnsureWindow2(0);
            window.Selection.LoadSelectionRecord(std::make_unique<TBiff8SelectionRecord>(SelectionRecordId, body));
            // The same body is loaded twice on purpose of coverage: the second record meets a
            // selection that already holds its equal, and the size must still match what is
            // written.
            window.Selection.LoadSelectionRecord(std::make_unique<TBiff8SelectionRecord>(SelectionRecordId, body));
            MemOle2 out;
            window.WriteRecords(out, nullptr, true);
            FUZZ_CHECK(out.Size() == window.StoredSize(true));
            break;
        }
        case 5: {
            TCustomView view(std::make_unique<TUserSViewBeginRecord>(UserSViewBeginRecordId, body));
            MemOle2 out;
            view.WriteRecords(out, nullptr);
            FUZZ_CHECK(out.Size() == view.StoredSize());
            break;
        }
        case 6: {
            TPageSetup setup;
            setup.Setup = std::make_unique<TSetupRecord>(SetupRecordId, body);
            setup.Setup->PrintOptions(selector & 0x80);
            setup.Setup->SetScale(setup.Setup->Scale());
            MemOle2 out;
            setup.WriteRecords(out, nullptr, {});
            FUZZ_CHECK(out.Size() == setup.StoredSize());
            break;
        }
        case 7: {
            TPageSetup setup;
            setup.HeaderAndFooter.DefaultHeader = ReadHeaderOrFooterText(body, u"HEADER");
            MemOle2 out;
            setup.WriteRecords(out, nullptr, {});
            FUZZ_CHECK(out.Size() == setup.StoredSize());
            break;
        }
        case 8: {
            TPageSetup setup;
            setup.ReadHeaderFooter(body);
            TViewGuid guid{};
            HeaderFooterViewGuid(body, guid);
            MemOle2 out;
            // The guid is passed to the write but not to StoredSize(), so the check holds only if
            // the guid's value leaves the length unchanged.
            setup.WriteRecords(out, nullptr, guid);
            FUZZ_CHECK(out.Size() == setup.StoredSize());
            break;
        }
        case 9: {
            TAutoFilter filter;
            filter.ReadInfo(body);
            std::array<std::uint8_t, 16> guid{};
            AutoFilter12ViewGuid(body, guid);
            MemOle2 out;
            filter.WriteRecords(out, nullptr);
            FUZZ_CHECK(out.Size() == filter.StoredSize());
            break;
        }
        case 10: {
            TWindow1Record window(Window1RecordId, body);
            (void)window.Width();
            FUZZ_CHECK(Written(window) == window.FullSize());
            break;
        }
        default: {
            TWriteAccessRecord access(WriteAccessRecordId, body);
            access.SetUserName(access.UserName());
            // The expected size is a constant, so a user name of any length must still give a
            // record of 116 bytes.
            FUZZ_CHECK(Written(access) == 116);
            // Reached only when the same body has already passed as a WRITEACCESS record.
            TBookBoolRecord book(BookBoolRecordId, body);
            book.SetUpdateLinks(book.UpdateLinks());
            break;
        }
        }
    } catch (const Exception &) {
    }
    return 0;
}
