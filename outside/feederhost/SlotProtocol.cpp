#include "outside/feederhost/SlotProtocol.h"

#include "outside/coreapi/Wire.h"
#include "platform/system/CodePage.h"

#include <cstring>

namespace {

enum : std::uint8_t { VtEmpty = 0, VtInt16 = 2, VtInt32 = 3, VtSingle = 4, VtDouble = 5, VtText = 8, VtBoolean = 11 };

template <class T> void Put(std::vector<unsigned char> &bytes, T v) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof v);
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

// One value at the reader; EWireError when cut short.
TVariant ReadSlotValue(TWireReader &in, const std::string &what) {
    const auto type = in.Get<std::uint8_t>();
    switch (type) {
    case VtEmpty:
        return {};
    case VtInt16:
        return TVariant(in.Get<std::int16_t>());
    case VtInt32:
        return TVariant(in.Get<std::int32_t>());
    case VtSingle:
        return TVariant(in.Get<float>());
    case VtDouble:
        return TVariant(in.Get<double>());
    case VtBoolean:
        return TVariant(in.Get<std::int16_t>() != 0);
    case VtText: {
        std::string text(in.GetCount(1), '\0');
        for (char &c : text)
            c = in.Get<char>();
        if (!IsValidUtf8(text))
            throw ESlotProtocolError("the " + what + " text is not UTF-8");
        return TVariant(std::move(text));
    }
    default:
        throw ESlotProtocolError("a " + what + " value of unknown type " + std::to_string(type));
    }
}

std::uint32_t ReadLength(const unsigned char *header) {
    std::uint32_t length;
    std::memcpy(&length, header, 4);
    return length;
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
        Put(bytes, static_cast<std::int16_t>(value.AsBoolean() ? -1 : 0));
        return;
    case TVarType::Text: {
        const std::string text = value.AsText();
        bytes.push_back(VtText);
        Put(bytes, static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return;
    }
    default:
        break;
    }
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
    std::vector<unsigned char> body(1, static_cast<std::uint8_t>(kind));
    Put(body, dispId);
    body.push_back(static_cast<std::uint8_t>(args.size()));
    for (const TVariant &arg : args)
        AppendSlotValue(body, arg);
    std::vector<unsigned char> frame;
    frame.reserve(4 + body.size());
    Put(frame, static_cast<std::uint32_t>(body.size()));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

std::uint32_t SlotReplyLength(const unsigned char header[4]) {
    const std::uint32_t length = ReadLength(header);
    if (length > MaxSlotReply)
        throw ESlotProtocolError("a reply of " + std::to_string(length) + " bytes is too long");
    return length;
}

TVariant DecodeSlotReply(const unsigned char *body, size_t size) {
    TWireReader in(body, size);
    TVariant value;
    try {
        value = ReadSlotValue(in, "reply");
    } catch (const EWireError &) {
        throw ESlotProtocolError("the reply is cut short");
    }
    if (!in.AtEnd())
        throw ESlotProtocolError("stray bytes after the reply value");
    return value;
}

std::vector<unsigned char> EncodeSlotReply(const TVariant &value) {
    std::vector<unsigned char> body;
    AppendSlotValue(body, value);
    std::vector<unsigned char> frame;
    Put(frame, static_cast<std::uint32_t>(body.size()));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

void TSlotCallReader::Feed(const unsigned char *data, size_t size) {
    if (FStart > 0 && FStart == FBuffer.size()) {
        FBuffer.clear();
        FStart = 0;
    }
    FBuffer.insert(FBuffer.end(), data, data + size);
}

bool TSlotCallReader::Next(TSlotCall &call) {
    if (FBuffer.size() - FStart < 4)
        return false;
    const std::uint32_t length = ReadLength(FBuffer.data() + FStart);
    if (length > MaxSlotCall)
        throw ESlotProtocolError("a call of " + std::to_string(length) + " bytes is too long");
    if (FBuffer.size() - FStart - 4 < length)
        return false;
    TWireReader in(FBuffer.data() + FStart + 4, length);
    TSlotCall read;
    try {
        const auto kind = in.Get<std::uint8_t>();
        if (kind != static_cast<std::uint8_t>(TSlotCallKind::Method) &&
            kind != static_cast<std::uint8_t>(TSlotCallKind::Get) && kind != static_cast<std::uint8_t>(TSlotCallKind::Put))
            throw ESlotProtocolError("a call of unknown kind " + std::to_string(kind));
        read.Kind = static_cast<TSlotCallKind>(kind);
        read.DispId = in.Get<std::int32_t>();
        const auto count = in.Get<std::uint8_t>();
        for (unsigned i = 0; i < count; ++i)
            read.Args.push_back(ReadSlotValue(in, "call"));
    } catch (const EWireError &) {
        throw ESlotProtocolError("a call is cut short inside its length of " + std::to_string(length) + " bytes");
    }
    if (!in.AtEnd())
        throw ESlotProtocolError("stray bytes after the arguments of a call");
    FStart += 4 + length;
    if (FStart == FBuffer.size()) {
        FBuffer.clear();
        FStart = 0;
    }
    call = std::move(read);
    return true;
}
