// The programs' shared command line: options with and without values, whole numbers in their
// range, operands, and the refusals with their messages.
#include "platform/system/CommandLine.h"
#include "platform/system/DocumentError.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(CommandLine, ParsesAndRefuses) {
    struct TCase {
        std::vector<std::string> Args;
        int Code; // -1: the program goes on
        std::string Stderr;
    };
    // The first fault decides: "abc" for --port ends with 2 although -h follows. An argument after
    // --port is its value even when it starts with a dash, so "-1" is refused as a number outside
    // 0 to 65535 and not as an unknown option.
    const TCase cases[] = {
        {{}, -1, ""},
        {{"--port", "80", "--name", "x", "--quiet"}, -1, ""},
        {{"--port=8080", "--name="}, -1, ""},
        {{"--help"}, 0, ""},
        {{"--port", "abc", "-h"}, 2, "demo: malformed value \"abc\" for --port\n"},
        {{"--port", "70000"}, 2, "demo: malformed value \"70000\" for --port\n"},
        {{"--port", "-1"}, 2, "demo: malformed value \"-1\" for --port\n"},
        {{"--port", " 1"}, 2, "demo: malformed value \" 1\" for --port\n"},
        {{"--port", ""}, 2, "demo: malformed value \"\" for --port\n"},
        {{"--port"}, 2, "demo: --port needs a value\n"},
        {{"--quiet=yes"}, 2, "demo: --quiet takes no value\n"},
        {{"--bogus"}, 2, "demo: unknown option --bogus\n"},
        {{"-x"}, 2, "demo: unknown option -x\n"},
        {{"stray"}, 2, "demo: unexpected argument \"stray\"\n"},
    };
    // Each case gets fresh variables and a fresh parser, so nothing set by one case reaches the
    // next.
    for (const TCase &c : cases) {
        int port = 1;
        std::string name;
        bool quiet = false;
        TCommandLine line("demo", "usage: demo [--port N]");
        line.Number("--port", port, 0, 65535);
        line.Text("--name", name);
        line.Flag("--quiet", quiet);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = line.Parse(c.Args);
        // Both captures end before the first expectation, so the report of a failure is not
        // swallowed by them.
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        std::string what = c.Args.empty() ? "(none)" : c.Args.front();
        EXPECT_EQ(code, c.Code) << what;
        // Usage goes to stdout only when it was asked for; after a refusal it follows the message
        // on stderr.
        EXPECT_EQ(out, c.Code == 0 ? "usage: demo [--port N]\n" : "") << what;
        EXPECT_EQ(err, c.Stderr.empty() ? "" : c.Stderr + "usage: demo [--port N]\n") << what;
    }
}

TEST(CommandLine, OperandsAndValues) {
    int wait = 0;
    bool start = false;
    std::vector<std::string> operands;
    TCommandLine line("demo", "usage: demo");
    line.Number("--wait", wait, 0, 100);
    line.Flag("--start", start);
    line.Operands(operands);
    // Operands may stand between options and keep their order. A lone "-" is an operand, and a
    // date with a blank in it stays one argument.
    EXPECT_EQ(line.Parse({"a.kdt", "--wait", "12", "2024/01/02 03:04:05", "-", "--start"}), -1);
    EXPECT_EQ(wait, 12);
    EXPECT_TRUE(start);
    EXPECT_EQ(operands, (std::vector<std::string>{"a.kdt", "2024/01/02 03:04:05", "-"}));
    int value = 7;
    // Text after the digits and a leading plus are refused; the upper bound itself is accepted.
    EXPECT_FALSE(TryParseWhole("12x", 0, 100, value));
    EXPECT_FALSE(TryParseWhole("+5", 0, 100, value));
    EXPECT_TRUE(TryParseWhole("100", 0, 100, value));
    EXPECT_EQ(value, 100);
}

TEST(DocumentError, NamesTheFileAndWhatHappened) {
    TTempFolder temp;
    // The file exists, so the messages for it speak of its contents.
    temp.Write("damaged.kdt", std::string("\x01\x02", 2));
    const std::string folder = temp.File("sub");
    std::filesystem::create_directories(folder);
    struct TCase {
        std::string Path, Detail, Message;
    };
    // A missing file and a folder have fixed messages that leave the detail out. An http address
    // is not reported as a missing file. In the damaged file's detail the control byte and the two
    // invalid bytes become "?" each, and CR and LF a blank each; the length 22 covers the whole
    // literal.
    const TCase cases[] = {
        {temp.File("none.kdt"), "anything", "File \"" + temp.File("none.kdt") + "\" not found."},
        {"", "", "File \"\" not found."},
        {folder, "read error", "File \"" + folder + "\" cannot be read: it is a folder"},
        {temp.File("damaged.kdt"), "", "File \"" + temp.File("damaged.kdt") + "\" is not a trend definition."},
        {temp.File("damaged.kdt"), std::string("bad byte \x01\xff\xfe here\r\nand", 22),
         "File \"" + temp.File("damaged.kdt") + "\" is not a trend definition: bad byte ??? here  and"},
        {"http://plant/defs/a.kdt", "HTTP 404", "\"http://plant/defs/a.kdt\" cannot be read: HTTP 404"},
        {"http://plant/defs/a.kdt", "", "\"http://plant/defs/a.kdt\" cannot be read."},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(DocumentOpenError(c.Path, "a trend definition", c.Detail), c.Message) << c.Path;
}

TEST(DocumentError, PrintableTextKeepsUtf8AndCutsLongTexts) {
    EXPECT_EQ(PrintableText("タグ\tが"), "タグ が");
    // These are the first two bytes of a three-byte character, and each gives its own "?".
    EXPECT_EQ(PrintableText(std::string("\xe3\x82", 2)), "??");
    // The limit counts the text kept; the three dots come on top, so 13 characters result.
    EXPECT_EQ(PrintableText(std::string(200, 'a'), 10), std::string(10, 'a') + "...");
    // DEL is ASCII but not printable.
    EXPECT_EQ(PrintableText("\x7f"), "?");
}
