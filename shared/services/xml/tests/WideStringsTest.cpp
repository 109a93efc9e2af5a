// The wide string lists: text and comma text, sorted lists, notifications, encoded streams and files.
#include "shared/services/xml/WideStrings.h"
#include "shared/services/xml/StringListWS.h"

#include "platform/system/DateTime.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Adds one by one to an unsorted list, so order, duplicates and empty items stay as given.
TWideStringList ListOf(std::initializer_list<const char *> items) {
    TWideStringList list;
    for (const char *s : items)
        list.Add(s);
    return list;
}

// Copies the items out so a failed comparison prints both whole lists.
std::vector<std::string> Items(const TWideStrings &list) {
    std::vector<std::string> out;
    list.AssignTo(out);
    return out;
}

} // namespace

TEST(WideStrings, TextJoinsWithCrLfAndSplitsAtAnyLineBreak) {
    TWideStringList list = ListOf({"a", "b"});
    // The last line gets a line break too, which is why the matching read must not take the final
    // break as one more empty item.
    EXPECT_EQ(list.Text(), "a\r\nb\r\n");
    // LF, CR and CR LF each end one line. CR LF counts once, and the break at the very end adds
    // nothing: three items, not four.
    list.SetText("a\nb\rc\r\n");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c"}));
    list.SetText("x\r\n\r\ny");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"x", "", "y"}));
}

TEST(WideStrings, CommaTextQuotesAndReadsBack) {
    // A space forces quotes and an inner quote is doubled. The empty last item leaves just its
    // comma, and since a trailing comma adds no item on reading, three items come back as two.
    TWideStringList list = ListOf({"a b", "x\"y", ""});
    EXPECT_EQ(list.CommaText(), "\"a b\",\"x\"\"y\",");
    list.SetCommaText(list.CommaText());
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a b", "x\"y"}));

    // A single empty item is written as a pair of quotes, which keeps it apart from a list with no
    // items.
    TWideStringList one = ListOf({""});
    EXPECT_EQ(one.CommaText(), "\"\"");
    one.SetCommaText("\"\"");
    EXPECT_EQ(Items(one), (std::vector<std::string>{""}));

    // Spaces around items are dropped but those inside quotes are kept, and the blank between two
    // commas counts as an empty item.
    one.SetCommaText("  p , ,q,  \"r s\"  ");
    EXPECT_EQ(Items(one), (std::vector<std::string>{"p", "", "q", "r s"}));
}

TEST(WideStrings, NamesValuesAndCaseInsensitiveLookups) {
    TWideStringList list = ListOf({"Key=1", "other=x=y", "plain"});
    EXPECT_EQ(list.Names(1), "other");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.Values("KEY"), "1");
    // The first '=' splits the line, so the value may contain further ones. A line without '=' has
    // no name, as Names(2) shows.
    EXPECT_EQ(list.Values("other"), "x=y");
    // The whole line is rewritten with the name as passed, so "Key" becomes "key".
    list.SetValue("key", "2");
    EXPECT_EQ(list[0], "key=2");
    list.SetValue("new", "3");
    EXPECT_EQ(list[3], "new=3");
    // An empty value deletes the line. The count goes from 4 to 3, and "plain" moves from index 2
    // to 1.
    list.SetValue("other", "");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf("PLAIN"), 1);
    EXPECT_EQ(list.IndexOf("none"), -1);
}

TEST(WideStrings, SortedListsFindDuplicatesWithoutCase) {
    TWideStringList list = ListOf({"pear", "Apple", "fig"});
    list.SetSorted(true);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Apple", "fig", "pear"}));
    // Until SetDuplicates is called, adding an equal item leaves the list as it is and returns the
    // index of the one already there.
    EXPECT_EQ(list.Add("FIG"), 1);
    EXPECT_EQ(list.Count(), 3);
    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add("apple"), EStringListError);
    // With duplicates accepted the order is ABC, abc, Apple, fig, pear. Find reports the first of
    // the equal items, 0, and PEAR is found at 4.
    list.SetDuplicates(dupAccept);
    list.Add("ABC");
    list.Add("abc");
    int index = -1;
    EXPECT_TRUE(list.Find("Abc", index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.IndexOf("PEAR"), 4);
    // Insert and Put let the caller choose the position, which could break the order that Find
    // relies on, so a sorted list refuses both.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.Put(0, "x"), EStringListError);
}

TEST(WideStrings, IndexErrorsNameTheIndex) {
    TWideStringList list = ListOf({"a"});
    try {
        list.Get(5);
        FAIL();
    } catch (const EStringListError &e) {
        EXPECT_STREQ(e.what(), "リストのインデックスが範囲を超えています (5)");
    }
    EXPECT_THROW(list.Delete(-1), EStringListError);
    // An insert index may equal the count, which appends, but not exceed it. The list holds one
    // item, so 1 is accepted and 2 is not.
    EXPECT_THROW(list.Insert(2, "x"), EStringListError);
    EXPECT_NO_THROW(list.Insert(1, "x"));
    EXPECT_THROW(list.Exchange(0, 2), EStringListError);
}

