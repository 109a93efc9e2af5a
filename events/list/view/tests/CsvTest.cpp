// CSV export of the displayed rows, read back by Python's csv module: the header line, a comma
// or a quote inside a value kept in its field, dates in full, CP932 text, and the one empty
// row of an empty list.
#include "GridFixture.h"

#include "platform/system/Process.h"
#include "testing/FileSizeLimit.h"

#include <gtest/gtest.h>

namespace {

class CsvTest : public TGridFixture {
protected:
    // The file as Python's csv module reads it: one line per record, fields joined by " | ".
    std::string ReadBack(const std::string &path) {
        const std::string script = "import csv,sys\n"
                                   "with open(sys.argv[1], encoding='cp932', newline='') as f:\n"
                                   "    for row in csv.reader(f):\n"
                                   "        print(' | '.join(row))\n";
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", script, path}, &out), 0) << out;
        return out;
    }
};

TEST_F(CsvTest, FieldsSurviveCommasQuotesAndDates) {
    Shell(Db, "insert into KvLOG values (21, 'P,1', 1, 0, '0', '2021-12-04 01:02:03', 0.5, 'say \"hi\"');");
    LogColumns();
    Grid->fDefList[1]->fWidth = 80;
    Load("select * from KvLOG where ID in (18, 21) order by ID");
    const std::string path = Temp.File("out.csv");
    ASSERT_TRUE(Grid->SaveCsvFile(path));

    const std::string bytes = Temp.Read("out.csv");
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    const std::string rows = ReadBack(path);
    std::vector<std::string> lines;
    for (size_t b = 0, e; (e = rows.find('\n', b)) != std::string::npos; b = e + 1)
        lines.push_back(rows.substr(b, e - b));
    ASSERT_EQ(lines.size(), 3u) << rows;
    EXPECT_NE(lines[0].find("名前"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" | BAC | "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("2021/12/01 11:30:00"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" | x'y"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" | P,1 | "), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("say \"hi\""), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("2021/12/04 01:02:03"), std::string::npos) << lines[2];
}

TEST_F(CsvTest, AnEmptyListGivesTheHeaderAndOneEmptyRow) {
    LogColumns();
    Load("select * from KvLOG where ID < 0");
    const std::string path = Temp.File("empty.csv");
    ASSERT_TRUE(Grid->SaveCsvFile(path));
    const std::string rows = ReadBack(path);
    const size_t first = rows.find('\n');
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(rows.substr(first + 1), " |  |  |  |  |  |  | \n");
}

TEST_F(CsvTest, AnUnwritableFileRaises) {
    LogColumns();
    Load("select * from KvLOG");
    EXPECT_THROW(Grid->SaveCsvFile(Temp.File("missing/dir/out.csv")), std::runtime_error);

    // One that cannot be written whole leaves the earlier file as it was.
    Temp.Write("earlier.csv", "earlier");
    {
        TFileSizeLimit full(16);
        EXPECT_THROW(Grid->SaveCsvFile(Temp.File("earlier.csv")), std::runtime_error);
    }
    EXPECT_EQ(Temp.Read("earlier.csv"), "earlier");

    // So does a text Shift_JIS cannot hold, rather than writing it as "?".
    Shell(Db, "insert into KvLOG values (22, 'Pump ☃', 1, 0, '0', '2021-12-05 00:00:00', 0, 'c');");
    Load("select * from KvLOG");
    try {
        Grid->SaveCsvFile(Temp.File("earlier.csv"));
        ADD_FAILURE() << "the snowman was written";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("U+2603"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("earlier.csv"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Temp.Read("earlier.csv"), "earlier");
}

} // namespace
