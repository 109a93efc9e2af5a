// The notes list by row and column and the author list of its notes.
#include <gtest/gtest.h>

#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/model/core/Exceptions.h"

namespace sheet {
namespace {

// Builds the bytes of a NOTE record: row, column, options, object id 1, author length, a 0 for one
// byte per character, the characters and a padding byte. Row and column stay 0 because AddNote is
// given the cell. Authors must be shorter than 256 characters.
std::unique_ptr<TNoteRecord> Note(const std::u16string &author) {
    TBytes body = {0, 0, 0, 0, 0, 0, 1, 0, static_cast<std::uint8_t>(author.size()), 0, 0};
    for (char16_t c : author)
        body.push_back(static_cast<std::uint8_t>(c));
    body.push_back(0);
    return TNoteRecord::CreateLoaded(body);
}

TEST(NoteList, RowsAreMadeUpToANewNoteAndACellHoldsOneNote) {
    TNoteList notes;
    notes.AddNote(10, 3, Note(u"Ann"));
    // Row 10 needs rows 0 to 10, hence 11. Asking about a row outside them is allowed, but
    // fetching it throws.
    EXPECT_EQ(notes.RowCount(), 11);
    EXPECT_FALSE(notes.HasNotesInRow(3));
    EXPECT_TRUE(notes.HasNotesInRow(10));
    EXPECT_FALSE(notes.HasNotesInRow(11));
    EXPECT_FALSE(notes.HasNotesInRow(-1));
    EXPECT_THROW(notes.RowNotes(11), std::out_of_range);

    notes.AddNote(10, 1, Note(u"Bob"));
    // Same cell as Ann's note, which it replaces. Bob's came later than Ann's but stands first, as
    // a row is sorted by column.
    notes.AddNote(10, 3, Note(u"Cid"));
    const TNoteRecordList &row = notes.RowNotes(10);
    ASSERT_EQ(row.Count(), 2);
    EXPECT_EQ(row.ColumnAt(0), 1);
    EXPECT_EQ(row.NoteAt(0)->Author, u"Bob");
    EXPECT_EQ(row.ColumnAt(1), 3);
    EXPECT_EQ(row.NoteAt(1)->Author, u"Cid");
}

// Ann's second note adds no entry, a note without an author is listed as "a", and 60 characters
// are cut to 54.
TEST(NoteList, AuthorsAreListedOnceInTheOrderOfTheirNotes) {
    TNoteList notes;
    const std::u16string sixty(60, u'x');
    notes.AddNote(0, 4, Note(u"Ann"));
    notes.AddNote(0, 9, Note(u""));
    notes.AddNote(2, 0, Note(u"Bob"));
    notes.AddNote(3, 1, Note(u"Ann"));
    notes.AddNote(5, 1, Note(sixty));
    const std::unique_ptr<TNoteAuthorList> authors = notes.BuildAuthorList();
    const std::vector<std::u16string> expected = {u"Ann", u"a", u"Bob", sixty.substr(0, 54)};
    EXPECT_EQ(authors->Names(), expected);
    for (int i = 0; i < authors->Count(); ++i)
        EXPECT_EQ(authors->IndexOf(expected[i]), i);
    EXPECT_THROW(authors->IndexOf(u"Zed"), std::out_of_range);
}

TEST(NoteList, ALoadedNoteOnTheLastColumnIsKeptOnePastItIsRefused) {
    TNoteList notes;
    // Bytes 2 and 3 hold the column, low byte first: FF 00 is 255, and 00 01 below is 256.
    TBytes body = {3, 0, 0xFF, 0, 0, 0, 1, 0, 1, 0, 0, 'A', 0};
    notes.AddLoaded(body);
    ASSERT_TRUE(notes.HasNotesInRow(3));
    EXPECT_EQ(notes.RowNotes(3).ColumnAt(0), 255);
    body[2] = 0x00;
    body[3] = 0x01;
    try {
        notes.AddLoaded(body);
        ADD_FAILURE() << "column 256 was taken";
    } catch (const Exception &e) {
        EXPECT_NE(e.Message().find(u"NOTE record at column 256, past the last column"), std::u16string::npos);
    }
    EXPECT_EQ(notes.RowNotes(3).Count(), 1);
}

} // namespace
} // namespace sheet