TEST(WideStrings, CapacityGrowsInTheClassicSteps) {
    TWideStringList list;
    std::vector<int> seen;
    for (int i = 0; i < 80; ++i) {
        list.Add("x");
        if (seen.empty() || seen.back() != list.Capacity())
            seen.push_back(list.Capacity());
    }
    // The steps fit this rule: add 4 up to a capacity of 8, then 16 up to 64, then a quarter. The
    // last one is 76 + 76 / 4 = 95, reached with the 77th item.
    EXPECT_EQ(seen, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95}));
}

TEST(WideStrings, NotificationsWaitForTheOutermostUpdate) {
    TWideStringList list;
    int changing = 0, changed = 0;
    list.OnChanging = [&](TWideStringList &) { ++changing; };
    list.OnChange = [&](TWideStringList &) { ++changed; };
    list.Add("a");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    // Updates nest. The inner EndUpdate stays silent, and the outer one sends a single change for
    // both additions; OnChanging likewise fires once for the whole group.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("b");
    list.Add("c");
    list.EndUpdate();
    EXPECT_EQ(changed, 1);
    list.EndUpdate();
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    // Replacing the text with two lines counts as one change, not one for each line.
    list.SetText("x\ny");
    EXPECT_EQ(changed, 3);
}

TEST(WideStrings, MoveExchangeAssignAndObjects) {
    TWideStringList list = ListOf({"a", "b", "c"});
    int tag = 7;
    // The list stores a bare pointer beside the string. It points to a local variable here, so the
    // list must not free it. Move has to carry it along with its item.
    list.PutObject(0, &tag);
    list.Move(0, 2);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(list.GetObject(2), &tag);
    EXPECT_EQ(list.IndexOfObject(&tag), 2);
    list.Exchange(0, 2);
    EXPECT_EQ(list[0], "a");
    TWideStringList copy;
    copy.Assign(&list);
    EXPECT_TRUE(copy.Equals(list));
    // The source is the list being extended, so the number of items to copy must be fixed at the
    // start: a loop up to the growing count would not end.
    copy.AddStrings(&copy);
    EXPECT_EQ(copy.Count(), 6);
    try {
        copy.AddStrings(static_cast<const TWideStrings *>(nullptr));
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "nil を TWideStringList に代入することはできません");
    }
}

TEST(WideStrings, StreamsWriteTheMarkOnlyAtTheStartAndSniffItBack) {
    TWideStringList list = ListOf({"\xE6\x97\xA5", "b"});
    std::ostringstream at0;
    list.SaveToStreamEnc(at0, enUTF16);
    // 14 bytes: two for the mark, two for U+65E5, two for "b" and eight for the two line breaks.
    EXPECT_EQ(at0.str(), std::string("\xFF\xFE\xE5\x65\r\0\n\0b\0\r\0\n\0", 14));
    std::ostringstream later;
    // Four bytes are already in the stream, so the list is not at its start and no mark may be
    // written in the middle; its text follows directly at offset 4.
    later << "head";
    list.SaveToStreamEnc(later, enUTF16);
    EXPECT_EQ(later.str().substr(4, 2), std::string("\xE5\x65", 2));
    std::ostringstream be;
    list.SaveToStreamEnc(be, enUTF16BE);
    EXPECT_EQ(be.str().substr(0, 4), std::string("\xFE\xFF\x65\xE5", 4));

    for (TEncoding enc : {enShiftJIS, enUTF8, enUTF16, enUTF16BE}) {
        std::ostringstream out;
        list.SaveToStreamEnc(out, enc);
        std::istringstream in(out.str());
        TWideStringList back;
        // The reader is not told the encoding. The Shift_JIS output is recognised by bytes such as
        // 93 FA, which are not valid UTF-8.
        back.LoadFromStream(in);
        EXPECT_TRUE(back.Equals(list)) << enc;
    }
}

TEST(WideStrings, StringListWSFilesInEachEncoding) {
    TTempFolder folder;
    for (TEncoding enc : {enShiftJIS, enUTF8, enUTF16, enUTF16BE}) {
        TStringListWS list;
        list.Encoding = enc;
        list.SetText("\xE6\x97\xA5\xE6\x9C\xAC\r\nline2");
        list.SaveToFile(folder.File("f.txt"));
        std::string bytes = folder.Read("f.txt");
        EXPECT_TRUE(bytes.starts_with(ByteOrderMark(enc))) << enc;
        TStringListWS back;
        // Encoding is set before loading, and the raw bytes are checked separately above, so a
        // save and a load that were wrong in the same way would still be noticed.
        back.Encoding = enc;
        back.LoadFromFile(folder.File("f.txt"));
        EXPECT_TRUE(back.Equals(list)) << enc;
    }
    // One byte is too short for even a single UTF-16 unit. Loading then leaves the old items in
    // place, whereas a missing file throws.
    folder.Write("short", "x");
    TStringListWS keep;
    keep.Add("kept");
    keep.Encoding = enUTF16;
    keep.LoadFromFile(folder.File("short"));
    EXPECT_EQ(keep[0], "kept");
    EXPECT_THROW(keep.LoadFromFile(folder.File("missing")), std::system_error);
}
