// The camera readers of outside bytes: the first byte chooses the piece size; the rest is read
// as a motion-JPEG reply fed in pieces and as MELOOK picture blocks, and every picture either
// reader yields goes through the JPEG decoder.
#include "fuzz/FuzzInput.h"
#include "web/viewer/camera/protocol/CameraJpeg.h"
#include "web/viewer/camera/protocol/MelookProtocol.h"
#include "web/viewer/camera/protocol/MjpegPartReader.h"

namespace {

void Decode(const std::string &picture) {
    DecodeJpegFrame(reinterpret_cast<const unsigned char *>(picture.data()), picture.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput in(data, size);
    const size_t piece = 1 + in.Byte();
    const std::string rest(in.Rest());

    TMjpegPartReader parts;
    for (size_t at = 0; at < rest.size(); at += piece) {
        parts.Feed(rest.data() + at, std::min(piece, rest.size() - at));
        std::string picture, error;
        TMjpegPartReader::TStep step;
        while ((step = parts.Next(picture, error)) == TMjpegPartReader::Picture)
            Decode(picture);
        if (step == TMjpegPartReader::Failed)
            break;
    }

    std::string blocks = rest;
    blocks.resize((blocks.size() + MelookBlockSize - 1) / MelookBlockSize * MelookBlockSize, '\0');
    TMelookPictureReader pictures;
    for (size_t at = 0; at < blocks.size(); at += MelookBlockSize) {
        std::string jpeg, error;
        const auto step = pictures.AddBlock(blocks.data() + at, jpeg, error);
        if (step == TMelookPictureReader::Failed)
            break;
        if (step == TMelookPictureReader::Picture)
            Decode(jpeg);
    }
    Decode(rest);
    return 0;
}
