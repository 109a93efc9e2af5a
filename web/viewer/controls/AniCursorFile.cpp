// The RIFF chunks of an animated cursor: "anih" (the header: frame and step counts, the default
// rate, the attribute that says the frames are icon files), the optional "rate" and "seq " lists
// of one 32-bit value per step, and the "LIST" of type "fram" holding one "icon" chunk per frame.
#include "web/viewer/controls/AniCursorFile.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

constexpr size_t HeaderSize = 36;
constexpr uint32_t IconFrames = 1; // attribute bit: the frames are icon or cursor files
// More frames or steps than any cursor shows: a count above it is damage.
constexpr uint32_t MaxCount = 4096;

uint32_t Le32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Walks the chunks of body; each gets its id and data. False when a chunk runs past the end.
template <class Visit> bool Chunks(std::string_view body, Visit visit) {
    for (size_t at = 0; at + 8 <= body.size();) {
        const std::string_view id = body.substr(at, 4);
        const uint32_t size = Le32(body, at + 4);
        if (size > body.size() - at - 8)
            return false;
        if (!visit(id, body.substr(at + 8, size)))
            return false;
        at += 8 + size + (size & 1);
    }
    return true;
}

std::vector<int> Values(std::string_view data, uint32_t count) {
    std::vector<int> values;
    for (uint32_t i = 0; i < count && (i + 1) * 4 <= data.size(); ++i)
        values.push_back(static_cast<int>(Le32(data, i * 4)));
    return values;
}

} // namespace

bool ReadAniCursor(const std::string &bytes, TAniCursor &out, std::string &error) {
    out = {};
    const std::string_view file(bytes);
    if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "ACON") {
        error = "not an animated cursor (no RIFF ACON header)";
        return false;
    }
    const uint32_t riffSize = Le32(file, 4);
    const std::string_view body = file.substr(12, std::min<size_t>(file.size() - 12, riffSize < 4 ? 0 : riffSize - 4));
    bool header = false;
    uint32_t frames = 0, steps = 0, rate = 0, attributes = 0;
    std::string_view rates, sequence;
    const bool whole = Chunks(body, [&](std::string_view id, std::string_view data) {
        if (id == "anih" && data.size() >= HeaderSize) {
            header = true;
            frames = Le32(data, 4);
            steps = Le32(data, 8);
            rate = Le32(data, 28);
            attributes = Le32(data, 32);
        } else if (id == "rate") {
            rates = data;
        } else if (id == "seq ") {
            sequence = data;
        } else if (id == "LIST" && data.size() >= 4 && data.substr(0, 4) == "fram") {
            return Chunks(data.substr(4), [&](std::string_view inner, std::string_view frame) {
                if (inner == "icon" && out.Frames.size() < MaxCount)
                    out.Frames.emplace_back(frame);
                return true;
            });
        }
        return true;
    });
    if (!whole) {
        error = "a chunk runs past the end of the file";
        return false;
    }
    if (!header) {
        error = "no animation header";
        return false;
    }
    if (!(attributes & IconFrames)) {
        error = "its frames are raw bitmaps, not icons";
        return false;
    }
    if (frames == 0 || frames > MaxCount || steps > MaxCount || out.Frames.size() < frames) {
        error = "the frames do not match the header's count";
        return false;
    }
    out.Frames.resize(frames);
    // Without a sequence the frames are the steps.
    if (steps == 0 || sequence.empty())
        steps = frames;
    std::vector<int> order = Values(sequence, steps), times = Values(rates, steps);
    for (uint32_t i = 0; i < steps; ++i) {
        const int frame = i < order.size() ? order[i] : static_cast<int>(i % frames);
        if (frame < 0 || static_cast<uint32_t>(frame) >= frames) {
            error = "the sequence names a frame the file does not hold";
            return false;
        }
        out.StepFrames.push_back(frame);
        out.StepJiffies.push_back(i < times.size() ? times[i] : static_cast<int>(rate));
    }
    return true;
}
