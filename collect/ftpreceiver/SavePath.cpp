// Expansion of the save-path pattern and the numbered file of an upload.
#include "collect/ftpreceiver/SavePath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <regex>

namespace {

// Turns a save-path pattern into a stored file in three steps: ExpandSavePath puts in the time and
// the uploaded path's parts, ReserveNumberedFile creates a locked temporary file under a free
// number, and CommitNumberedFile links the finished file to its final name. RemoveLeftPartials
// goes the other way: it turns the pattern into expressions and deletes matching temporary files
// whose lock nobody holds. Choosing a number and committing share gReserveLock, while exclusive
// creation and linking settle conflicts with other processes. A refusal is reported as
// ESavePathRefused.
std::string Two(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

// The search goes on behind the inserted value, so a value is never searched for the token again
// and the loop ends.
void ReplaceAll(std::string &text, const std::string &token, const std::string &value) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

// Numbers are chosen and taken under one lock, for uploads of every connection.
std::mutex gReserveLock;

std::string Numbered(const std::string &expanded, int n) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", n);
    return expanded + number + ".csv";
}

// lstat looks at a link itself, so a dangling link counts as taken. So does a name that cannot be
// examined: only "no such file" means free.
bool Taken(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// The folder a pattern's path parts go into: its text before the first part token, up to the
// last "/".
std::string OwnFolder(const std::string &text) {
    // With "/data/2024/%1F/x" this gives "/data/2024/". The token is matched by its digits and
    // "F", as in ExpandSavePath; a text without such a token is returned whole.
    for (size_t i = 0; i < text.size(); ++i) {
        size_t end = i + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (text[i] == '%' && end > i + 1 && end < text.size() && text[end] == 'F') {
            const size_t slash = text.rfind('/', i);
            return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
        }
    }
    return text;
}

// The pattern's tokens as the texts they expand to, in the order ExpandSavePath puts them in.
const struct {
    // Order matters, as the first match wins: "%MI" must stand before "%M", or it would be read as
    // a month and a letter I. "%4Y" accepts any number of digits because the year is written
    // without padding.
    const char *Token;
    const char *Expansion;
} TokenExpansions[] = {{"%MI", "[0-9]{2}"}, {"%4Y", "[0-9]+"}, {"%Y", "[0-9]{2}"}, {"%M", "[0-9]{2}"},
                       {"%D", "[0-9]{2}"},  {"%H", "[0-9]{2}"}, {"%S", "[0-9]{2}"}};

// One "/"-separated piece of a pattern as an expression of every name it can expand to: a
// path part token stands for any plain name.
std::string PieceExpression(const std::string &piece) {
    // For example "MEL%H%MI" becomes "MEL[0-9]{2}[0-9]{2}".
    std::string expression;
    for (size_t i = 0; i < piece.size();) {
        size_t end = i + 1;
        while (end < piece.size() && piece[end] >= '0' && piece[end] <= '9')
            ++end;
        if (piece[i] == '%' && end > i + 1 && end < piece.size() && piece[end] == 'F') {
            expression += "[^/]*";
            i = end + 1;
            continue;
        }
        bool token = false;
        for (const auto &t : TokenExpansions)
            if (piece.compare(i, std::strlen(t.Token), t.Token) == 0) {
                expression += t.Expansion;
                i += std::strlen(t.Token);
                token = true;
                break;
            }
        if (token)
            continue;
        const unsigned char c = static_cast<unsigned char>(piece[i++]);
        // ASCII punctuation is escaped, so that a "." in the pattern matches only a dot. Bytes
        // from 0x80 up, as in UTF-8 names, are copied as they are.
        if (!std::isalnum(c) && c < 0x80)
            expression += '\\';
        expression += static_cast<char>(c);
    }
    return expression;
}

bool HoldsToken(const std::string &piece) {
    return piece.find('%') != std::string::npos;
}

// Walks one folder level for each expression: all but the last select subfolders, the last selects
// files. A folder that is missing or cannot be read ends its own loop through the error code,
// without an exception.
void RemovePartialsIn(const std::filesystem::path &folder, const std::vector<std::regex> &pieces, size_t depth,
                      std::vector<std::string> &removed) {
    std::error_code code;
    for (auto it = std::filesystem::directory_iterator(folder, code); !code && it != std::filesystem::directory_iterator();
         it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (!std::regex_match(name, pieces[depth]))
            continue;
        std::error_code kind;
        if (depth + 1 < pieces.size()) {
            // Linked folders are not entered, so the walk stays below its root.
            if (it->is_directory(kind) && !it->is_symlink(kind))
                RemovePartialsIn(it->path(), pieces, depth + 1, removed);
            continue;
        }
        if (!it->is_regular_file(kind) || it->is_symlink(kind))
            continue;
        // An upload of another run still under way holds its file locked.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The lock attempt does not wait: it fails while an upload holds the file, which is then
        // left alone. The name is removed while this lock is held, and only a successful removal
        // is reported.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(it->path().c_str()) == 0)
            removed.push_back(it->path().string());
        ::close(fd);
    }
}

} // namespace

// Reads the path in one pass with two states, inside and outside quotes. For /a/"x ""y"" z" the
// parts are a and x "y" z.
std::vector<std::string> UploadPathParts(const std::string &path) {
    std::vector<std::string> parts;
    std::string part;
    // "started" tells an empty quoted part from no part at all, so a run of blanks adds nothing
    // while "" adds an empty part.
    bool quoted = false, started = false;
    auto finish = [&] {
        parts.push_back(part);
        part.clear();
        started = false;
    };
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (quoted) {
            if (c == '"' && i + 1 < path.size() && path[i + 1] == '"') {
                part += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                part += static_cast<char>(c);
            }
        } else if (c == '"') {
            quoted = started = true;
        } else if (c == '/') {
            // A slash ends a part even when it is empty: "//a" gives an empty part and then a.
            finish();
        } else if (c <= ' ') {
            if (started)
                finish();
        } else {
            part += static_cast<char>(c);
            started = true;
        }
    }
    if (started || !part.empty())
        finish();
    // Dropped whatever it holds: "x/b" gives just b, and a bare "b.csv" gives no parts.
    if (!parts.empty())
        parts.erase(parts.begin());
    return parts;
}

