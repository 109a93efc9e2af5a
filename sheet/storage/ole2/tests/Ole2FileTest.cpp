// The compound file on small files built in the test: stream selection, reads through the FAT and
// the mini stream, template-copy writing, deletion, storage extraction, and damaged files.
#include <gtest/gtest.h>

#include <random>

#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/CfbBuilder.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;
using cfbtest::Bytes;

namespace {

// Runs TOle2File against containers that are built in memory, so no test needs a file on disk. The
// four streams lie on both sides of the 4096-byte cutoff: 5000 and 4096 bytes go to regular
// sectors, 4095 and 100 to the mini stream. Differing seeds make a mixed-up stream visible.
// Writing tests put the TOle2File in an inner scope, because the output is complete only after it
// is destroyed, and then open the result with a second one.
const Bytes Big = cfbtest::Pattern(5000, 3);
const Bytes Exact = cfbtest::Pattern(4096, 5);
const Bytes Small = cfbtest::Pattern(4095, 9);
const Bytes Tiny = cfbtest::Pattern(100, 11);

// Root: Workbook (5000), Exact (4096), Small (4095), Macros/{Module (100), Data (5000)}
cfbtest::Built Sample() {
    // Parent 3 is the list index of Macros. The result has 41 sectors: the FAT in 0, the directory
    // in 1 and 2, the mini FAT in 3, the mini stream in 4 to 12, Workbook in 13 to 22, Exact in 23
    // to 30 and Data in 31 to 40.
    return cfbtest::Build({{u"Workbook", 2, -1, Big},
                           {u"Exact", 2, -1, Exact},
                           {u"Small", 2, -1, Small},
                           {u"Macros", 1, -1, {}},
                           {u"Module", 2, 3, Tiny},
                           {u"Data", 2, 3, Big}});
}

// The stream has to be selected before its size is asked for, as StreamSize refers to the current
// selection.
Bytes ReadStream(TOle2File &file, std::u16string_view name) {
    file.FindStream(name);
    Bytes out(static_cast<std::size_t>(file.StreamSize()));
    file.ReadFromStream(out.data(), static_cast<std::int64_t>(out.size()));
    return out;
}

// Returns -1 when nothing is thrown. Exceptions of other types pass through and fail the calling
// test.
int AdapterCode(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

} // namespace

TEST(Ole2File, ReadsStreamsThroughFatAndMiniStream) {
    TMemoryStream input(Sample().File);
    TOle2File file(input);
    EXPECT_EQ(ReadStream(file, u"Workbook"), Big);
    EXPECT_EQ(ReadStream(file, u"Exact"), Exact); // exactly the cutoff: regular sectors
    EXPECT_EQ(ReadStream(file, u"Small"), Small); // one byte less: the mini stream
    EXPECT_EQ(ReadStream(file, u"Module"), Tiny);
    // A path starts with a zero character and has one between its parts. The first comes from the
    // count constructor, because a literal beginning with zero would be taken as an empty string.
    std::u16string path = std::u16string(1, u'\0') + u"Root Entry" + u'\0' + u"Macros" + u'\0' + u"Data";
    EXPECT_EQ(ReadStream(file, path), Big);
}

TEST(Ole2File, SelectionIgnoresCaseAndPathsFindTheSameEntry) {
    TMemoryStream input(Sample().File);
    TOle2File file(input);
    EXPECT_EQ(ReadStream(file, u"WORKBOOK"), Big);
    std::u16string path = std::u16string(1, u'\0') + u"Root Entry" + u'\0' + u"workbook";
    EXPECT_EQ(ReadStream(file, path), Big);
    // With true as second argument a missing name is reported by the return value; FindStream
    // raises code 7 for the same name.
    EXPECT_FALSE(file.SelectStream(u"Missing", true));
    EXPECT_EQ(AdapterCode([&] { file.FindStream(u"Missing"); }), 7);
}

// The list holds streams only: Macros shows up as part of its children's paths but has no line of
// its own.
TEST(Ole2File, StreamNamesArePathsInPreOrder) {
    TMemoryStream input(Sample().File);
    TOle2File file(input);
    auto z = std::u16string(1, u'\0');
    // Siblings are chained by right links (Exact, Small, Macros, Workbook): a storage's right
    // subtree comes before its children.
    std::vector<std::u16string> expected = {z + u"Root Entry" + z + u"Exact", z + u"Root Entry" + z + u"Small",
                                            z + u"Root Entry" + z + u"Workbook",
                                            z + u"Root Entry" + z + u"Macros" + z + u"Data",
                                            z + u"Root Entry" + z + u"Macros" + z + u"Module"};
    EXPECT_EQ(file.StreamNames(), expected);
}

// One stream is walked through in order, and each step depends on the position the one before left
// behind.
TEST(Ole2File, PositioningAndEndOfStream) {
    TMemoryStream input(Sample().File);
    TOle2File file(input);
    file.ReadFromStream(nullptr, 10); // nothing selected: nothing happens
    file.FindStream(u"Workbook");
    file.ReadFromStream(nullptr, 0);
    // A null target moves the position without copying, so the next four bytes are those from 1000
    // on.
    file.ReadFromStream(nullptr, 1000); // skips
    std::uint8_t b[4];
    file.ReadFromStream(b, 4);
    EXPECT_EQ(Bytes(b, b + 4), Bytes(Big.begin() + 1000, Big.begin() + 1004));
    file.SkipTo(4990);
    // SkipTo goes forward only: the position is 4990, so 10 is refused with code 4. SeekTo below
    // does go back.
    EXPECT_EQ(AdapterCode([&] { file.SkipTo(10); }), 4);
    file.SeekTo(4999);
    EXPECT_FALSE(file.EndReachedAfter(0));
    file.ReadFromStream(b, 1);
    EXPECT_TRUE(file.EndReachedAfter(0));
    // The position is 5000, the very end, so all 3 requested bytes are missing and the message
    // names that count.
    try {
        file.ReadFromStream(b, 3);
        FAIL();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 13);
        EXPECT_EQ(e.Message(), u"End of stream reached with 3 bytes left to read");
    }
    EXPECT_EQ(AdapterCode([&] { file.SeekTo(5001); }), 12);
    EXPECT_EQ(AdapterCode([&] { file.SeekTo(-1); }), 12);
    file.SeekTo(5000); // the end itself is a position
    EXPECT_TRUE(file.EndReachedAfter(0));
    file.SeekTo(0);
    EXPECT_FALSE(file.EndReachedAfter(4999));
    EXPECT_TRUE(file.EndReachedAfter(5000)); // reading these would reach the end
}

