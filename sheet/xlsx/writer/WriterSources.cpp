/*
 * Supplies a save's fresh GUIDs, random numbers and time as function objects, and turns a GUID or
 * a time into text. Each random source keeps its generator alive inside the returned function,
 * while the clock holds no state.
 */
#include "sheet/xlsx/writer/WriterSources.h"

#include <ctime>
#include <random>

#include "sheet/model/core/StrUtils.h"

namespace sheet {

TGuidSource SystemGuidSource() {
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    // Copies of the returned function share this engine, so they continue one sequence instead of
    // repeating the same GUIDs.
    return [engine] {
        TGuid guid{};
        const std::uint64_t a = (*engine)(), b = (*engine)();
        guid.D1 = static_cast<std::uint32_t>(a >> 32);
        guid.D2 = static_cast<std::uint16_t>(a >> 16);
        guid.D3 = static_cast<std::uint16_t>((a & 0x0FFF) | 0x4000);
        for (int i = 0; i < 8; ++i)
            guid.D4[i] = static_cast<std::uint8_t>(b >> (8 * i));
        // The top two bits become 10, the RFC variant, so this byte lies between 80 and BF hex.
        guid.D4[0] = static_cast<std::uint8_t>((guid.D4[0] & 0x3F) | 0x80);
        return guid;
    };
}

TRandomSource SystemRandomSource() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return static_cast<std::uint32_t>((*engine)()); };
}

TUtcClock SystemUtcClock() {
    return [] { return std::chrono::system_clock::now(); };
}

std::u16string NewGuidText(const TGuidSource &source) { return GuidToTextBraces(source()); }

std::u16string UtcW3cdtfText(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace sheet
