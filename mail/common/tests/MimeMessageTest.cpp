// Messages as python's email package reads them: encoded subjects in both character sets,
// attachments byte for byte, content types by extension.
#include "mail/common/MimeMessage.h"

#include "mail/common/tests/MailTestServers.h"

#include <gtest/gtest.h>

namespace {

TEST(MimeMessageTest, ContentTypes) {
    struct {
        const char *Name, *Type;
    } cases[] = {{"report.JPG", "image/jpeg"}, {"a.jpeg", "image/jpeg"}, {"b.Gif", "image/gif"},
                 {"c.png", "image/png"},       {"d.TXT", "text/plain"},  {"data.csv", "application/octet-stream"},
                 {"noext", "application/octet-stream"}};
    for (const auto &c : cases)
        EXPECT_EQ(ContentTypeOfFile(c.Name), c.Type) << c.Name;
}

TEST(MimeMessageTest, PythonReadsWhatWeBuild) {
    TTempFolder temp;
    std::string binary;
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
        m.BodyLines = {"液位が上限です。", "ASCII line", ".", "漢字とかな"};
        m.Attachments = {{temp.File("report.JPG"), ContentTypeOfFile("report.JPG"), "report.JPG"},
                         {temp.File("日報.csv"), ContentTypeOfFile("日報.csv"), "日報.csv"}};
        m.Date = MailDateText(0);
        std::string text = BuildMimeMessage(m);
        for (unsigned char c : text)
            ASSERT_LT(c, 0x80) << "the message is 7-bit";
        temp.Write("m.eml", text);
        std::vector<std::string> fields = ParseStoredMail(temp.File("m.eml"));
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

TEST(MimeMessageTest, WithoutAttachmentsTheMessageStaysText) {
    TTempFolder temp;
    TMailMessage m;
    m.From = "a@b";
    m.To = {"c@d"};
    m.Subject = "plain";
    m.BodyLines = {"x"};
    temp.Write("m.eml", BuildMimeMessage(m));
    std::vector<std::string> fields = ParseStoredMail(temp.File("m.eml"));
    ASSERT_GE(fields.size(), 6u);
    EXPECT_EQ(fields[0], "subject=plain");
    EXPECT_EQ(fields[4], "type=text/plain");
}

} // namespace