TEST(Ole2File, PatchesTheFileInPlace) {
    TMemoryStream input(Sample().File);
    {
        // The inner scope destroys the file before the bytes are read again, so a patched sector
        // still waiting in its buffer is written back first.
        TOle2File file(input);
        file.FindStream(u"Workbook");
        file.SeekTo(600);
        file.ReadFromStream(nullptr, 0);
        std::uint8_t b;
        // Reads a byte at the place to be patched, since patches apply to the sector last read.
        // Offset 600 lies in the stream's second sector, at byte 88.
        file.ReadFromStream(&b, 1);
        // The read moved the position to 601, so it has to be set back for the patch to start at
        // 600.
        file.SeekTo(600);
        file.PatchAtPosition({0xAA, 0xBB});
    }
    input.Seek(0, 0);
    TOle2File again(input);
    Bytes expected = Big;
    expected[600] = 0xAA;
    expected[601] = 0xBB;
    EXPECT_EQ(ReadStream(again, u"Workbook"), expected);
}

TEST(Ole2File, ReplacingAStreamKeepsTheOthersAndPadsSmallStreams) {
    TMemoryStream input(Sample().File);
    TMemoryStream output;
    {
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        // Once writing is prepared, selecting a stream to read is refused with code 12.
        EXPECT_EQ(AdapterCode([&] { file.FindStream(u"Small"); }), 12);
        file.WriteRecordHeader(0x0809, 6);
        file.WriteUInt16(0x0600);
        file.WriteUInt32(0x12345678);
        // Four bytes of record header, two and four of data.
        EXPECT_EQ(file.CurrentPosition(), 10);
    }
    output.Seek(0, 0);
    TOle2File result(output);
    Bytes wb = ReadStream(result, u"Workbook");
    ASSERT_EQ(wb.size(), 4096u); // zero padded to a regular stream
    // Numbers are stored low byte first, with the record's id 0x0809 before its length 6.
    EXPECT_EQ(Bytes(wb.begin(), wb.begin() + 10), (Bytes{0x09, 0x08, 6, 0, 0, 6, 0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(ReadStream(result, u"Small"), Small);
    EXPECT_EQ(ReadStream(result, u"Exact"), Exact);
    EXPECT_EQ(ReadStream(result, u"Module"), Tiny);
}

TEST(Ole2File, TheFatDescribesItsOwnSectorsWhenTheyCrossASectorBoundary) {
    // Replaces Workbook by a stream of the given sectors; gives the file and its sector count.
    auto replaced = [](std::int64_t sectors, Bytes &stream) {
        TMemoryStream input(Sample().File);
        TMemoryStream output;
        // Whole sectors need no padding, so the sector count of the result can be predicted
        // exactly.
        stream = cfbtest::Pattern(static_cast<std::size_t>(sectors * 512), 7);
        {
            TOle2File file(input);
            file.PrepareForWrite(output, u"Workbook", {});
            file.WriteMemory(stream.data(), static_cast<int>(stream.size()));
        }
        // Taken after the inner scope, when the destroyed file has completed the output.
        return output.Data();
    };
    Bytes stream;
    const Bytes first = replaced(8, stream);
    // Everything but the new stream and the one FAT sector: the sectors copied from the template.
    const std::int64_t copied = static_cast<std::int64_t>(first.size()) / 512 - 1 - 8 - 1;
    // The subtraction above assumes a single FAT sector, which this confirms from the header.
    ASSERT_EQ(ReadUInt32LE(first, 44), 1u);
    // Leaves at least 8 sectors, or 4096 bytes, for the new stream in the loop, so it stays at the
    // cutoff or above and uses regular sectors.
    ASSERT_LE(copied + 8, 127);
    // 127 described sectors and their FAT sector fill one FAT sector; one more needs a second.
    for (std::int64_t described : {127, 128}) {
        // The new stream makes up the difference, so exactly the wanted number of sectors besides
        // the FAT results. 127 gives 128 sectors in all with one FAT sector; 128 gives 130 with
        // two.
        const Bytes file = replaced(described - copied, stream);
        const std::int64_t sectors = static_cast<std::int64_t>(file.size()) / 512 - 1;
        const std::uint32_t fatSectors = ReadUInt32LE(file, 44);
        EXPECT_EQ(fatSectors, described == 127 ? 1u : 2u) << described;
        EXPECT_EQ(sectors, described + fatSectors) << described;
        // Few FAT sectors fit the header's own list, so no DIFAT sector may be counted.
        EXPECT_EQ(ReadUInt32LE(file, 72), 0u) << described;
        TMemoryStream back(file);
        TOle2File result(back);
        EXPECT_EQ(ReadStream(result, u"Workbook"), stream) << described;
        EXPECT_EQ(ReadStream(result, u"Data"), Big) << described;
    }
}

TEST(Ole2File, WriteGuardsAndOperationsOutOfTurn) {
    TMemoryStream input(Sample().File);
    TMemoryStream output; // outlives the file, which finishes writing into it when it goes
    TOle2File file(input);
    file.FindStream(u"Workbook");
    // Writing before PrepareForWrite is refused.
    EXPECT_EQ(AdapterCode([&] { file.WriteUInt16(1); }), 12);
    EXPECT_EQ(AdapterCode([&] { file.PrepareForWrite(output, u"Module", {}); }), 12); // not at the root
    // Succeeds although the call before it failed, so a refused target must leave the file ready
    // for another try. The second call after it is refused.
    file.PrepareForWrite(output, u"Workbook", {});
    EXPECT_EQ(AdapterCode([&] { file.PrepareForWrite(output, u"Workbook", {}); }), 12);
    // Rows end at 65535 and columns at 255 in this format, so these are the first values out of
    // range; each has its own code.
    EXPECT_EQ(AdapterCode([&] { file.WriteRow(65536); }), 49);
    EXPECT_EQ(AdapterCode([&] { file.WriteCol(256); }), 50);
}

// Macros stands between Small and Workbook in the sibling chain, so removing it must join its
// neighbours or Workbook would be lost with it.
TEST(Ole2File, DeletingAStorageRemovesItsChildTreeAndKeepsItsSiblings) {
    TMemoryStream input(Sample().File);
    TMemoryStream output;
    {
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {u"Macros"});
        file.WriteUInt32(7);
    }
    output.Seek(0, 0);
    TOle2File result(output);
    auto z = std::u16string(1, u'\0');
    std::vector<std::u16string> expected = {z + u"Root Entry" + z + u"Exact", z + u"Root Entry" + z + u"Small",
                                            z + u"Root Entry" + z + u"Workbook"};
    EXPECT_EQ(result.StreamNames(), expected);
    EXPECT_EQ(ReadStream(result, u"Small"), Small);
    // Looks for the child by its bare name, which shows that the entries below the deleted storage
    // are gone too.
    EXPECT_FALSE(result.SelectStream(u"Module", true));
}

TEST(Ole2File, ExtractsAStorageIntoAFileOfItsOwn) {
    TMemoryStream input(Sample().File);
    TMemoryStream output;
    TOle2File file(input);
    file.ExtractStorage(std::u16string(1, u'\0') + u"Root Entry" + u'\0' + u"Macros", output);
    output.Seek(0, 0);
    TOle2File extracted(output);
    auto z = std::u16string(1, u'\0');
    // The children of the extracted storage hang directly below the new root; the name Macros does
    // not appear.
    EXPECT_EQ(extracted.StreamNames(),
              (std::vector<std::u16string>{z + u"Root Entry" + z + u"Data", z + u"Root Entry" + z + u"Module"}));
    // One small and one large child show that both the mini stream and regular sectors are carried
    // over.
    EXPECT_EQ(ReadStream(extracted, u"Module"), Tiny);
    EXPECT_EQ(ReadStream(extracted, u"Data"), Big);

    // A path that does not exist raises nothing and leaves the target empty, whereas the path of a
    // stream throws.
    TMemoryStream nothing;
    file.ExtractStorage(std::u16string(1, u'\0') + u"Root Entry" + u'\0' + u"None", nothing);
    EXPECT_TRUE(nothing.Data().empty());
    EXPECT_THROW(file.ExtractStorage(std::u16string(1, u'\0') + u"Root Entry" + u'\0' + u"Small", nothing),
                 Exception);
}

TEST(Ole2File, ExtractingOnlyLargeStreamsWritesNoMiniFat) {
    // Store holds only a 5000-byte stream, so the extracted file has nothing for a mini stream.
    auto built = cfbtest::Build({{u"Workbook", 2, -1, Big}, {u"Store", 1, -1, {}}, {u"Data", 2, 1, Big}});
    TMemoryStream input(built.File);
    TMemoryStream output;
    TOle2File(input).ExtractStorage(std::u16string(1, u'\0') + u"Root Entry" + u'\0' + u"Store", output);
    const Bytes &bytes = output.Data();
    // Offsets 60 and 64 hold the first mini FAT sector and the count: an end mark and 0 when there
    // is none.
    EXPECT_EQ(ReadUInt32LE(bytes, 60), ENDOFCHAIN);
    EXPECT_EQ(ReadUInt32LE(bytes, 64), 0u);
    output.Seek(0, 0);
    TOle2File extracted(output);
    EXPECT_EQ(ReadStream(extracted, u"Data"), Big);
}

TEST(Ole2File, NotACompoundFile) {
    TMemoryStream text(Bytes{'h', 'e', 'l', 'l', 'o'});
    // The second argument lets the constructor accept foreign content; NotOle2 then reports it,
    // and the stream is back at its start for another reader.
    TOle2File tolerant(text, true);
    EXPECT_TRUE(tolerant.NotOle2());
    EXPECT_EQ(text.Position(), 0);
    try {
        TOle2File strict(text);
        // Reached only if the constructor wrongly accepts the text.
        FAIL();
    } catch (const EZoduVerXlsAdapterException &) {
        FAIL() << "a plain exception is expected";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"The file format is not xls 2 or up.");
    }
}

TEST(Ole2File, ADirectorySectorLinkedToItselfFailsBeyondTheFirstSector) {
    auto built = Sample(); // 7 entries: two directory sectors
    ASSERT_EQ(built.DirSectors.size(), 2u);
    // The FAT fills sector 0, so the entry for sector s lies at 512 + 4 * s. Here s is 1, and the
    // entry at 516 now points to itself instead of to sector 2.
    cfbtest::Put32(built.File, 512 + 4 * built.DirSectors[0], built.DirSectors[0]);
    TMemoryStream input(built.File);
    TOle2File file(input);
    EXPECT_EQ(ReadStream(file, u"Workbook"), Big); // entry 1, first sector
    // Data is directory entry 6, and the second directory sector holds entries 4 to 7. Opening the
    // file must still work, so the fault shows up only once that sector is needed.
    EXPECT_EQ(AdapterCode([&] { file.FindStream(u"Data"); }), 4);
}

TEST(Ole2File, OnlyFilesOf512ByteSectorsAndMiniSectorsOf64AreRead) {
    // Version 4 files (4096-byte sectors) and other mini sector sizes are refused as not readable.
    struct Case {
        int sectorShift, miniShift;
        int error; // 0: read
    } cases[] = {{9, 6, 0}, {12, 6, 7}, {8, 6, 7}, {10, 6, 7}, {9, 5, 7}, {9, 7, 7}};
    // A size is 1 shifted by the value: 9 and 6 give 512 and 64, the one pair that is read. The
    // others change one value at a time, for example 8 to 256-byte sectors or 7 to 128-byte mini
    // sectors.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.sectorShift) + "/" + std::to_string(c.miniShift));
        Bytes bytes = Sample().File;
        // The values fit one byte, and the high bytes at 31 and 33 are already zero.
        bytes[30] = static_cast<std::uint8_t>(c.sectorShift);
        bytes[32] = static_cast<std::uint8_t>(c.miniShift);
        TMemoryStream input(bytes);
        if (c.error == 0) {
            TOle2File file(input);
            EXPECT_EQ(ReadStream(file, u"Workbook"), Big);
        } else {
            // The constructor alone must raise the error; no stream is touched.
            EXPECT_EQ(AdapterCode([&] { TOle2File file(input); }), c.error);
        }
    }
}

