// Escher records: reading split and damaged streams, cutting them into BIFF records, shape ids,
// anchors, copies and property values.
#include <gtest/gtest.h>

#include <functional>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/escher/EscherReader.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Builds Escher streams byte by byte, runs them through the reader and the writer, and checks the
// bytes, ids, anchors, copies and errors that come out. Atom and Container nest finished byte
// blocks, ReadAll feeds them to a reader in pieces of a chosen size, and WriteSplit plans the
// record cuts before it writes. Pieces and Joined undo the record framing, so the result can be
// compared with the stream that went in. The caches passed to ReadAll point at records owned by
// the returned roots, and either may be null.
void Put(TBytes &out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The 8-byte head of a record, low bytes first. The size counts the body without these 8 bytes.
TBytes Header(int pre, int id, std::uint32_t size) {
    TBytes h;
    Put(h, pre, 2);
    Put(h, id, 2);
    Put(h, size, 4);
    return h;
}

// The low 4 bits of pre are the version and the upper 12 the instance: 0x10 is instance 1, 0x62 is
// instance 6 with version 2.
TBytes Atom(int id, const TBytes &body, int pre = 0) {
    TBytes out = Header(pre, id, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Version 0xF marks a container. Its size includes the headers of its children: one atom with a
// 10-byte body makes a container size of 18.
TBytes Container(int id, const std::vector<TBytes> &children) {
    TBytes body;
    for (const TBytes &c : children)
        body.insert(body.end(), c.begin(), c.end());
    return Atom(id, body, 0xF);
}

// Gives 3, 10, 17, 24 and so on. As 7 is odd, the pattern repeats after 256 bytes and not sooner,
// so a lost or shifted byte shows up in a comparison.
TBytes Filled(std::size_t n) {
    TBytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
}

struct TBiffPiece {
    int Id;
    TBytes Body;
};

// Splits a written stream into its records without their headers. It expects whole records, as
// each size is taken at its word.
std::vector<TBiffPiece> Pieces(const TBytes &stream) {
    std::vector<TBiffPiece> out;
    for (std::size_t p = 0; p + 4 <= stream.size();) {
        const int id = ReadUInt16LE(stream, p), size = ReadUInt16LE(stream, p + 2);
        out.push_back({id, TBytes(stream.begin() + p + 4, stream.begin() + p + 4 + size)});
        p += 4 + size;
    }
    return out;
}

// The cuts fall wherever piece puts them, also inside headers. The offset passed along is the
// position in the whole stream, which error messages then name. Finish has to be called even after
// the last byte, because a header cut short can't be told from one still arriving until the input
// is declared over.
std::vector<TEscherRecordPtr> ReadAll(const TBytes &escher, TEscherDwgGroupCache *group, TEscherDwgCache *dwg,
                                      std::size_t piece = 8224) {
    TEscherReader reader(group, dwg);
    for (std::size_t at = 0; at < escher.size(); at += piece)
        reader.Feed(escher.data() + at, std::min(piece, escher.size() - at), static_cast<std::int64_t>(at));
    return reader.Finish();
}

// The plan has to be made from the same tree that is then written, since its cut positions are
// offsets into that output. With a prefix, each record begins with those bytes and has that much
// less room.
TBytes WriteSplit(TEscherRecord &root, int firstId, TBytes prefix = {}) {
    TBiffBytesStream out;
    TBreakList breaks = PlanEscherBreaks(root, nullptr, firstId, 0, prefix);
    root.WriteBiff(out, nullptr, breaks);
    return out.Bytes;
}

// With skip, that many bytes are dropped from the start of every piece, which removes a repeated
// prefix. No piece may be shorter than skip.
TBytes Joined(const std::vector<TBiffPiece> &pieces, std::size_t skip = 0) {
    TBytes out;
    for (const TBiffPiece &p : pieces)
        out.insert(out.end(), p.Body.begin() + static_cast<std::ptrdiff_t>(skip), p.Body.end());
    return out;
}

TEST(EscherWriting, LargeAtomSplitsIntoContinueRecordsWithTheHeaderCutAcrossTwo) {
    // Container header (8) + 8205-byte first atom leaves 3 bytes of the first record for the second
    // atom's header.
    const TBytes escher = Container(0xF000, {Atom(0xF00B, Filled(8224 - 16 - 3)), Atom(0xF00B, Filled(20000))});
    TEscherDwgGroupCache group;
    // Pieces of 1000 bytes on the way in share no cut with the 8224-byte records on the way out,
    // so the split seen below comes from the plan alone.
    auto roots = ReadAll(escher, &group, nullptr, 1000);
    ASSERT_EQ(roots.size(), 1u);
    const auto pieces = Pieces(WriteSplit(*roots[0], MsoDrawingGroupId));
    // The stream has 8 + 8213 + 20008 = 28229 bytes: three full bodies of 8224 and a last one of
    // 3557.
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].Id, MsoDrawingGroupId);
    for (std::size_t i = 1; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i].Id, ContinueId);
    EXPECT_EQ(pieces[0].Body.size(), 8224u);
    EXPECT_EQ(pieces[1].Body.size(), 8224u);
    EXPECT_EQ(pieces[2].Body.size(), 8224u);
    EXPECT_EQ(Joined(pieces), escher);
    // Checks the test data itself: the second atom's header really starts 3 bytes before the first
    // cut, at 8221, so 5 of its 8 bytes fall into the next record.
    EXPECT_EQ(ReadEscherHeader(escher.data() + 8224 - 3).Size, 20000u);
}

