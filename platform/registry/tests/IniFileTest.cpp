// INI files as the programs keep them: reading Windows-made files byte for byte, writing in place
// without disturbing other lines, typed values, and atomic replacement.
#include "platform/registry/IniFile.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using TNames = std::vector<std::string>;

// Checks TIniFile against real files in a temporary folder and its helper functions directly. The
// file-based tests put exact bytes on disk or start with no file, call TIniFile, then compare the
// values read or the whole file. They read the file back right after a write, without UpdateFile,
// so a write has to reach the disk before it returns. Section and key names match without regard
// to ASCII case throughout. SameIniName, TryParseIniInteger and FormatIniFloat are also tested
// alone, where the edge cases are easier to list.
TEST(IniFileTest, ReadsLikeTheProfileFunctions) {
    TTempFolder folder;
    folder.Write("Korvane.ini", "ignored=before sections\r\n"
                                "[TRENDMON]\r\n"
                                "  MAXVALUENAME =  MAXV  \r\n"
                                "; comment=not a key\r\n"
                                "Quoted=\"  spaced  \"\r\n"
                                "Single='x'\r\n"
                                "Half=\"open\r\n"
                                "Empty=\r\n"
                                "loose line\r\n"
                                "\r\n"
                                "[ Run ] trailing\r\n"
                                "DOWN=1\r\n"
                                "[trendmon]\r\n"
                                "maxvaluename=second\r\n"
                                "Extra=2\r\n");
    TIniFile ini(folder.File("Korvane.ini"));
    // The first of two equal keys wins: the later "[trendmon]" holds "second", yet "MAXV" is
    // answered, with the blanks around it trimmed.
    EXPECT_EQ(ini.ReadString("trendmon", "maxvaluename", "MAXVALUE"), "MAXV");
    // Trimming happens outside the quotes and then one matching pair is removed, so the inner
    // blanks survive.
    EXPECT_EQ(ini.ReadString("TRENDMON", "Quoted", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadString("TRENDMON", "Single", ""), "x");
    EXPECT_EQ(ini.ReadString("TRENDMON", "Half", ""), "\"open");
    // The default is for absent keys only; a key with nothing after "=" answers the empty text.
    EXPECT_EQ(ini.ReadString("TRENDMON", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("TRENDMON", "Extra", ""), "2"); // the repeated section reads as one
    EXPECT_EQ(ini.ReadString("TRENDMON", "comment", "none"), "none");
    // A line above the first header belongs to no section, and the empty section name does not
    // reach it.
    EXPECT_EQ(ini.ReadString("", "ignored", "none"), "none");
    // The header "[ Run ] trailing" gives "Run": blanks inside the brackets and text behind them
    // do not count.
    EXPECT_EQ(ini.ReadInteger("RUN", "DOWN", 0), 1);
    EXPECT_EQ(ini.ReadSections(), (TNames{"TRENDMON", "Run"}));
    // A key repeated in the second "[trendmon]" is listed once, in its first spelling, and "Extra"
    // from there comes last.
    EXPECT_EQ(ini.ReadSection("TrendMon"), (TNames{"MAXVALUENAME", "Quoted", "Single", "Half", "Empty", "Extra"}));
    EXPECT_EQ(ini.ReadSectionValues("run"), (TNames{"DOWN=1"}));
    EXPECT_TRUE(ini.SectionExists("run"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_TRUE(ini.ValueExists("TRENDMON", "empty"));
    EXPECT_FALSE(ini.ValueExists("TRENDMON", "loose line"));
    EXPECT_TRUE(ini.ReadSection("Missing").empty());
}

TEST(IniFileTest, TypedValues) {
    TTempFolder folder;
    folder.Write("t.ini", "[V]\nhex=0x1F\ndollar=$ff\nneg=-12\nall=$FFFFFFFF\nbig=99999999999\nword=abc\n"
                          "two=2\nzero=0\nfloat=1.25\nexp=-2.5E3\ncomma=1,5\nempty=\n");
    TIniFile ini(folder.File("t.ini"));
    struct TCase {
        const char *Key;
        int Expected;
    };
    // Hexadecimal text is taken as a 32-bit pattern, so $FFFFFFFF is -1, while 99999999999 does
    // not fit and falls back to the default 7. Empty text is no number either, unlike in
    // ReadString.
    for (const TCase &c : {TCase{"hex", 31}, TCase{"dollar", 255}, TCase{"neg", -12}, TCase{"all", -1}, TCase{"big", 7},
                           TCase{"word", 7}, TCase{"empty", 7}, TCase{"missing", 7}})
        EXPECT_EQ(ini.ReadInteger("V", c.Key, 7), c.Expected) << c.Key;
    EXPECT_TRUE(ini.ReadBool("V", "two", false));
    EXPECT_FALSE(ini.ReadBool("V", "zero", true));
    // Text that is no number gives the default; asking with both defaults shows that neither
    // answer is fixed.
    EXPECT_TRUE(ini.ReadBool("V", "word", true));
    EXPECT_FALSE(ini.ReadBool("V", "word", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "float", 0), 1.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "exp", 0), -2500);
    // A decimal comma makes the whole text invalid: the result is the default 9, not the 1 in
    // front of the comma.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "comma", 9), 9);

    ini.WriteInteger("W", "int", -5);
    ini.WriteBool("W", "yes", true);
    ini.WriteBool("W", "no", false);
    ini.WriteFloat("W", "f", 0.1);
    ini.WriteFloat("W", "big", 1e20);
    ini.WriteFloat("W", "small", 1.5e-7);
    ini.WriteFloat("W", "whole", 3);
    // The exponent has a capital E, no plus sign and no leading zeros, and a whole number has no
    // decimal point.
    EXPECT_EQ(ini.ReadSectionValues("W"),
              (TNames{"int=-5", "yes=1", "no=0", "f=0.1", "big=1E20", "small=1.5E-7", "whole=3"}));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("W", "small", 0), 1.5e-7);
}

TEST(IniFileTest, WritesKeepEverythingElseAsItWas) {
    TTempFolder folder;
    // The second bytes 0x5C, 0x74 and 0x67 are also ASCII backslash, "t" and "g", so the name
    // survives only if bytes are kept as they are.
    const std::string sjisKey = "\x83\x5c\x83\x74\x83\x67"; // "ソフト" in Shift_JIS
    folder.Write("p.ini", "; settings\r\n[Position]\r\nLeft = 10\r\nTop=20\r\n\r\n[" + sjisKey +
                              "]\r\nName=\x93\xfa\x96\x7b\r\n");
    TIniFile ini(folder.File("p.ini"));
    // The line is rewritten without the blanks around "=", but keeps the file's spelling "Left"
    // rather than the caller's "left".
    ini.WriteInteger("position", "left", 11);
    // A new key goes behind the last key of its section, ahead of the blank line that separates
    // the next one.
    ini.WriteInteger("Position", "Width", 300);
    ini.WriteString(sjisKey, "Name", "\x89\x70");
    ini.WriteString("New", "Key", "v");
    EXPECT_EQ(folder.Read("p.ini"), "; settings\r\n[Position]\r\nLeft=11\r\nTop=20\r\nWidth=300\r\n\r\n[" + sjisKey +
                                        "]\r\nName=\x89\x70\r\n\r\n[New]\r\nKey=v\r\n");
    EXPECT_EQ(ini.ReadString(sjisKey, "NAME", ""), "\x89\x70");

    ini.DeleteKey("POSITION", "top");
    // Only the header and its keys go; the blank line put in before "[New]" stays, hence the
    // double line end at the end of the file.
    ini.EraseSection("new");
    EXPECT_EQ(folder.Read("p.ini"),
              "; settings\r\n[Position]\r\nLeft=11\r\nWidth=300\r\n\r\n[" + sjisKey + "]\r\nName=\x89\x70\r\n\r\n");
    EXPECT_FALSE(ini.SectionExists("New"));
    ini.UpdateFile();
}

TEST(IniFileTest, ShiftJisTrailBytesAreNotFolded) {
    // "\x83\x61" and "\x83\x41" are two different katakana whose second bytes look like 'a' and 'A'.
    EXPECT_FALSE(SameIniName("\x83\x61", "\x83\x41"));
    EXPECT_TRUE(SameIniName("Trendmon", "TRENDMON"));
    // In UTF-8 the two characters are E6 97 A5 and E6 9C AC. Read as Shift_JIS, each is a pair and
    // a single byte, so "abc" starts on a character boundary and is still folded.
    EXPECT_TRUE(SameIniName("日本abc", "日本ABC"));
}

TEST(IniFileTest, NewFilesUseWindowsLineEndsAndLfFilesStayLf) {
    TTempFolder folder;
    TIniFile fresh(folder.File("new.ini"));
    EXPECT_EQ(fresh.ReadString("A", "b", "none"), "none");
    fresh.WriteString("A", "b", "1");
    EXPECT_EQ(folder.Read("new.ini"), "[A]\r\nb=1\r\n");

    // The last line has no line end, so the write must finish it before adding "c=2".
    folder.Write("lf.ini", "[A]\nb=1");
    TIniFile lf(folder.File("lf.ini"));
    lf.WriteString("A", "c", "2");
    EXPECT_EQ(folder.Read("lf.ini"), "[A]\nb=1\nc=2\n");
}

TEST(IniFileTest, RejectsWhatTheFileCannotHoldAndLosesNothing) {
    TTempFolder folder;
    folder.Write("r.ini", "[A]\nb=1\n");
    TIniFile ini(folder.File("r.ini"));
    EXPECT_THROW(ini.WriteString("A", "b", "two\nlines"), EIniFileException);
    // Written out, this would be "k=v=1", which no longer shows where the key ends.
    EXPECT_THROW(ini.WriteString("A", "k=v", "1"), EIniFileException);
    EXPECT_THROW(ini.WriteString("A", "", "1"), EIniFileException);
    // The line break would end the header early and start a section of its own.
    EXPECT_THROW(ini.WriteString("A\r\n[B]", "k", "1"), EIniFileException);
    EXPECT_THROW(ini.WriteString("A", ";k", "1"), EIniFileException);
    EXPECT_EQ(folder.Read("r.ini"), "[A]\nb=1\n");

    TIniFile unwritable(folder.File("missing-folder/x.ini"));
    EXPECT_THROW(unwritable.WriteString("A", "b", "1"), EIniFileException);
    // The refused value must not linger in the object: a later read still gives the default.
    EXPECT_EQ(unwritable.ReadString("A", "b", "d"), "d");
    // Erasing from a file that does not exist creates nothing.
    TIniFile absent(folder.File("absent.ini"));
    absent.EraseSection("A");
    absent.DeleteKey("A", "b");
    EXPECT_FALSE(std::filesystem::exists(folder.File("absent.ini")));
}

TEST(IniFileTest, TwoObjectsSeeEachOthersWritesAndNoTemporaryFileStays) {
    TTempFolder folder;
    TIniFile first(folder.File("s.ini")), second(folder.File("s.ini"));
    first.WriteString("S", "a", "1");
    EXPECT_EQ(second.ReadString("S", "a", ""), "1");
    second.WriteString("S", "b", "2");
    // This object last wrote before "b" was added, so it has to start from the file's present
    // content or "b" would be lost.
    first.WriteString("S", "c", "3");
    EXPECT_EQ(second.ReadSection("S"), (TNames{"a", "b", "c"}));
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (TNames{"s.ini"}));
}

TEST(IniFileTest, WritingThroughALinkKeepsTheLinkAndTheMode) {
    TTempFolder folder;
    folder.Write("real.ini", "[A]\n");
    // Replacing a file by renaming a new one over it would turn the link into a plain file and
    // take the new file's mode, unless the target is resolved and its mode carried over.
    std::filesystem::permissions(folder.File("real.ini"), std::filesystem::perms(0640));
    std::filesystem::create_symlink(folder.File("real.ini"), folder.File("link.ini"));
    TIniFile ini(folder.File("link.ini"));
    ini.WriteString("A", "b", "1");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.ini")));
    EXPECT_EQ(folder.Read("real.ini"), "[A]\nb=1\n");
    EXPECT_EQ(std::filesystem::status(folder.File("real.ini")).permissions(), std::filesystem::perms(0640));
}

} // namespace

