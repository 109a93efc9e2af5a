// MIME building for KvPostman and KvBatchMailer. A text that 7bit can carry goes as it is; one
// with bytes above 0x7F, a NUL or a line too long for SMTP goes in base64, so that no relay has
// to guess and nothing arrives changed.
#include "mail/common/MimeMessage.h"

#include "mail/common/JisCode.h"
#include "mail/common/MailJob.h"
#include "platform/system/CodePage.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include <unistd.h>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// SMTP's limit on a line, its CR LF left out.
const size_t LongestLine = 998;

// A header text that reads back exactly as it stands after "Name: ": printable ASCII on one line
// of the limit, no leading blank (readers drop it) and nothing a reader takes for an encoded word.
bool IsPlainHeaderText(const std::string &text, size_t used) {
    return used + text.size() <= LongestLine && (text.empty() || (text[0] != ' ' && text[0] != '\t')) &&
           text.find("=?") == std::string::npos &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '\t' || (c >= 0x20 && c < 0x7F); });
}

// A display name as a quoted string: its quotes and backslashes escaped.
std::string QuotedString(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool IsUtf8Name(const std::string &charset) {
    std::string name = Lower(charset);
    return name == "utf-8" || name == "utf8";
}

// A dot-atom domain of letters, digits and hyphens, as a Message-ID's right side must be.
bool IsDomain(const std::string &text) {
    return !text.empty() && text.front() != '.' && text.back() != '.' && text.find("..") == std::string::npos &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.'; });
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

// Windows (CP932) gives these JIS X 0208 characters code points of its own; the JIS sets know
// them under JIS X 0208's.
char32_t JisX0208Form(char32_t c) {
    switch (c) {
    case 0xFF5E: // ～ FULLWIDTH TILDE, 0x2141 WAVE DASH
        return 0x301C;
    case 0x2225: // ∥ PARALLEL TO, 0x2142 DOUBLE VERTICAL LINE
        return 0x2016;
    case 0xFF0D: // － FULLWIDTH HYPHEN-MINUS, 0x215D MINUS SIGN
        return 0x2212;
    case 0xFFE0: // ￠, 0x2171
        return 0x00A2;
    case 0xFFE1: // ￡, 0x2172
        return 0x00A3;
    case 0xFFE2: // ￢, 0x224C (also the IBM extension's code)
        return 0x00AC;
    case 0x2014: // — EM DASH, 0x213D as other systems map it
        return 0x2015;
    default:
        return c;
    }
}

bool IsJisSet(int codePage) {
    return codePage == 50220 || codePage == 51932;
}

// The text as the set takes it: JIS X 0208's code points, and for ISO-2022-JP, which has no
// half-width kana, the kana widened as the batch mailer does.
std::string PreparedText(const std::string &utf8, int codePage) {
    if (!IsJisSet(codePage))
        return utf8;
    std::string out;
    for (size_t pos = 0; pos < utf8.size();)
        AppendUtf8(out, JisX0208Form(DecodeUtf8(utf8, pos)));
    return codePage == 50220 ? ToFullKana(out) : out;
}

// False when a character has no place in the code page.
bool TryEncode(const std::string &utf8, int codePage, std::string &bytes) {
    bytes.clear();
    size_t replaced = 0;
    return Utf16ToCodePage(codePage, Utf8ToUtf16(utf8), bytes, &replaced) && replaced == 0;
}

// The text in the set named by the message; false when the set cannot carry one of its
// characters. Shift_JIS is JIS X 0208's: Windows' own rows (①, Ⅲ, 髙) are not in it, and readers
// of the name decode them as something else.
bool TryEncodeInSet(const std::string &utf8, int codePage, std::string &bytes) {
    std::string jis;
    if (codePage == 932 && !TryEncode(PreparedText(utf8, 50220), 50220, jis))
        return false;
    return TryEncode(PreparedText(utf8, codePage), codePage, bytes);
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

// A name a quoted parameter carries as it stands; any other goes in RFC 2231's form.
bool IsPlainParameter(const std::string &name) {
    return name.find_first_of("\"\\") == std::string::npos && IsPlainHeaderText(name, 0);
}

std::string FileNameParameters(const std::string &name) {
    if (IsPlainParameter(name))
        return "; filename=\"" + name + "\"";
    return "; filename*=UTF-8''" + PercentEncoded(name);
}

std::string TypeName(const std::string &name) {
    return IsPlainParameter(name) ? "; name=\"" + name + "\"" : "";
}

// Every line end as CR LF: a lone CR or LF inside a body line ends a line, as readers take it;
// SMTP allows no bare one.
std::string CrLfLines(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// What 7bit may carry: ASCII without NUL, in lines of at most 998 bytes.
bool IsSevenBitText(const std::string &crLfText) {
    size_t line = 0;
    for (char c : crLfText) {
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80)
            return false;
        if (c == '\n')
            line = 0;
        else if (c != '\r' && ++line > LongestLine)
            return false;
    }
    return true;
}

std::string TextPart(const TMailMessage &m, bool inPart) {
    std::string text;
    for (size_t i = 0; i < m.BodyLines.size(); ++i)
        text += (i ? "\r\n" : "") + m.BodyLines[i];
    const TCharsetText encoded = EncodeInCharset(CrLfLines(text), m.Charset);
    const std::string &bytes = encoded.Bytes;
    const bool sevenBit = IsSevenBitText(bytes);
    std::string head = "Content-Type: text/plain; charset=\"" + encoded.Charset + "\"\r\n" +
                       "Content-Transfer-Encoding: " + (sevenBit ? "7bit" : "base64") + "\r\n";
    if (inPart)
        head += "Content-Disposition: inline\r\n";
    head += "\r\n";
    // A line of a single dot is doubled by the SMTP layer, not here.
    return head + (sevenBit ? bytes + "\r\n" : Base64Lines(bytes));
}

// The pieces of a message in order: texts, and attachment files read in whole base64 lines.
class TMimeStream {
public:
    void AddText(std::string text) { FPieces.push_back({std::move(text)}); }
    void AddFile(const std::string &path, std::shared_ptr<std::FILE> file) { FPieces.push_back({{}, path, file}); }
    size_t Read(char *buffer, size_t size);

private:
    struct TPiece {
        std::string Text;
        std::string Path{};
        std::shared_ptr<std::FILE> File{};
    };
    bool Refill();

    std::vector<TPiece> FPieces;
    size_t FNext = 0;
    std::string FPending;
    size_t FPendingAt = 0;
};

bool TMimeStream::Refill() {
    FPending.clear();
    FPendingAt = 0;
    while (FPending.empty() && FNext < FPieces.size()) {
        TPiece &piece = FPieces[FNext];
        if (!piece.File) {
            FPending = std::move(piece.Text);
            ++FNext;
            continue;
        }
        // Whole lines of 57 bytes, so that the chunks join into the lines one buffer would give.
        std::string bytes(57 * 1024, '\0');
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), piece.File.get());
        if (got < bytes.size() && std::ferror(piece.File.get()))
            throw EMailJob("\"" + piece.Path + "\": cannot be read: " + std::strerror(errno));
        bytes.resize(got);
        FPending = Base64Lines(bytes);
        if (got == 0) {
            piece.File.reset();
            ++FNext;
        }
    }
    return !FPending.empty();
}

size_t TMimeStream::Read(char *buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        if (FPendingAt == FPending.size() && !Refill())
            break;
        const size_t n = std::min(size - done, FPending.size() - FPendingAt);
        std::memcpy(buffer + done, FPending.data() + FPendingAt, n);
        FPendingAt += n;
        done += n;
    }
    return done;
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

TCharsetText EncodeInCharset(const std::string &utf8, const std::string &charset) {
    const int codePage = CharsetCodePage(charset);
    if (!codePage)
        return {utf8, IsUtf8Name(charset) ? charset : "UTF-8"};
    std::string bytes;
    if (TryEncodeInSet(utf8, codePage, bytes))
        return {bytes, charset};
    return {utf8, "UTF-8"};
}

std::string EncodeHeaderText(const std::string &utf8, const std::string &charset, size_t used) {
    if (IsPlainHeaderText(utf8, used))
        return utf8;
    // The whole text goes in one set, so that a reader never sees half of it replaced.
    const int setPage = CharsetCodePage(charset);
    std::string text = utf8, name = IsUtf8Name(charset) ? charset : "UTF-8";
    int codePage = 0;
    if (setPage) {
        std::string bytes;
        if (TryEncodeInSet(utf8, setPage, bytes)) {
            text = PreparedText(utf8, setPage);
            name = charset;
            codePage = setPage;
        }
    }
    // Each encoded word holds whole characters and, ISO-2022-JP ones, ends back in ASCII.
    auto word = [&](const std::string &piece) {
        std::string bytes = piece;
        if (codePage)
            TryEncode(piece, codePage, bytes);
        return "=?" + name + "?B?" + Base64(bytes) + "?=";
    };
    std::string out, piece;
    size_t room = used < 76 ? 76 - used : 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        DecodeUtf8(text, pos);
        std::string longer = piece + text.substr(start, pos - start);
        if (!piece.empty() && word(longer).size() > std::min<size_t>(room, 75)) {
            out += (out.empty() ? "" : "\r\n ") + word(piece);
            room = 75;
            longer = text.substr(start, pos - start);
        }
        piece = longer;
    }
    return out + (out.empty() ? "" : "\r\n ") + word(piece);
}