TEST(EscherWriting, HeaderFooterPicturesRepeatTheirRecordAndMarkContinuedPieces) {
    // Bytes 0 and 1 give 0x0866, low byte first, and byte 12 holds the flags that change on
    // continued pieces.
    TBytes prefix(13, 0);
    prefix[0] = 0x66;
    prefix[1] = 0x08;
    prefix[12] = 1; // a sheet's header/footer drawing
    const TBytes escher = Container(0xF002, {Atom(0xF00B, Filled(9000))});
    auto roots = ReadAll(escher, nullptr, nullptr);
    const auto pieces = Pieces(WriteSplit(*roots[0], HeaderFooterPictureId, prefix));
    // Each record has room for 8224 - 13 = 8211 drawing bytes. The drawing has 9016, so 805 of
    // them go to a second record.
    ASSERT_EQ(pieces.size(), 2u);
    for (const TBiffPiece &p : pieces)
        EXPECT_EQ(p.Id, HeaderFooterPictureId);
    EXPECT_EQ(pieces[0].Body.size(), 8224u);
    EXPECT_EQ(pieces[0].Body[12], 1);
    EXPECT_EQ(pieces[1].Body[12], 5); // drawing kind kept, continue flag added
    EXPECT_EQ(Joined(pieces, 13), escher);
}

TEST(EscherReading, SplitAnywhereReadsBackByteForByte) {
    const TBytes anchor = [] {
        TBytes b;
        for (std::uint32_t v : {10u, 20u, 0xFFFFFFF0u, 40u})
            Put(b, v, 4);
        return b;
    }();
    // A 16-byte head (highest id, cluster count plus one, shapes, drawings) and two clusters of 8
    // bytes, each a drawing id and a count of used ids. The field value 3 therefore means the two
    // clusters expected below.
    TBytes dgg;
    for (std::uint32_t v : {3074u, 3u, 4u, 2u, 1u, 3u, 2u, 1u})
        Put(dgg, v, 4);
    const TBytes escher =
        Container(0xF000, {Atom(EscherDggId, dgg), Container(0xF003, {Container(0xF004, {Atom(0xF00F, anchor)})}),
                           Container(0xF003, {}), Atom(0xF00B, Filled(77), 0x32)});
    // 7, 8 and 9 lie round the 8-byte header, 1 makes every byte arrive alone, and 8224 takes the
    // whole stream in one call.
    for (std::size_t piece : {1, 3, 7, 8, 9, 100, 8224}) {
        TEscherDwgGroupCache group;
        auto roots = ReadAll(escher, &group, nullptr, piece);
        ASSERT_EQ(roots.size(), 1u) << piece;
        ASSERT_NE(group.Dgg, nullptr);
        EXPECT_EQ(group.Dgg->ClusterCount(), 2);
        // The size of a record counts its own header, so the root's equals the whole stream.
        EXPECT_EQ(roots[0]->EscherSize(), static_cast<std::int64_t>(escher.size()));
        EXPECT_EQ(Joined(Pieces(WriteSplit(*roots[0], MsoDrawingGroupId))), escher) << piece;
        auto *shapes = static_cast<TEscherContainerRecord *>(
            static_cast<TEscherContainerRecord *>(static_cast<TEscherContainerRecord &>(*roots[0]).Children.ItemAt(1))->Children.ItemAt(0));
        // The casts above take the containers for granted. This one tests that the reader chose
        // the anchor class for id 0xF00F instead of keeping plain data.
        auto *a = dynamic_cast<TEscherChildAnchorRecord *>(shapes->Children.ItemAt(0));
        ASSERT_NE(a, nullptr);
        // The third value, 0xFFFFFFF0, is read as signed: coordinates may be negative.
        EXPECT_EQ(a->Right, -16);
    }
}

