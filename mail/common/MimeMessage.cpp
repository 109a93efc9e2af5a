// MIME building for KvPostman and KvBatchMailer. A text in ISO-2022-JP is 7-bit by nature; a
// UTF-8 or Shift_JIS text with bytes above 0x7F goes in base64 so that no relay has to guess.
#include "mail/common/MimeMessage.h"

#include "mail/common/MailJob.h"
#include "platform/system/CodePage.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsAscii(const std::string &text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int CharsetCodePage(const std::string &charset) {
    std::string name = Lower(charset);
    if (name == "iso-2022-jp")
        return 50220;
    if (name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "cp932")
        return 932;
    if (name == "euc-jp")
        return 51932;
    return 0;
}

std::string Base64(const std::string &bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                            reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Base64 in lines of 76 characters.
std::string Base64Lines(const std::string &bytes) {
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += 57)
        out += Base64(bytes.substr(at, 57)) + "\r\n";
    return out;
}

std::string Boundary() {
    unsigned char random[12];
    if (RAND_bytes(random, sizeof random) != 1)
        return "=_KvPostman_boundary_0";
    return "=_KvPostman_" + Base64(std::string(reinterpret_cast<char *>(random), sizeof random));
}

// Characters outside the safe set of a quoted parameter, for RFC 2231 names.
std::string PercentEncoded(const std::string &utf8) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_')
            out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string FileNameParameters(const std::string &name) {
    std::string safe;
    for (char c : name)
        if (c != '"' && c != '\\' && c != '\r' && c != '\n')
            safe += c;
    if (IsAscii(safe))
        return "; filename=\"" + safe + "\"";
    return "; filename*=UTF-8''" + PercentEncoded(name);
}

std::string TypeName(const std::string &name) {
    std::string safe;
    for (char c : name)
        if (c != '"' && c != '\\' && c != '\r' && c != '\n')
            safe += c;
    return IsAscii(safe) ? "; name=\"" + safe + "\"" : "";
}

std::string TextPart(const TMailMessage &m, bool inPart) {
    std::string text;
    for (size_t i = 0; i < m.BodyLines.size(); ++i)
        text += (i ? "\r\n" : "") + m.BodyLines[i];
    std::string bytes = EncodeInCharset(text, m.Charset);
    const bool sevenBit = IsAscii(bytes);
    std::string head = "Content-Type: text/plain; charset=\"" + m.Charset + "\"\r\n" +
                       "Content-Transfer-Encoding: " + (sevenBit ? "7bit" : "base64") + "\r\n";
    if (inPart)
        head += "Content-Disposition: inline\r\n";
    head += "\r\n";
    if (!sevenBit)
        return head + Base64Lines(bytes);
    // Lines of the part end with CR LF; a lone CR or LF in a body line would be a bare line end.
    std::string body;
    for (char c : bytes) {
        if (c == '\n' && (body.empty() || body.back() != '\r'))
            body += '\r';
        body += c;
    }
    // A line of a single dot is doubled by the SMTP layer, not here.
    return head + body + "\r\n";
}

} // namespace

std::string ContentTypeOfFile(const std::string &fileName) {
    std::string name = Lower(fileName);
    auto ends = [&](const char *ext) {
        std::string e = ext;
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".gif"))
        return "image/gif";
    if (ends(".jpeg") || ends(".jpg"))
        return "image/jpeg";
    if (ends(".png"))
        return "image/png";
    if (ends(".txt"))
        return "text/plain";
    return "application/octet-stream";
}

std::string EncodeInCharset(const std::string &utf8, const std::string &charset) {
    int codePage = CharsetCodePage(charset);
    if (!codePage)
        return utf8;
    std::string out;
    if (!Utf16ToCodePage(codePage, Utf8ToUtf16(utf8), out))
        return utf8;
    return out;
}

std::string EncodeHeaderText(const std::string &utf8, const std::string &charset) {
    if (IsAscii(utf8))
        return utf8;
    // Each encoded word holds whole characters and stays under the 75-character limit; every
    // ISO-2022-JP piece ends back in ASCII, as a word must.
    std::string out, piece;
    const bool known = CharsetCodePage(charset) != 0;
    const std::string name = known ? charset : "UTF-8";
    auto flush = [&] {
        if (piece.empty())
            return;
        if (!out.empty())
            out += "\r\n ";
        out += "=?" + name + "?B?" + Base64(EncodeInCharset(piece, name)) + "?=";
        piece.clear();
    };
    size_t pos = 0, characters = 0;
    while (pos < utf8.size()) {
        size_t start = pos;
        DecodeUtf8(utf8, pos);
        piece.append(utf8, start, pos - start);
        if (++characters % 12 == 0)
            flush();
    }
    flush();
    return out;
}

std::string MailDateText(long long unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    long offset = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday], local.tm_mday,
                  months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

std::string BuildMimeMessage(const TMailMessage &m) {
    std::string head;
    head += "From: " + (IsAscii(m.From) ? "\"" + m.From + "\"" : EncodeHeaderText(m.From, m.Charset)) + " <" +
            m.From + ">\r\n";
    if (!m.To.empty()) {
        head += "To: ";
        for (size_t i = 0; i < m.To.size(); ++i)
            head += (i ? ",\r\n " : "") + m.To[i];
        head += "\r\n";
    }
    head += "Subject: " + EncodeHeaderText(m.Subject, m.Charset) + "\r\n";
    if (!m.Date.empty())
        head += "Date: " + m.Date + "\r\n";
    head += "MIME-Version: 1.0\r\n";
    if (m.Attachments.empty())
        return head + TextPart(m, false);
    const std::string boundary = Boundary();
    std::string out = head + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n" +
                      "This is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n" + TextPart(m, true);
    for (const TMailAttachment &a : m.Attachments) {
        std::string bytes = ReadJobFileBytes(a.Path);
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + a.ContentType + TypeName(a.FileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment" + FileNameParameters(a.FileName) + "\r\n\r\n";
        out += Base64Lines(bytes);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}