TEST(IniFileTest, IntegerAndFloatTextsAtTheirEdges) {
    const struct {
        const char *Text;
        bool Read;
        int Value;
    } ints[] = {
        {"2147483647", true, INT32_MAX},  {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},
        {"-2147483649", false, 0},        {"0x1", true, 1},                 {"0x", false, 0},
        {"$", false, 0},                  {"$FFFFFFFF", true, -1},          {"$100000000", false, 0},
        {" +12 ", true, 12},              {"-$10", true, -16},
    };
    for (const auto &c : ints) {
        SCOPED_TRACE(c.Text);
        // A refused text must leave the variable untouched, so it starts at 7, which is no
        // expected value.
        int v = 7;
        EXPECT_EQ(TryParseIniInteger(c.Text, v), c.Read);
        EXPECT_EQ(v, c.Read ? c.Value : 7);
    }
    EXPECT_EQ(FormatIniFloat(1.0 / 3), "0.333333333333333") << "fifteen significant digits";
    EXPECT_EQ(FormatIniFloat(123456789012345.0), "123456789012345");
    // Sixteen digits are rounded to fifteen, and a number with more than fifteen whole digits
    // switches to the exponent form.
    EXPECT_EQ(FormatIniFloat(1234567890123456.0), "1.23456789012346E15");
}

TEST(IniFileTest, EveryShiftJisLeadByteKeepsItsTrailByte) {
    // Lead bytes run from 0x81 to 0x9F and from 0xE0 to 0xFC; the table takes both ends of each
    // range and the bytes just outside.
    const struct {
        unsigned char First;
        bool Lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xDF, false},
                 {0xE0, true},  {0xFC, true}, {0xFD, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.First));
        const std::string lower = std::string(1, char(c.First)) + "a", upper = std::string(1, char(c.First)) + "A";
        // After a lead byte the letter is half of a character and must match exactly; after any
        // other byte it is a letter and folds.
        EXPECT_EQ(SameIniName(lower, upper), !c.Lead);
    }
}