TEST(EscherReading, DamagedStreamsAreRefusedNamingRecordAndOffset) {
    TBytes shortDg = Atom(EscherDgId, Filled(6), 0x10);
    struct Case {
        const char *name;
        TBytes escher;
        const char16_t *expected;
    };
    // The numbers in the messages follow from the headers. The atom cut to 30 bytes has 22 after
    // its header. The container enlarged by 8 declares 20 bytes and its child fills 12, so 8 are
    // missing. The 20-byte drawing group is a 16-byte head and half a cluster.
    const Case cases[] = {
        {"child larger than its container",
         [] {
             TBytes c = Container(0xF000, {Atom(0xF00B, Filled(10))});
             // Byte 4 is the low byte of the size. Once the child's 8-byte header is taken from
             // the 12, 4 bytes are left for a body of 10.
             c[4] = 12; // container claims 12, its child needs 18
             return c;
         }(),
         u"Escher record 0xF00B at offset 8: declares 10 bytes, its container 0xF000 has 4 left"},
        {"atom cut short", [] { TBytes a = Atom(0xF00B, Filled(50)); a.resize(30); return a; }(),
         u"Escher record 0xF00B at offset 0: declares 50 bytes, the drawing ends after 22"},
        {"header cut short", TBytes{0x0F, 0, 0, 0xF0, 0}, u"the drawing ends inside a record header"},
        {"container ends early", [] { TBytes c = Container(0xF000, {Atom(0xF00B, Filled(4))}); c[4] += 8; return c; }(),
         u"Escher record 0xF000 at offset 0: container ends 8 bytes early"},
        {"anchor of the wrong size", Atom(0xF00F, Filled(12)), u"anchor of 12 bytes, not 16"},
        {"drawing record of 6 bytes", shortDg, u"Escher record 0xF008 at offset 0: drawing record of 6 bytes"},
        {"drawing group cut mid-cluster", Atom(EscherDggId, Filled(20)), u"not a 16-byte head and whole 8-byte"},
        {"picture record shorter than its fixed part", Atom(EscherBSEId, Filled(20), 0x62), u"shorter than 36"},
        {"not a drawing record", Atom(0x1234, Filled(2)), u"Escher record 0x1234 at offset 0: not a drawing"},
        {"containers nested without end",
         [] {
             TBytes c = Atom(0xF00B, {});
             // Wraps the atom in one container more than MaxEscherDepth allows.
             for (int i = 0; i < MaxEscherDepth + 1; ++i)
                 c = Container(0xF003, {c});
             return c;
         }(),
         u"nested deeper than 64"},
    };
    for (const Case &c : cases) {
        try {
            TEscherDwgGroupCache group;
            TEscherDwgCache dwg;
            // With 5 bytes at a time no header arrives whole, yet the offsets in the messages must
            // still count from the start of the drawing and not from the piece.
            ReadAll(c.escher, &group, &dwg, 5);
            ADD_FAILURE() << c.name;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4) << c.name;
            EXPECT_NE(e.Message().find(c.expected), std::u16string::npos) << c.name;
        }
    }
}

