// Messages as python's email package reads them: encoded subjects in both character sets,
// attachments byte for byte, content types by extension.
#include "mail/common/MimeMessage.h"

#include "mail/common/tests/MailTestServers.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

// Builds mail messages, drains them into a string and checks them in two ways: python's parser
// reads the stored file back as "key=value" lines, and the raw text is searched for line lengths,
// escapes and header forms. Tests that pick fields by index rely on the parser's order: subject,
// from, to, bcc, type, text, then the attachments. The small decoders at the top let the tests
// look inside encoded words without using the code under test.
std::string FromBase64(const std::string &text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0, count = 0;
    for (char c : text) {
        size_t value = digits.find(c);
        // Skips padding and whatever else is outside the alphabet; bits left over at the end are
        // dropped.
        if (value == std::string::npos)
            continue;
        bits = (bits << 6) | static_cast<unsigned>(value);
        // Each digit adds 6 bits, and a byte is taken once 8 are there. "QUI=" has the values 16,
        // 20 and 8: after two digits bits is 1044 and count 12, so 1044 >> 4 gives 65, "A"; the
        // third leads to "B" with 2 bits unused. Older bits stay above the byte and are masked
        // off.
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// The message as the SMTP client reads it, in reads of an odd size that cut across its pieces.
std::string WholeMessage(const TMailMessage &m) {
    const TMessageSource source = OpenMimeMessage(m);
    std::string text;
    char buffer[4099];
    for (size_t n; (n = source(buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    return text;
}

// True when the bytes end in ASCII: no shift, or the last one back to ASCII (ESC ( B).
bool EndsInAscii(const std::string &bytes) {
    // The last escape decides, as each one sets the character set for all that follows it.
    size_t escape = bytes.rfind('\x1B');
    return escape == std::string::npos || bytes.compare(escape, 3, "\x1B(B") == 0;
}

TEST(MimeMessageTest, ContentTypes) {
    // Case in the extension does not matter, and what is not in the list, csv included, falls back
    // to octet-stream.
    struct {
        const char *Name, *Type;
    } cases[] = {{"report.JPG", "image/jpeg"},
                 {"a.jpeg", "image/jpeg"},
                 {"b.Gif", "image/gif"},
                 {"c.png", "image/png"},
                 {"d.TXT", "text/plain"},
                 {"data.csv", "application/octet-stream"},
                 {"noext", "application/octet-stream"}};
    for (const auto &c : cases)
        EXPECT_EQ(ContentTypeOfFile(c.Name), c.Type) << c.Name;
}

TEST(MimeMessageTest, PythonReadsWhatWeBuild) {
    TTempFolder temp;
    std::string binary;
    // 7 and 256 share no factor, so all 256 byte values come up, zero, CR and LF among them.
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>(i * 7 % 256);
    temp.Write("report.JPG", binary);
    temp.Write("日報.csv", "a,b\r\n1,2\r\n");
    for (std::string charset : {"ISO-2022-JP", "UTF-8"}) {
        TMailMessage m;
        m.Charset = charset;
        m.From = "plant@example.com";
        m.To = {"op@example.com", "b@example.com"};
        m.Subject = "警報: タンク3 の液位が上限を超えました (Tank 3 level high, please check now)";
        // The lone dot is an ordinary body line here and must come back as one.
        m.BodyLines = {"液位が上限です。", "ASCII line", ".", "漢字とかな"};
        m.Attachments = {{temp.File("report.JPG"), ContentTypeOfFile("report.JPG"), "report.JPG"},
                         {temp.File("日報.csv"), ContentTypeOfFile("日報.csv"), "日報.csv"}};
        m.Date = MailDateText(0);
        std::string text = WholeMessage(m);
        // unsigned char matters: as a signed char a byte of 0x80 or more would be negative and
        // pass the check.
        for (unsigned char c : text)
            ASSERT_LT(c, 0x80) << "the message is 7-bit";
        temp.Write("m.eml", text);
        std::vector<std::string> fields = ParseStoredMail(temp.File("m.eml"));
        // The parser writes a line break as a backslash and an n, which keeps each field on one
        // line. No break ends the text, even in ISO-2022-JP: in a multipart message the last one
        // belongs to the boundary.
        std::vector<std::string> expected = {
            "subject=" + m.Subject,
            "from=\"plant@example.com\" <plant@example.com>",
            "to=op@example.com, b@example.com",
            "bcc=None",
            "type=multipart/mixed",
            "text=text/plain;" + std::string(charset == "UTF-8" ? "utf-8" : "iso-2022-jp") +
                ";液位が上限です。\\nASCII line\\n.\\n漢字とかな",
            "attachment=image/jpeg;report.JPG;" + Sha256OfFile(temp.File("report.JPG")),
            "attachment=application/octet-stream;日報.csv;" + Sha256OfFile(temp.File("日報.csv")),
        };
        EXPECT_EQ(fields, expected) << charset;
    }
}

TEST(MimeMessageTest, ALargeAttachmentComesThroughWholeInLinesOf76) {
    TTempFolder temp;
    std::string bytes;
    for (int i = 0; i < 1000003; ++i) // past many chunks, and no whole number of lines
        bytes += static_cast<char>((i * 131 + i / 7) % 256);
    temp.Write("trend.bin", bytes);
    TMailMessage m;
    m.From = "plant@example.com";
    m.To = {"op@example.com"};
    m.Subject = "big";
    m.BodyLines = {"x"};
    m.Attachments = {{temp.File("trend.bin"), ContentTypeOfFile("trend.bin"), "trend.bin"}};
    const std::string text = WholeMessage(m);
    temp.Write("m.eml", text);
    std::vector<std::string> fields = ParseStoredMail(temp.File("m.eml"));
    // Six fields for the message itself and one for the attachment, which makes index 6 the right
    // one.
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[6], "attachment=application/octet-stream;trend.bin;" + Sha256OfFile(temp.File("trend.bin")));
    // The attachment's headers end with its quoted name and an empty line; the 14 added are the
    // length of the text searched for, 9 for the name, 1 for the quote and 4 for the breaks.
    const size_t body = text.find("trend.bin\"\r\n\r\n") + 14;
    size_t lines = 0;
    // Counts lines until one starts with "-", which is the boundary, as base64 has no such digit.
    // 57 bytes make a full line of 76 digits: 1000003 bytes give 17544 lines, and the 52 bytes
    // left for the last make 4 * 18 = 72 digits.
    for (size_t start = body, end; (end = text.find("\r\n", start)) != std::string::npos && text[start] != '-';
         start = end + 2, ++lines)
        ASSERT_EQ(end - start, lines + 1 < (bytes.size() + 56) / 57 ? 76u : 4 * ((bytes.size() % 57 + 2) / 3)) << lines;
    EXPECT_EQ(lines, (bytes.size() + 56) / 57);
}

TEST(MimeMessageTest, AnAttachmentThatCannotBeOpenedIsNamed) {
    TTempFolder temp;
    TMailMessage m;
    m.From = "plant@example.com";
    m.To = {"op@example.com"};
    m.Attachments = {{temp.File("gone.png"), "image/png", "gone.png"}};
    try {
        // The error has to come at opening, before a byte has been read, so that a job can fail
        // without having sent anything.
        OpenMimeMessage(m);
        ADD_FAILURE() << "opened";
    } catch (const std::exception &e) {
        EXPECT_EQ(std::string(e.what()), "\"" + temp.File("gone.png") + "\": No such file or directory");
    }
}

TEST(MimeMessageTest, WithoutAttachmentsTheMessageStaysText) {
    TTempFolder temp;
    TMailMessage m;
    m.From = "a@b";
    m.To = {"c@d"};
    m.Subject = "plain";
    m.BodyLines = {"x"};
    temp.Write("m.eml", WholeMessage(m));
    std::vector<std::string> fields = ParseStoredMail(temp.File("m.eml"));
    // Guards the indexes below: with too few fields the test stops here instead of reading past
    // the end.
    ASSERT_GE(fields.size(), 6u);
    EXPECT_EQ(fields[0], "subject=plain");
    EXPECT_EQ(fields[4], "type=text/plain");
}

TEST(MimeMessageTest, JapaneseInIso2022JpAsPeersDecodeIt) {
    // What Windows users type: CP932's own codes of JIS X 0208 characters, half-width kana, and
    // characters that JIS X 0208 does not hold at all (NEC and IBM extensions).
    struct {
        // SubjectRead is what python should give back, with null for "as written". Charset is the
        // one expected in the result; the message keeps its default and may still go out in UTF-8.
        const char *Subject, *SubjectRead, *Body, *Charset, *BodyRead;
    } cases[] = {
        {"液位～上限 ﾀﾝｸ3 ｶﾞｽ", "液位〜上限 タンク3 ガス", "ｶﾞｽ漏れ～ 30℃\nASCII only\n－５ ∥ ￢ ￠￡ ―", "iso-2022-jp",
         "ガス漏れ〜 30℃\\nASCII only\\n−５ ‖ ¬ ¢£ ―"},
        // No place in ISO-2022-JP: the text goes in UTF-8 exactly as written.
        {"①番タンク 髙橋 ﾀﾝｸ", "①番タンク 髙橋 ﾀﾝｸ", "㈱東和 Ⅲ系統 ﾎﾟﾝﾌﾟ～", "utf-8", "㈱東和 Ⅲ系統 ﾎﾟﾝﾌﾟ～"},
        {"長い件名: 第３系統の送水ポンプＰ－１０２が停止しました。現場を確認してください。", nullptr, "一行目\n二行目",
         "iso-2022-jp", "一行目\\n二行目"},
    };
    TTempFolder temp;
    for (const auto &c : cases) {
        TMailMessage m;
        m.From = "plant@example.com";
        m.To = {"op@example.com"};
        m.Subject = c.Subject;
        std::string body = c.Body;
        // Splits the body at its line breaks. For the last line end is npos, and substr cuts the
        // huge count down to what is left.
        for (size_t start = 0;;) {
            size_t end = body.find('\n', start);
            m.BodyLines.push_back(body.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        const std::string text = WholeMessage(m);
        temp.Write("m.eml", text);
        std::vector<std::string> fields = ParseStoredMail(temp.File("m.eml"));
        ASSERT_GE(fields.size(), 6u) << c.Subject;
        std::string subjectRead = c.SubjectRead ? c.SubjectRead : c.Subject;
        // The full-width hyphen and the minus sign share one JIS X 0208 code, which Windows and
        // python read differently, so a subject with "Ｐ－１０２" comes back with "−".
        subjectRead = std::regex_replace(subjectRead, std::regex("－"), "−");
        EXPECT_EQ(fields[0], "subject=" + subjectRead);
        // A 7-bit part ends with its last line's break; a base64 one holds the text alone.
        const bool jis = std::string(c.Charset) == "iso-2022-jp";
        EXPECT_EQ(fields[5], std::string("text=text/plain;") + c.Charset + ";" + c.BodyRead + (jis ? "\\n" : ""));
        // Every encoded word and every line of the message ends in ASCII.
        std::smatch word;
        // Each round goes on with the text behind the last match; group 2 is the base64 part of
        // the encoded word.
        for (std::string rest = text; std::regex_search(rest, word, std::regex("=\\?([^?]+)\\?B\\?([^?]*)\\?="));
             rest = word.suffix()) {
            // 75 characters is the limit for one encoded word. A reader decodes each word by
            // itself, so a shift left open at its end would spoil the text.
            EXPECT_LE(word[0].length(), 75) << word[0];
            EXPECT_TRUE(EndsInAscii(FromBase64(word[2]))) << word[0];
        }
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            // The length is taken without the CR LF.
            EXPECT_LE(end - start, 76u) << text.substr(start, end - start);
            EXPECT_TRUE(EndsInAscii(text.substr(start, end - start))) << text.substr(start, end - start);
        }
        // iconv reads the whole message as ISO-2022-JP when that is its set.
        if (jis) {
            std::string read;
            EXPECT_EQ(RunProgram({"iconv", "-f", "ISO-2022-JP", "-t", "UTF-8", temp.File("m.eml")}, &read), 0);
            // Turns the parser's backslash and n back into the CR LF that stands in the raw
            // message.
            std::string expected = std::regex_replace(std::string(c.BodyRead), std::regex("\\\\n"), "\r\n");
            EXPECT_NE(read.find(expected), std::string::npos) << read;
        }
    }
}

TEST(MimeMessageTest, ShiftJisCarriesWhatItsReadersDecode) {
    // Windows' own rows of CP932 are no Shift_JIS to a reader of the name: such a text goes in UTF-8.
    struct {
        // Half-width kana have codes of their own in Shift_JIS and come back as written, where the
        // ISO-2022-JP test expects "ﾀﾝｸ" widened to "タンク".
        const char *Text, *Charset;
    } cases[] = {{"ﾀﾝｸ 警報 ＡＢ", "shift_jis"}, {"①番 ﾀﾝｸ", "utf-8"}, {"髙橋", "utf-8"}, {"Ⅲ系統", "utf-8"}};
    TTempFolder temp;
    for (const auto &c : cases) {
        TMailMessage m;
        m.Charset = "Shift_JIS";
        m.From = "plant@example.com";
        m.To = {"op@example.com"};
        m.Subject = c.Text;
        m.BodyLines = {c.Text};
        temp.Write("m.eml", WholeMessage(m));
        std::vector<std::string> fields = ParseStoredMail(temp.File("m.eml"));
        ASSERT_EQ(fields.size(), 6u) << c.Text;
        EXPECT_EQ(fields[0], std::string("subject=") + c.Text);
        // Text and charset are checked together, as the right words under the wrong name would
        // fail in other readers. No break follows the text, in either charset.
        EXPECT_EQ(fields[5], std::string("text=text/plain;") + c.Charset + ";" + c.Text) << c.Text;
    }
}

TEST(MimeMessageTest, EveryMessageHasItsOwnMessageId) {
    std::set<std::string> ids;
    // 32 hex digits and a domain of letters, digits, dots and hyphens, closed by the end of the
    // line.
    const std::regex form("Message-ID: <[0-9a-f]{32}@([A-Za-z0-9.-]+)>\r\n");
    // The same sender comes twice to show that equal messages still get different ids. The last
    // two have no domain or one with a space in it, and must still give an id of the right form.
    for (const char *from : {"plant@example.com", "plant@example.com", "no-domain", "odd@bad domain"}) {
        TMailMessage m;
        m.From = from;
        m.To = {"op@example.com"};
        m.BodyLines = {"x"};
        std::string text = WholeMessage(m);
        std::smatch found;
        // The search ends at the first empty line, so it covers the headers alone. The match
        // points into text, which therefore has to be a named string that outlives it.
        ASSERT_TRUE(
            std::regex_search(text.cbegin(), text.cbegin() + static_cast<long>(text.find("\r\n\r\n")), found, form))
            << text;
        if (std::string(from) == "plant@example.com") {
            EXPECT_EQ(found[1], "example.com");
        }
        ids.insert(found[0]);
    }
    EXPECT_EQ(ids.size(), 4u);
}

} // namespace