std::string MakeMessageId(const std::string &from) {
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1)
        throw EMailJob("no random bytes for the Message-ID");
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char c : random) {
        id += hex[c >> 4];
        id += hex[c & 15];
    }
    std::string domain;
    if (size_t at = from.rfind('@'); at != std::string::npos)
        domain = from.substr(at + 1);
    if (!IsDomain(domain)) {
        char host[256] = {};
        domain = gethostname(host, sizeof host - 1) == 0 ? host : "";
    }
    if (!IsDomain(domain))
        domain = "localhost";
    return "<" + id + "@" + domain + ">";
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

TMessageSource OpenMimeMessage(const TMailMessage &m) {
    std::string head;
    head += "From: " + (IsPlainHeaderText(m.From, 6) ? QuotedString(m.From) : EncodeHeaderText(m.From, m.Charset, 6)) +
            " <" + m.From + ">\r\n";
    if (!m.To.empty()) {
        head += "To: ";
        for (size_t i = 0; i < m.To.size(); ++i)
            head += (i ? ",\r\n " : "") + m.To[i];
        head += "\r\n";
    }
    head += "Subject: " + EncodeHeaderText(m.Subject, m.Charset, 9) + "\r\n";
    if (!m.Date.empty())
        head += "Date: " + m.Date + "\r\n";
    head += "Message-ID: " + MakeMessageId(m.From) + "\r\n";
    head += "MIME-Version: 1.0\r\n";
    auto stream = std::make_shared<TMimeStream>();
    const TMessageSource source = [stream](char *buffer, size_t size) { return stream->Read(buffer, size); };
    if (m.Attachments.empty()) {
        stream->AddText(head + TextPart(m, false));
        return source;
    }
    const std::string boundary = Boundary();
    std::string text = head + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n" +
                       "This is a multi-part message in MIME format.\r\n";
    text += "--" + boundary + "\r\n" + TextPart(m, true);
    for (const TMailAttachment &a : m.Attachments) {
        std::shared_ptr<std::FILE> file(std::fopen(a.Path.c_str(), "rb"), [](std::FILE *f) {
            if (f)
                std::fclose(f);
        });
        if (!file)
            throw EMailJob("\"" + a.Path + "\": " + std::strerror(errno));
        text += "--" + boundary + "\r\n";
        text += "Content-Type: " + a.ContentType + TypeName(a.FileName) + "\r\n";
        text += "Content-Transfer-Encoding: base64\r\n";
        text += "Content-Disposition: attachment" + FileNameParameters(a.FileName) + "\r\n\r\n";
        stream->AddText(std::move(text));
        stream->AddFile(a.Path, file);
        text.clear();
    }
    stream->AddText("--" + boundary + "--\r\n");
    return source;
}