TEST(Ole2File, DamagedFilesFailWithTheAdapterError) {
    struct Case {
        const char *What;
        std::function<void(Bytes &, const cfbtest::Built &)> Damage;
    };
    // Offsets below 512 lie in the header: 44, 64 and 72 are the counts of FAT, mini FAT and DIFAT
    // sectors, 56 the cutoff and 76 the first listed FAT sector. 512 + 4 * s is the FAT entry of
    // sector s, and 76 within the first directory sector is the root's child link, so 0 there
    // points back to the root. Cutting the file in half leaves 10752 of 21504 bytes, sectors 0 to
    // 19, and Workbook runs to 22.
    const std::vector<Case> cases = {
        {"FAT sector count beyond the file", [](Bytes &f, auto &) { cfbtest::Put32(f, 44, 0x7FFFFFFF); }},
        {"DIFAT count without a chain", [](Bytes &f, auto &) { cfbtest::Put32(f, 72, 1); }},
        {"FAT sector outside the file", [](Bytes &f, auto &) { cfbtest::Put32(f, 76, 100000); }},
        {"child links to itself",
         [](Bytes &f, auto &b) { cfbtest::Put32(f, 512 + b.DirSectors[0] * 512 + 76, 0); }},
        {"stream's first sector links to itself",
         [](Bytes &f, auto &b) { cfbtest::Put32(f, 512 + 4 * b.StreamStart[0], b.StreamStart[0]); }},
        {"stream links to the first sector no FAT sector can describe",
         [](Bytes &f, auto &b) { cfbtest::Put32(f, 512 + 4 * b.StreamStart[0], 128 + 125); }},
        {"stream chain leaves the file",
         [](Bytes &f, auto &b) { cfbtest::Put32(f, 512 + 4 * b.StreamStart[0], 90000); }},
        {"truncated", [](Bytes &f, auto &) { f.resize(f.size() / 2); }},
        {"mini FAT count beyond the file", [](Bytes &f, auto &) { cfbtest::Put32(f, 64, 0x10000000); }},
        {"mini stream cutoff not 4096", [](Bytes &f, auto &) { cfbtest::Put32(f, 56, 0x02FFFFFF); }},
    };
    for (const auto &c : cases) {
        auto built = Sample();
        // Only the copy is damaged, while built still supplies the sector numbers the damage is
        // aimed at.
        Bytes bytes = built.File;
        c.Damage(bytes, built);
        TMemoryStream input(bytes);
        try {
            TOle2File file(input);
            // Some damage passes unnoticed at opening, so all streams are read in full.
            for (const auto &name : file.StreamNames()) {
                file.FindStream(name);
                Bytes out(static_cast<std::size_t>(file.StreamSize()));
                file.ReadFromStream(out.data(), static_cast<std::int64_t>(out.size()));
            }
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.What << ": no error";
        } catch (const EZoduVerXlsAdapterException &e) {
            // The adapter's exception must carry code 4; a plain one is accepted as well if its
            // text says the file is invalid.
            EXPECT_EQ(e.ErrorCode(), 4) << c.What;
            EXPECT_NE(e.Message().find(u"Error reading Excel records. File invalid ("), std::u16string::npos) << c.What;
        } catch (const Exception &e) {
            EXPECT_NE(e.Message().find(u"File invalid"), std::u16string::npos) << c.What;
        }
    }
}

// There is nothing to compare: a round passes whether the damaged file is read or refused with an
// Exception. A crash or an exception of another type fails the test.
TEST(Ole2File, RandomDamageNeverReadsOutsideTheFile) {
    // The fixed seed yields the same 3000 damaged files on each run, so a failure can be repeated.
    std::mt19937 random(42);
    const Bytes good = Sample().File;
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = good;
        int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) {
            // Damage the tables and directory more often than the data.
            std::size_t at = random() % 4 ? random() % 2048 : random() % bytes.size();
            bytes[at] = static_cast<std::uint8_t>(random());
        }
        TMemoryStream input(bytes);
        try {
            TOle2File file(input);
            for (const auto &name : file.StreamNames()) {
                // In a damaged directory a listed name may not be found again; that is no failure,
                // so the stream is skipped.
                if (!file.SelectStream(name, true))
                    continue;
                // A damaged size field could ask for gigabytes, so the buffer and the read stop at
                // 1 MiB.
                std::int64_t size = std::min<std::int64_t>(file.StreamSize(), 1 << 20);
                Bytes out(static_cast<std::size_t>(size));
                file.ReadFromStream(out.data(), size);
            }
        } catch (const Exception &) {
        }
    }
}
