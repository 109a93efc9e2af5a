// SUPBOOK and EXTERNSHEET bodies from a file, cut into a record and a CONTINUE record: refused with
// a file-layer exception, or read into a reference table whose paths, sheet names and links can be
// asked for and whose written records are exactly its stored size and load back the same entries.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/References.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

// The remainder keeps the cut within 0..size: a 10-byte body with cut 25 gives 25 % 11 = 3, so 3
// bytes go into the record and 7 into the CONTINUE. A cut equal to the size leaves the record
// whole, with no CONTINUE.
template <class T> std::unique_ptr<T> Chain(int id, std::string_view body, std::size_t cut) {
    cut = body.empty() ? 0 : cut % (body.size() + 1);
    auto record = std::make_unique<T>(id, TBytes(body.begin(), body.begin() + cut));
    if (cut < body.size())
        record->AddContinue(std::make_unique<TContinueRecord>(0x003C, TBytes(body.begin() + cut, body.end())));
    return record;
}

void SupBook(std::string_view body, std::size_t cut) {
    TReferences refs;
    refs.AddSupBook(Chain<TSupBookRecord>(SupBookRecordId, body, cut));
    TSupBookRecord &book = *refs.SupBooks()[0];
    const TLocalSheets sheets{2, [](int) { return std::u16string(u"S"); }, 0, {}, {}};
    try {
        (void)book.BookFileName();
        (void)book.LinkTarget();
        (void)book.HasLink();
        // Starts one below the first index and ends one past the last, so out-of-range sheets are
        // asked for too; the cap of 64 bounds the work when the book claims a huge count.
        for (int i = -1; i <= book.SheetNameCount() && i < 64; ++i)
            (void)book.SheetName(i, sheets);
        if (!book.IsLocal() && !book.IsAddIn() && book.DataLength() >= 4) {
            const std::u16string path = u"C:\\dir\\new.xls";
            book.SetBookFileName(&path);
            (void)book.FindOrAddSheetName(u"Added");
        }
    } catch (const Exception &) {
        return;
    }
    refs.LocalSheetRef(3, 1);
    TBiffBytesStream out;
    refs.WriteRecords(out);
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == refs.StoredSize());
}

void ExternSheet(std::string_view body, std::size_t cut) {
    TReferences refs;
    try {
        refs.LoadExternSheet(*Chain<TxBaseRecord>(ExternSheetRecordId, body, cut));
    } catch (const Exception &) {
        return;
    }
    // Added after the load, so the output opens with the SUPBOOK that the walk below skips by its
    // fixed size.
    refs.AddSupBook(TSupBookRecord::CreateLocal(4));
    TBiffBytesStream out;
    refs.WriteRecords(out);
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == refs.StoredSize());
    if (refs.RefCount() == 0)
        return;
    // The first EXTERNSHEET follows the 8-byte SUPBOOK; CONTINUE records follow it.
    std::unique_ptr<TxBaseRecord> head;
    TxBaseRecord *last = nullptr;
    // Each record is a 2-byte id, a 2-byte little-endian length and the body: a length of 14 at
    // offset 8 puts the body at 12..25 and the next record at 26. Ids are not looked at; whatever
    // follows the first record is chained as a CONTINUE.
    for (std::size_t at = 8; at + 4 <= out.Bytes.size();) {
        const std::size_t size = ReadUInt16LE(out.Bytes, at + 2);
        TBytes part(out.Bytes.begin() + at + 4, out.Bytes.begin() + at + 4 + size);
        if (!head) {
            head = std::make_unique<TxBaseRecord>(ExternSheetRecordId, std::move(part));
            last = head.get();
        } else {
            // Hung on the tail, not on the head, so that a third part follows the second in
            // written order.
            last->AddContinue(std::make_unique<TContinueRecord>(0x003C, std::move(part)));
            last = last->Continue();
        }
        at += 4 + size;
    }
    TReferences again;
    again.LoadExternSheet(*head);
    // Equal counts come first, since the loop uses one index for both tables.
    FUZZ_CHECK(again.RefCount() == refs.RefCount());
    for (int i = 0; i < refs.RefCount(); ++i)
        FUZZ_CHECK(again.Ref(i).SupBook == refs.Ref(i).SupBook && again.Ref(i).FirstSheet == refs.Ref(i).FirstSheet &&
                   again.Ref(i).LastSheet == refs.Ref(i).LastSheet);
    // Runs last because it may change the entries just compared.
    try {
        refs.ShiftSheets(1, -1);
    } catch (const Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t kind = input.Byte();
    const std::size_t cut = input.Byte();
    const std::string_view body = input.Rest();
    if (kind % 2 == 0)
        SupBook(body, cut);
    else
        ExternSheet(body, cut);
    return 0;
}