TEST(EscherReading, SecondBlipStoreDrawingGroupOrDrawingIsRefused) {
    // Each record is valid by itself (a 16-byte head without clusters, an 8-byte drawing record),
    // so it is the repetition that is refused. Each kind has its own error code, apart from the 4
    // of damaged data.
    const std::pair<TBytes, int> cases[] = {
        {Container(0xF000, {Container(EscherBStoreId, {}), Container(EscherBStoreId, {})}), 21},
        {Container(0xF000, {Atom(EscherDggId, Filled(16)), Atom(EscherDggId, Filled(16))}), 23},
        {Container(0xF002, {Atom(EscherDgId, Filled(8)), Atom(EscherDgId, Filled(8))}), 22},
    };
    for (const auto &[escher, code] : cases) {
        TEscherDwgGroupCache group;
        TEscherDwgCache dwg;
        try {
            ReadAll(escher, &group, &dwg);
            ADD_FAILURE() << code;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), code);
        }
    }
}

TEST(EscherIds, ClustersAndShapeIds) {
    TEscherDwgGroupCache group;
    auto dgg = TEscherDggRecord::CreateNew(&group, nullptr);
    // An empty group starts at 2, and its cluster field is 1 because the field is one more than
    // the number of clusters.
    EXPECT_EQ(dgg->MaxShapeId(), 2u);
    EXPECT_EQ(dgg->ClusterField(), 1u);
    // Clusters [dg 1, dg 0, dg 2].
    for (std::uint32_t dg : {1u, 0u, 2u}) {
        // The body and both sizes must grow together: the body holds the bytes, Size is what the
        // header declares and LoadedSize how much of it has arrived.
        dgg->Body.resize(dgg->Body.size() + 8, 0);
        dgg->Size += 8;
        dgg->LoadedSize += 8;
        const std::size_t at = dgg->Body.size() - 8;
        dgg->Body[at] = static_cast<std::uint8_t>(dg);
    }
    // Offset 12 of the head is the number of drawings: two clusters have an owner, the middle one
    // is free.
    dgg->Body[12] = 2;
    int drawing = 0, first = 0;
    // The new drawing gets the id after the highest one, 3, and takes over the free cluster 1
    // instead of adding one. Cluster i holds the ids from (i + 1) * 1024, hence the first id 2048.
    dgg->NewDrawing(drawing, first);
    EXPECT_EQ(drawing, 3);
    EXPECT_EQ(first, 2048);
    EXPECT_EQ(dgg->ClusterDrawing(1), 3u);
    EXPECT_EQ(dgg->DrawingsSaved(), 3u);
    EXPECT_EQ(dgg->ClusterCount(), 3);

    // A full cluster makes the drawing a new one.
    const std::size_t used = 20 + 8 * 1;
    dgg->Body[used] = 0x00;
    dgg->Body[used + 1] = 0x04; // 1024
    // The last id given, 3071, ends cluster 1. A cluster is appended at index 3, so ids go on at 4
    // * 1024 = 4096, and the highest id is stored as one past that.
    const int id = dgg->NewShapeId(3, 2048 + 1023);
    EXPECT_EQ(dgg->ClusterCount(), 4);
    EXPECT_EQ(id, 4 * 1024);
    EXPECT_EQ(dgg->ClusterDrawing(3), 3u);
    EXPECT_EQ(dgg->ClusterUsed(3), 1u);
    EXPECT_EQ(dgg->MaxShapeId(), static_cast<std::uint32_t>(id + 1));
    EXPECT_EQ(dgg->NewShapeId(3, id), id + 1);
    // Counts the two ids handed out by NewShapeId. Creating the drawing added none.
    EXPECT_EQ(dgg->ShapesSaved(), 2u);

    // A drawing's record follows its own cluster and gives it back when it goes.
    {
        // The inner block ends the life of the drawing record while the group is still there to be
        // checked. The cache comes first so that it outlives the record.
        TEscherDwgCache dwg;
        auto dg = TEscherDgRecord::CreateNew(3, &group, &dwg, nullptr, id + 1, 2);
        EXPECT_EQ(dg->NextShapeId(), id + 2);
        EXPECT_EQ(dg->ShapeCount(), 3);
        // Deleting a shape lowers the count of the drawing but gives no id back: cluster 3 still
        // shows 3 used ids below.
        dg->ShapeDeleted();
        EXPECT_EQ(dg->ShapeCount(), 2);
    }
    // Both clusters of drawing 3 lose their owner when the record is destroyed, and the number of
    // drawings drops from 3 to 2.
    EXPECT_EQ(dgg->ClusterDrawing(1), 0u);
    EXPECT_EQ(dgg->ClusterDrawing(3), 0u);
    EXPECT_EQ(dgg->DrawingsSaved(), 2u);
    EXPECT_EQ(dgg->ClusterUsed(3), 3u);
    dgg.reset();
    // The group record has cleared its own entry, so the cache is not left with a dangling
    // pointer.
    EXPECT_EQ(group.Dgg, nullptr);
}

