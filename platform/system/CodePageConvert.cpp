// Windows code pages by number through iconv, for the file formats that name an encoding by its
// code page (zip entry names in CP437, XML in the encoding a caller passes). Descriptors are kept
// per thread and code page, since opening one costs more than converting a short text.
#include "platform/system/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>

namespace {

// Maps the numbers whose iconv name is not simply "CP" plus the number. An unknown number still
// yields a name, such as "CP99999"; whether it exists is decided by iconv_open.
std::string IconvName(int codePage) {
    switch (codePage) {
    case 65001:
        return "UTF-8";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 12000:
        return "UTF-32LE";
    case 12001:
        return "UTF-32BE";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 20932:
    case 51932:
        return "EUC-JP";
    case 50220:
        return "ISO-2022-JP";
    case 54936:
        return "GB18030";
    case 10000:
        return "MACINTOSH";
    case 28603:
        return "ISO-8859-13";
    case 28605:
        return "ISO-8859-15";
    default:
        // 28591 to 28599 map to ISO-8859-1 to ISO-8859-9 by subtraction; parts 13 and 15 have
        // their own cases above.
        if (codePage > 28590 && codePage < 28600)
            return "ISO-8859-" + std::to_string(codePage - 28590);
        return "CP" + std::to_string(codePage);
    }
}

class TDescriptor {
public:
    TDescriptor(const std::string &to, const std::string &from) : FHandle(iconv_open(to.c_str(), from.c_str())) {}
    ~TDescriptor() {
        if (Valid())
            iconv_close(FHandle);
    }
    // The object owns its handle, and a copy would close it twice.
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return FHandle; }

private:
    iconv_t FHandle;
};

// Key: code page, negative for the encoding direction.
TDescriptor &Descriptor(int key) {
    // One cache per thread, so no lock is needed. References into a std::map survive later
    // insertions, so a returned descriptor stays valid until its thread ends.
    thread_local std::map<int, TDescriptor> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::string name = IconvName(key < 0 ? -key : key);
        // Built in place, as TDescriptor can be neither copied nor moved. A failed opening is
        // stored as well, so a code page the platform lacks is tried once per thread and
        // direction.
        it = key < 0 ? cache.try_emplace(key, name, "UTF-16LE").first : cache.try_emplace(key, "UTF-16LE", name).first;
    }
    // The descriptor is reused, so a shift state left by the previous conversion must not leak
    // into this one.
    iconv(it->second.Handle(), nullptr, nullptr, nullptr, nullptr);
    return it->second;
}

} // namespace

bool CodePageAvailable(int codePage) {
    // Tests the decoding direction only. The check for a positive number comes first because a
    // negative key would select an encoder.
    return codePage > 0 && Descriptor(codePage).Valid();
}

// Appends to out without clearing it. Text converted before an unexpected iconv error stays there
// even though the answer is -1.
long long CodePageToUtf16(int codePage, std::string_view bytes, std::u16string &out, bool final) {
    if (codePage <= 0)
        return -1;
    TDescriptor &d = Descriptor(codePage);
    if (!d.Valid())
        return -1;
    char *src = const_cast<char *>(bytes.data());
    size_t srcLeft = bytes.size();
    char16_t buffer[2048];
    while (srcLeft > 0) {
        char *dst = reinterpret_cast<char *>(buffer);
        size_t dstLeft = sizeof buffer;
        size_t rc = iconv(d.Handle(), &src, &srcLeft, &dst, &dstLeft);
        // errno is read right after iconv, before the append below can allocate and change it.
        int error = rc == static_cast<size_t>(-1) ? errno : 0;
        // dstLeft counts bytes while buffer holds two-byte units, hence the division.
        out.append(buffer, (sizeof buffer - dstLeft) / 2);
        // A full buffer is no failure: iconv has moved src and srcLeft past what it converted, and
        // the next round continues from there.
        if (error == E2BIG)
            continue;
        // The unfinished tail stays in srcLeft and so out of the result, letting the caller offer
        // it again with more bytes. With UTF-8 input 41 E3 81 the answer is 1.
        if (error == EINVAL && !final)
            break;
        // One byte is given up at a time. With final set, a trailing E3 81 in UTF-8 yields two
        // U+FFFD: E3 is incomplete, and 81 cannot start a character.
        if (error == EILSEQ || error == EINVAL) {
            out.push_back(u'\xFFFD');
            ++src;
            --srcLeft;
            iconv(d.Handle(), nullptr, nullptr, nullptr, nullptr);
        } else if (error != 0) {
            return -1;
        }
    }
    return static_cast<long long>(bytes.size() - srcLeft);
}

bool Utf16ToCodePage(int codePage, std::u16string_view text, std::string &out, size_t *replaced) {
    if (codePage <= 0)
        return false;
    // The negated number selects the encoder, cached separately from the decoder of the same code
    // page.
    TDescriptor &d = Descriptor(-codePage);
    if (!d.Valid())
        return false;
    char *src = reinterpret_cast<char *>(const_cast<char16_t *>(text.data()));
    // iconv counts bytes, two for each UTF-16 unit.
    size_t srcLeft = text.size() * 2;
    char buffer[4096];
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t rc = iconv(d.Handle(), &src, &srcLeft, &dst, &dstLeft);
        int error = rc == static_cast<size_t>(-1) ? errno : 0;
        out.append(buffer, sizeof buffer - dstLeft);
        if (error == E2BIG)
            continue;
        if (error == EILSEQ || error == EINVAL) {
            // One UTF-16 unit, or a whole surrogate pair, becomes the default character, written
            // after the shift back to the initial state.
            char16_t c = *reinterpret_cast<const char16_t *>(src);
            size_t skip = c >= 0xD800 && c <= 0xDBFF && srcLeft >= 4 ? 4 : 2;
            dst = buffer;
            dstLeft = sizeof buffer;
            iconv(d.Handle(), nullptr, nullptr, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            out.push_back('?');
            // Only ever incremented, so the caller sets the starting value and can add up several
            // calls.
            if (replaced)
                ++*replaced;
            src += skip;
            srcLeft -= std::min(skip, srcLeft);
        } else if (error != 0) {
            // Whatever was converted before the error remains in out.
            return false;
        }
    }
    // Flush a shift state (ISO-2022-JP ends in ASCII).
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(d.Handle(), nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, sizeof buffer - dstLeft);
    return true;
}
