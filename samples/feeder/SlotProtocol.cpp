/*
 * Turns component calls into length-prefixed frames, and reply bodies back into values.
 * EncodeSlotCall writes the kind, the id, the argument count and then each argument through
 * AppendSlotValue, as a type byte and its payload. For a reply the four header bytes go through
 * SlotReplyLength first, and the body of that length then goes to DecodeSlotReply. Both directions
 * share one set of type bytes, and nothing is kept between calls.
 */
#include "samples/feeder/SlotProtocol.h"

#include "outside/coreapi/Wire.h"
#include "platform/system/CodePage.h"

#include <cstring>

namespace {

enum : std::uint8_t { VtEmpty = 0, VtInt16 = 2, VtInt32 = 3, VtSingle = 4, VtDouble = 5, VtText = 8, VtBoolean = 11 };

// Copies the bytes as they lie in memory, so T must be trivially copyable and numbers go out in
// the machine's byte order: int16 -2 is fe ff on a little-endian one.
template <class T> void Put(std::vector<unsigned char> &bytes, T v) {
    unsigned char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    bytes.insert(bytes.end(), raw, raw + sizeof v);
}

} // namespace

void AppendSlotValue(std::vector<unsigned char> &bytes, const TVariant &value) {
    switch (value.Type()) {
    case TVarType::Empty:
        bytes.push_back(VtEmpty);
        return;
    case TVarType::Int16:
        bytes.push_back(VtInt16);
        Put(bytes, value.AsInt16());
        return;
    case TVarType::Int32:
        bytes.push_back(VtInt32);
        Put(bytes, value.AsInt32());
        return;
    case TVarType::Single:
        bytes.push_back(VtSingle);
        Put(bytes, value.AsSingle());
        return;
    case TVarType::Boolean:
        bytes.push_back(VtBoolean);
        // True travels as a 16-bit -1, the bytes ff ff; the decoder takes any non-zero number as
        // true.
        Put(bytes, static_cast<std::int16_t>(value.AsBoolean() ? -1 : 0));
        return;
    case TVarType::Text: {
        const std::string text = value.AsText();
        bytes.push_back(VtText);
        // The length counts bytes, not characters: two kanji in UTF-8 give 6.
        Put(bytes, static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return;
    }
    default:
        break;
    }
    // A type without a case above goes out as a double if it converts, else as its literal text.
    // The recursion ends after one step, because text has a case of its own.
    TVariant number;
    std::string error;
    if (value.TryConvert(TVarType::Double, number, error)) {
        bytes.push_back(VtDouble);
        Put(bytes, number.AsDouble());
    } else {
        AppendSlotValue(bytes, TVariant(value.Literal()));
    }
}

std::vector<unsigned char> EncodeSlotCall(TSlotCallKind kind, std::int32_t dispId, const std::vector<TVariant> &args) {
    std::vector<unsigned char> body;
    body.push_back(static_cast<std::uint8_t>(kind));
    Put(body, dispId);
    // The count has one byte, so a call can carry at most 255 arguments.
    body.push_back(static_cast<std::uint8_t>(args.size()));
    for (const TVariant &arg : args)
        AppendSlotValue(body, arg);
    std::vector<unsigned char> frame;
    frame.reserve(4 + body.size());
    // The length leaves out its own four bytes: a call without arguments has a body of 1 + 4 + 1 =
    // 6 and a frame of 10 bytes.
    Put(frame, static_cast<std::uint32_t>(body.size()));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

std::uint32_t SlotReplyLength(const unsigned char header[4]) {
    std::uint32_t length;
    std::memcpy(&length, header, 4);
    // Refused on the header alone, before a body of that size is read; a length equal to the limit
    // still passes.
    if (length > MaxSlotReply)
        throw ESlotProtocolError("a reply of " + std::to_string(length) + " bytes is too long");
    return length;
}

TVariant DecodeSlotReply(const unsigned char *body, size_t size) {
    TWireReader in(body, size);
    TVariant value;
    try {
        const auto type = in.Get<std::uint8_t>();
        switch (type) {
        case VtEmpty:
            break;
        case VtInt16:
            value = TVariant(in.Get<std::int16_t>());
            break;
        case VtInt32:
            value = TVariant(in.Get<std::int32_t>());
            break;
        case VtSingle:
            value = TVariant(in.Get<float>());
            break;
        case VtDouble:
            value = TVariant(in.Get<double>());
            break;
        case VtBoolean:
            value = TVariant(in.Get<std::int16_t>() != 0);
            break;
        case VtText: {
            // The count is in bytes; one that promises more than the body holds ends in the
            // cut-short error below.
            std::string text(in.GetCount(1), '\0');
            for (char &c : text)
                c = in.Get<char>();
            if (!IsValidUtf8(text))
                throw ESlotProtocolError("the reply text is not UTF-8");
            value = TVariant(std::move(text));
            break;
        }
        default:
            throw ESlotProtocolError("a reply value of unknown type " + std::to_string(type));
        }
    } catch (const EWireError &) {
        throw ESlotProtocolError("the reply is cut short");
    }
    // A body holds exactly one value: 2, 1, 0 is the int16 1, while 2, 1, 0, 0 is refused.
    if (!in.AtEnd())
        throw ESlotProtocolError("stray bytes after the reply value");
    return value;
}