std::string ExpandSavePath(const std::string &pattern, const TCalendarTime &at, const std::string &uploadedPath) {
    if (pattern.empty())
        throw ESavePathRefused("no save path is set");
    std::string text = pattern;
    // "%MI" goes before "%M"; in the other order "%MI" would become the month followed by I, such
    // as "03I".
    ReplaceAll(text, "%MI", Two(at.Minute));
    ReplaceAll(text, "%4Y", std::to_string(at.Year));
    ReplaceAll(text, "%Y", Two(at.Year));
    ReplaceAll(text, "%M", Two(at.Month));
    ReplaceAll(text, "%D", Two(at.Day));
    ReplaceAll(text, "%H", Two(at.Hour));
    ReplaceAll(text, "%S", Two(at.Second));
    // Taken after the time tokens are in, so that it can be compared with the result, but before
    // any text from the upload is.
    const std::string ownFolder = OwnFolder(text);
    const std::vector<std::string> parts = UploadPathParts(uploadedPath);
    // One pass, so that a part is never read as a token itself.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t end = i + 1;
        // At most three digits are read, which keeps stoul in range. In "%1234F" the fourth digit
        // stands where "F" is expected, so it is no token.
        while (end < text.size() && end - i <= 3 && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (text[i] == '%' && end > i + 1 && end < text.size() && text[end] == 'F') {
            const size_t n = std::stoul(text.substr(i + 1, end - i - 1));
            // A number without a part, such as "%3F" with two parts, stays in the text, and its
            // "%" makes the check below refuse the path.
            if (n >= 1 && n <= parts.size()) {
                const std::string &part = parts[n - 1];
                if (part == "." || part == ".." || part.find_first_of("/\\:%") != std::string::npos)
                    throw ESavePathRefused("path part not allowed: " + part);
                out += part;
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    if (out.find('%') != std::string::npos)
        throw ESavePathRefused("the save path keeps a token: " + out);
    // Parts that are each plain names can still spell ".." with the pattern's own text.
    const std::filesystem::path inside = std::filesystem::path(out).lexically_normal().lexically_relative(
        std::filesystem::path(ownFolder).lexically_normal());
    // An empty part in "/data/.%1F./x" gives "/data/../x", which is "../x" seen from "/data/" and
    // is refused. Without part tokens both paths are equal, the relative path is "." and passes.
    if (!ownFolder.empty() && (inside.empty() || *inside.begin() == ".."))
        throw ESavePathRefused(out + " leaves " + ownFolder);
    return out;
}

const char *const PartialSuffix = ".part";

TReservedFile ReserveNumberedFile(const std::string &expanded) {
    std::error_code code;
    const std::filesystem::path folder = std::filesystem::path(expanded).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, code);
    if (code)
        throw ESavePathRefused("cannot make " + folder.string() + ": " + code.message());
    // The lock orders the threads of this process only; against other processes O_EXCL decides who
    // gets a name.
    std::lock_guard<std::mutex> lock(gReserveLock);
    for (int n = 0; n <= 9999; ++n) {
        TReservedFile reserved{expanded, Numbered(expanded, n), Numbered(expanded, n) + PartialSuffix, -1};
        if (Taken(reserved.Path))
            continue;
        reserved.Descriptor =
            ::open(reserved.Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // The descriptor goes to the caller open and locked. Closing it gives up the lock that
        // keeps RemoveLeftPartials away.
        if (reserved.Descriptor >= 0) {
            ::flock(reserved.Descriptor, LOCK_EX);
            return reserved;
        }
        // Only a name in use moves on to the next number. Other errors, such as a missing
        // permission, end the search at once.
        if (errno != EEXIST && errno != ELOOP)
            throw ESavePathRefused("cannot write " + reserved.Temporary + ": " + std::strerror(errno));
    }
    throw ESavePathRefused("every number of " + expanded + " is taken");
}

std::vector<std::string> RemoveLeftPartials(const std::string &pattern) {
    std::vector<std::string> removed;
    if (pattern.empty())
        return removed;
    std::vector<std::string> pieces;
    size_t at = 0;
    for (size_t slash; (slash = pattern.find('/', at)) != std::string::npos; at = slash + 1)
        pieces.push_back(pattern.substr(at, slash - at));
    pieces.push_back(pattern.substr(at));
    // The folders before the first token are fixed; from there on each piece is matched.
    std::filesystem::path root = pattern[0] == '/' ? "/" : ".";
    size_t first = 0;
    // The last piece is never taken into the root, even without a token, because it is the file
    // name; there is thus at least one expression to match.
    while (first + 1 < pieces.size() && !HoldsToken(pieces[first]))
        root /= pieces[first++];
    std::vector<std::regex> expressions;
    for (size_t i = first; i < pieces.size(); ++i)
        expressions.emplace_back(PieceExpression(pieces[i]) +
                                 (i + 1 == pieces.size() ? "[0-9]{4}\\.csv\\.part" : ""));
    RemovePartialsIn(root, expressions, 0, removed);
    return removed;
}

std::string CommitNumberedFile(const TReservedFile &reserved) {
    std::lock_guard<std::mutex> lock(gReserveLock);
    int n = 0;
    // Starts from the reserved number, so a commit never falls back to a lower one that has become
    // free.
    while (n <= 9999 && Numbered(reserved.Expanded, n) != reserved.Path)
        ++n;
    for (; n <= 9999; ++n) {
        const std::string candidate = Numbered(reserved.Expanded, n);
        // A number whose temporary file exists belongs to another upload. The reserved number is
        // exempt, since that temporary file is this upload's own.
        if (candidate != reserved.Path && Taken(candidate + PartialSuffix))
            continue;
        // A link never replaces a file that is there.
        if (::link(reserved.Temporary.c_str(), candidate.c_str()) == 0) {
            ::unlink(reserved.Temporary.c_str());
            return candidate;
        }
        // If another program made 0003.csv meanwhile, EEXIST leads on to 0004; any other error
        // ends the search.
        if (errno != EEXIST)
            break;
    }
    // Copied before unlink, which may change errno.
    const std::string why = std::strerror(errno);
    ::unlink(reserved.Temporary.c_str());
    throw ESavePathRefused("cannot name " + reserved.Path + ": " + why);
}