TEST(EscherAnchors, RotationSwapsWidthAndHeightNearUprightAngles) {
    struct Case {
        double angle;
        bool swapped;
    };
    // The sides swap from 45 up to but not including 135, and from 225 up to but not including
    // 315. Other angles are first brought into one turn: -90 counts as 270, 450 as 90 and -720 as
    // 0.
    const Case cases[] = {{-90, true}, {90, true}, {44.9, false}, {45, true}, {135, false},
                          {225, true}, {314.9, true}, {315, false}, {450, true}, {-720, false}};
    for (const Case &c : cases) {
        auto a = TEscherChildAnchorRecord::NewChildAnchor(nullptr, nullptr, nullptr, c.angle, 100, 40, 10, 20);
        // The centre stays where it is. The box of 100 by 40 at (10, 20) has its centre at (60,
        // 40), so turned to 40 by 100 it runs from 40 to 80 and from -10 to 90.
        const std::array<std::int64_t, 4> expected =
            c.swapped ? std::array<std::int64_t, 4>{40, -10, 80, 90} : std::array<std::int64_t, 4>{10, 20, 110, 60};
        EXPECT_EQ((std::array<std::int64_t, 4>{a->Left, a->Top, a->Right, a->Bottom}), expected) << c.angle;
    }
    // The fields are 64 bits wide but the body has 32 for each. A left edge of 5000000000 is
    // written as the largest signed value and doesn't wrap round.
    auto big = TEscherChildAnchorRecord::NewChildAnchor(nullptr, nullptr, nullptr, 0, 1, 1, 5000000000LL, 0);
    const TBytes body = big->BodyBytes();
    EXPECT_EQ(ReadUInt32LE(body, 0), 0x7FFFFFFFu);
}

