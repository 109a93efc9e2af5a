// The message as it goes over SMTP: headers with non-ASCII texts as "B" encoded words in the
// message's character set, a text part, and each attachment in base64.
#pragma once

#include "mail/common/MailTransport.h"

#include <string>
#include <vector>

struct TMailAttachment {
    std::string Path;        // read when the message is built
    std::string ContentType; // "image/png", ...
    std::string FileName;    // as the receiver sees it (UTF-8)
};

struct TMailMessage {
    std::string Charset = "ISO-2022-JP";
    std::string From;                   // address, also the display name
    std::vector<std::string> To;        // addresses; Bcc never goes into the headers
    std::string Subject;                // UTF-8
    std::vector<std::string> BodyLines; // UTF-8
    std::vector<TMailAttachment> Attachments;
    std::string Date; // the Date header's value (RFC 5322)
};

// "image/gif", "image/jpeg", "image/png", "text/plain", else "application/octet-stream".
std::string ContentTypeOfFile(const std::string &fileName);

struct TCharsetText {
    std::string Bytes;
    std::string Charset; // the name the message gives them
};
// The text in the character set: ISO-2022-JP, Shift_JIS and EUC-JP by name, UTF-8 otherwise.
// For the JIS sets, Windows' codes of JIS X 0208 characters (～ U+FF5E, ...) take JIS X 0208's,
// and ISO-2022-JP gets half-width kana widened. A text that still holds a character the set
// cannot carry (①, 髙, ...; Shift_JIS is taken as JIS X 0208's, as its readers decode it) goes in
// UTF-8 exactly as written, never with "?" in its place.
TCharsetText EncodeInCharset(const std::string &utf8, const std::string &charset);
// A header text as it stands when it reads back so (printable ASCII that fits the line), else
// encoded words folded over lines of at most 76 characters, the first of which already holds
// `used` characters ("Subject: ").
std::string EncodeHeaderText(const std::string &utf8, const std::string &charset, size_t used = 0);
// A new "<...@domain>" for the Message-ID header: 128 random bits, and the domain of the sender's
// address (this machine's name when the address has none).
std::string MakeMessageId(const std::string &from);

// The message with CR LF line ends as the SMTP client reads it, a piece at a time: each
// attachment is opened now (EMailJob naming the file when one cannot be) and encoded from its
// file a chunk at a time as the reader gets to it, so that a large one is never held whole; one
// that stops reading stops the message with EMailJob naming it.
TMessageSource OpenMimeMessage(const TMailMessage &message);

// The Date header's value for a time (seconds since 1970) in local time with its offset.
std::string MailDateText(long long unixSeconds);
