// The alarm sound's WAVE reader: an accepted file's samples lie inside the file, and the format
// and samples written again as a plain file read back the same.
#include "fuzz/FuzzInput.h"
#include "shared/remote/sound/KWavePlayer.h"

namespace {

// Low byte first whatever the host's byte order, as RIFF needs: 0x1234 goes out as 34 12.
void Put16(std::string &out, std::uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void Put32(std::string &out, std::uint32_t v) {
    Put16(out, std::uint16_t(v & 0xFFFF));
    Put16(out, std::uint16_t(v >> 16));
}

// The header is always 12 + 24 + 8 = 44 bytes, so the samples start at offset 44, which the reread
// check relies on.
std::string Write(const TWaveFormatEx &f, std::string_view samples) {
    std::string out = "RIFF";
    // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's head, then the samples.
    Put32(out, std::uint32_t(36 + samples.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, f.wFormatTag);
    Put16(out, f.nChannels);
    Put32(out, f.nSamplesPerSec);
    Put32(out, f.nAvgBytesPerSec);
    Put16(out, f.nBlockAlign);
    Put16(out, f.wBitsPerSample);
    out += "data";
    Put32(out, std::uint32_t(samples.size()));
    out.append(samples);
    return out;
}

bool Same(const TWaveFormatEx &a, const TWaveFormatEx &b) {
    return a.wFormatTag == b.wFormatTag && a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
           a.nAvgBytesPerSec == b.nAvgBytesPerSec && a.nBlockAlign == b.nBlockAlign &&
           a.wBitsPerSample == b.wBitsPerSample;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TWaveFile file;
    std::string error;
    bool ok = TryParseWave(bytes, file, &error);
    bool threw = false;
    try {
        ParseWave(bytes);
    } catch (const EWaveError &) {
        threw = true;
    }
    // Both entry points must agree: accepted means no throw and no error text, refused means both.
    FUZZ_CHECK(ok != threw && ok == error.empty());
    if (!ok)
        return 0;
    // The offset is checked against the size first, so the subtraction cannot wrap.
    FUZZ_CHECK(file.DataOffset >= 44 && file.DataOffset <= size && file.DataSize <= size - file.DataOffset);
    // The chunk's name and its 32-bit length take the 8 bytes before the samples.
    FUZZ_CHECK(bytes.substr(file.DataOffset - 8, 4) == "data");
    FUZZ_CHECK(file.Format.nChannels && file.Format.nSamplesPerSec && file.Format.nBlockAlign);

    std::string_view samples = bytes.substr(file.DataOffset, file.DataSize);
    std::string again = Write(file.Format, samples);
    TWaveFile reread;
    FUZZ_CHECK(TryParseWave(again, reread));
    // Offsets here count within the rewritten file, so 44 holds even where the input's samples
    // began later.
    FUZZ_CHECK(Same(reread.Format, file.Format) && reread.DataOffset == 44 &&
               std::string_view(again).substr(reread.DataOffset, reread.DataSize) == samples);
    return 0;
}
