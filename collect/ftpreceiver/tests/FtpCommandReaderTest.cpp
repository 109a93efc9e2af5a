// Command lines of the control connection: split across reads, verbs upper-cased, over-long
// lines refused whole.
#include "collect/ftpreceiver/FtpCommandReader.h"

#include <gtest/gtest.h>

namespace {

// Feeds the command reader text in arbitrary pieces and checks what Next answers after each. The
// first test covers commands split across reads and the skipping of an over-long line; the second
// pins the length limit to the exact byte, with and without a line end.
TEST(FtpCommandReader, LinesInPiecesAndTooLong) {
    TFtpCommandReader reader;
    TFtpCommand command;
    reader.Feed("us");
    EXPECT_EQ(reader.Next(command), TFtpCommandReader::frNone);
    reader.Feed("er logger\r\nSTOR a b.csv\nNOOP");
    ASSERT_EQ(reader.Next(command), TFtpCommandReader::frCommand);
    EXPECT_EQ(command.Verb, "USER");
    EXPECT_EQ(command.Argument, "logger");
    ASSERT_EQ(reader.Next(command), TFtpCommandReader::frCommand);
    EXPECT_EQ(command.Argument, "a b.csv");
    EXPECT_EQ(reader.Next(command), TFtpCommandReader::frNone);
    // The line end completes the waiting NOOP. The 3000 bytes behind it are refused although their
    // line has not ended yet.
    reader.Feed("\r\n" + std::string(3000, 'x'));
    ASSERT_EQ(reader.Next(command), TFtpCommandReader::frCommand);
    EXPECT_EQ(command.Verb, "NOOP");
    EXPECT_EQ(reader.Next(command), TFtpCommandReader::frTooLong);
    reader.Feed(std::string(3000, 'y') + "\r\nPWD\r\n");
    ASSERT_EQ(reader.Next(command), TFtpCommandReader::frCommand);
    EXPECT_EQ(command.Verb, "PWD") << "the rest of the long line is skipped";
}

TEST(FtpCommandReader, TheLongestLineThatIsStillACommand) {
    TFtpCommandReader reader;
    TFtpCommand command;
    // "NOOP " is five characters, so the whole line is exactly MaxLine long; the copy with "b"
    // added is one over.
    const std::string longest = "NOOP " + std::string(TFtpCommandReader::MaxLine - 5, 'a');
    reader.Feed(longest + "\n" + longest + "b\nPWD\n");
    ASSERT_EQ(reader.Next(command), TFtpCommandReader::frCommand);
    EXPECT_EQ(command.Argument.size(), TFtpCommandReader::MaxLine - 5);
    EXPECT_EQ(reader.Next(command), TFtpCommandReader::frTooLong);
    ASSERT_EQ(reader.Next(command), TFtpCommandReader::frCommand);
    EXPECT_EQ(command.Verb, "PWD");
    // Without its line end yet, the same lengths wait and are refused.
    reader.Feed(longest);
    EXPECT_EQ(reader.Next(command), TFtpCommandReader::frNone);
    // One more byte passes the limit, so the refusal comes without waiting for the line end.
    reader.Feed("b");
    EXPECT_EQ(reader.Next(command), TFtpCommandReader::frTooLong);
}

} // namespace
