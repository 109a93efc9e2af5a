// The message as it goes over SMTP: headers with non-ASCII texts as "B" encoded words in the
// message's character set, a text part, and each attachment in base64.
#pragma once

#include <string>
#include <vector>

struct TMailAttachment {
    std::string Path;        // read when the message is built
    std::string ContentType; // "image/png", ...
    std::string FileName;    // as the receiver sees it (UTF-8)
};

struct TMailMessage {
    std::string Charset = "ISO-2022-JP";
    std::string From;                    // address, also the display name
    std::vector<std::string> To;         // addresses; Bcc never goes into the headers
    std::string Subject;                 // UTF-8
    std::vector<std::string> BodyLines;  // UTF-8
    std::vector<TMailAttachment> Attachments;
    std::string Date;                    // the Date header's value (RFC 5322)
};

// "image/gif", "image/jpeg", "image/png", "text/plain", else "application/octet-stream".
std::string ContentTypeOfFile(const std::string &fileName);

// The text in the character set: ISO-2022-JP, Shift_JIS and EUC-JP by name, UTF-8 otherwise.
std::string EncodeInCharset(const std::string &utf8, const std::string &charset);
// A header text as it stands when ASCII, else encoded words folded over lines.
std::string EncodeHeaderText(const std::string &utf8, const std::string &charset);

// The whole message with CR LF line ends; EMailJob naming the file when an attachment cannot be read.
std::string BuildMimeMessage(const TMailMessage &message);

// The Date header's value for a time (seconds since 1970) in local time with its offset.
std::string MailDateText(long long unixSeconds);