TEST(EscherCopies, GroupChildrenPointAtTheCopiedContainers) {
    const TBytes escher = Container(0xF002, {Container(0xF003, {Container(0xF004, {Atom(0xF00B, Filled(4))}),
                                                                Container(0xF004, {Atom(0xF00B, Filled(6))})})});
    auto roots = ReadAll(escher, nullptr, nullptr);
    auto *group = static_cast<TEscherContainerRecord *>(static_cast<TEscherContainerRecord &>(*roots[0]).Children.ItemAt(0));
    TSheetInfo info(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    // The group is copied with its children in one pass. Each original notes its copy in CopiedTo,
    // and that is how a copied child finds the copied container as its parent.
    TEscherRecordPtr copy = group->CopyForSheet(0, 0, &info, nullptr, nullptr);
    auto *copied = static_cast<TEscherContainerRecord *>(copy.get());
    EXPECT_EQ(copied->Parent(), roots[0].get()); // the root was not copied in this pass
    ASSERT_EQ(copied->Children.ItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto *shape = static_cast<TEscherContainerRecord *>(copied->Children.ItemAt(i));
        EXPECT_EQ(shape->Parent(), copied);
        EXPECT_EQ(shape->Children.ItemAt(0)->Parent(), shape);
        EXPECT_EQ(group->Children.ItemAt(i)->CopiedTo, shape);
    }
    EXPECT_EQ(copied->EscherSize(), group->EscherSize());
    // In the next pass the old copies no longer count.
    info.EndCopyPass();
    TEscherRecordPtr again = group->Children.ItemAt(0)->CopyForSheet(0, 0, &info, nullptr, nullptr);
    EXPECT_EQ(again->Parent(), group);
    // Source and target are the same list here, which is refused.
    EXPECT_THROW(copied->Children.CopyFrom(copied->Children, 0, 0, &info, nullptr, nullptr, copied),
                 EZoduVerXlsAdapterException);
}

TEST(EscherCopies, TopShapeCopiesGoToTheEndOfTheDrawing) {
    const TBytes escher = Container(0xF002, {Container(0xF003, {Container(0xF004, {Atom(0xF00B, Filled(4))})})});
    TEscherDwgCache dwg;
    auto roots = ReadAll(escher, nullptr, &dwg);
    auto &root = static_cast<TEscherContainerRecord &>(*roots[0]);
    ASSERT_EQ(dwg.Root, &root);
    auto *group = static_cast<TEscherContainerRecord *>(root.Children.ItemAt(0));
    auto *shape = static_cast<TEscherContainerRecord *>(group->Children.ItemAt(0));
    TEscherRecord *atom = shape->Children.ItemAt(0);
    TSheetInfo info(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    const TChangeStamp before = info.CopyPass;
    // Called on an atom deep inside, this climbs to the shape right below the patriarch and copies
    // that whole shape. What comes back is the copy of the atom itself, as the parent checks below
    // show.
    TEscherRecord *copy = atom->CopyTopShape(0, 0, &info);
    // The shape is copied, not the patriarch group that holds every shape.
    ASSERT_EQ(root.Children.ItemCount(), 1);
    ASSERT_EQ(group->Children.ItemCount(), 2);
    EXPECT_NE(copy, atom);
    EXPECT_EQ(copy->Parent()->Parent(), group);
    EXPECT_EQ(copy->Parent(), group->Children.ItemAt(1));
    // The call ends its copy pass, so a later copy does not attach to the records of this one.
    EXPECT_TRUE(info.CopyPass.Differs(before));
    // The root and the patriarch have no top-level shape; a record outside a drawing has no root.
    EXPECT_THROW(root.CopyTopShape(0, 0, &info), EZoduVerXlsAdapterException);
    EXPECT_THROW(group->CopyTopShape(0, 0, &info), EZoduVerXlsAdapterException);
    TEscherDataRecord loose({0, 0xF00B, 0}, nullptr, nullptr, nullptr);
    EXPECT_THROW(loose.CopyTopShape(0, 0, &info), EZoduVerXlsAdapterException);
}

TEST(EscherRecords, IncompleteRecordsAreNotWritten) {
    TEscherDataRecord atom({0, 0xF00B, 10}, nullptr, nullptr, nullptr);
    // The header declares 10 bytes and 4 arrive, so the record stays incomplete.
    atom.ReadBody(Filled(4).data(), 4);
    TBiffBytesStream out;
    TBreakList breaks(0);
    // A plan made by hand: one drawing record from 0 to the end mark at 18, which is the 8-byte
    // header and the declared 10 bytes.
    breaks.AddBreak(MsoDrawingId, 0);
    breaks.AddBreak(0, 18);
    try {
        atom.WriteBiff(out, nullptr, breaks);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 19);
    }
    // 4 bytes are already there, so 7 more would make 11, one past the declared size.
    EXPECT_THROW(atom.ReadBody(Filled(7).data(), 7), EZoduVerXlsAdapterException);
    // The first header word has 16 bits and the size 32. Larger values are refused and not cut
    // down to fit.
    EXPECT_THROW(MakeEscherHeader(0x10000, 0xF000, 0), ERangeError);
    EXPECT_THROW(MakeEscherHeader(0, 0xF000, 0x100000000LL), ERangeError);
}

TEST(EscherValues, TypedReadsCheckTheKind) {
    const auto number = TEscherSubRecordValue::Number(7);
    EXPECT_EQ(number.AsNumber(), 7u);
    try {
        // The stored kind is compared with the one asked for, and the message names both.
        number.AsComplexBytes();
        ADD_FAILURE();
    } catch (const EZoduVerException &e) {
        EXPECT_EQ(e.Message(), u"Incompatible Types: Value is of type Number and should be of type ComplexData.");
    }
    const auto complex = TEscherSubRecordValue::Complex({1, 2}, true);
    EXPECT_TRUE(complex.ComplexIsBlip());
    EXPECT_EQ(complex.AsComplexBytes().size(), 2u);
    EXPECT_THROW(TEscherSubRecordValue::EmptyBlip().AsBlip(), EZoduVerException);
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

// Each limit of the reader, one step past it.
TEST(EscherReading, EachLimitRefusesOneStepPast) {
    // Byte 33 is the length of the name. The pattern would leave 33 * 7 + 3 = 234 there and lead
    // to a different message.
    TBytes bseNoName = Filled(43);
    bseNoName[33] = 0; // no name: 7 bytes are left for the 8-byte blip header
    struct Case {
        const char *name;
        TBytes escher;
        const char16_t *expected;
    };
    const Case cases[] = {
        {"child one byte larger than what is left",
         [] {
             TBytes c = Container(0xF000, {Atom(0xF00B, Filled(10))});
             // 17 bytes are the child's 8-byte header and 9 for its body, one fewer than the 10 it
             // declares.
             c[4] = 17;
             return c;
         }(),
         u"declares 10 bytes, its container 0xF000 has 9 left"},
        {"one byte of a header", TBytes{0x0F}, u"the drawing ends inside a record header"},
        {"type just below the drawing range", Atom(0xEFFF, Filled(2)), u"Escher record 0xEFFF at offset 0: not a drawing"},
        {"group space of 12 bytes", Atom(0xF009, Filled(12)), u"group space of 12 bytes, not 16"},
        {"drawing record of 10 bytes", Atom(EscherDgId, Filled(10), 0x10), u"drawing record of 10 bytes, not 8"},
        {"picture record of 35 bytes", Atom(EscherBSEId, Filled(35), 0x62), u"picture record of 35 bytes, shorter than 36"},
        {"blip header cut to 7 bytes", Atom(EscherBSEId, bseNoName, 0x62),
         u"picture name of 0 bytes and its blip header do not fit 43 bytes"},
    };
    for (const Case &c : cases) {
        try {
            TEscherDwgGroupCache group;
            TEscherDwgCache dwg;
            ReadAll(c.escher, &group, &dwg);
            ADD_FAILURE() << c.name;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4) << c.name;
            EXPECT_NE(e.Message().find(c.expected), std::u16string::npos) << c.name;
        }
    }
}

// The stored last id is one past the one given.
TEST(EscherIds, TheLastShapeIdHasNoSuccessor) {
    // There is no group, so the id comes from the record alone: 0x7FFFFFFE is stored, the next id
    // is the largest int, and after it none is left.
    auto dg = TEscherDgRecord::CreateNew(1, nullptr, nullptr, nullptr, 0x7FFFFFFD, 3);
    EXPECT_EQ(dg->NextShapeId(), 0x7FFFFFFF);
    EXPECT_THROW(dg->NextShapeId(), EZoduVerXlsAdapterException);
    // Here the id has room but the shape count is at its limit, which is refused as well.
    auto full = TEscherDgRecord::CreateNew(1, nullptr, nullptr, nullptr, 5, 0x7FFFFFFF);
    EXPECT_THROW(full->NextShapeId(), EZoduVerXlsAdapterException);
}

TEST(EscherAnchors, AnAnchorOfAnotherSizeIsRefusedWhenItsBodyComes) {
    TEscherRecordHeader h;
    h.Id = EscherChildAnchorId;
    // Constructing the anchor with this size is accepted. The check comes in ReadBody, so a caller
    // has to expect the error there.
    h.Size = 12;
    TEscherChildAnchorRecord anchor(h, nullptr, nullptr, nullptr);
    const TBytes body = Filled(12);
    EXPECT_THROW(anchor.ReadBody(body.data(), 12), EZoduVerXlsAdapterException);
}

// A BIFF record holds at most 65,535 bytes: a piece planned larger is refused when its header comes.
TEST(EscherWriting, APieceLargerThanARecordIsRefused) {
    for (const std::int64_t size : {0xFFFFLL, 0x10000LL}) {
        TBreakList breaks(0);
        // A piece reaches from one break to the next, so its size is the difference of the two
        // positions. PassBreak writes it into the 16-bit size field, where 0x10000 would turn into
        // 0.
        breaks.AddBreak(MsoDrawingId, 0);
        breaks.AddBreak(0x003C, size);
        TBiffBytesStream out;
        if (size <= 0xFFFF) {
            breaks.PassBreak(out);
            EXPECT_EQ(ReadUInt16LE(out.Bytes, 2), 0xFFFF);
        } else {
            EXPECT_THROW(breaks.PassBreak(out), EZoduVerXlsAdapterException);
        }
    }
}

} // namespace
} // namespace sheet
