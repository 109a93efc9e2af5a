// The compressed screen document stream: a plain header, then a zlib body read and written in
// 4096-byte blocks. A damaged body stops the data where inflate failed and names the reason.
#include "web/viewer/model/CompressedFile.h"

#include "web/viewer/model/ScreenError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <zlib.h>

// Carries a document between the caller and CPlainFile, gathering header bytes in FHeader until
// the last one arrives; StartBody then decides once whether the rest is copied as it is or run
// through zlib. Read takes its input from FInput, which FillInput refills, and goes on until the
// request is met or FBodyEnded is set. Write sends body bytes through DeflateInput when they are
// to be compressed. Close must follow the last Write, since it alone finishes the deflate stream,
// and it resets the state for another use. The flags beside the two zlib streams tell which of
// them was started.
struct CompressedFile::TZStreams {
    z_stream Inflate{};
    z_stream Deflate{};
    bool Inflating = false;
    bool Deflating = false;
};

CompressedFile::CompressedFile() : FZ(std::make_unique<TZStreams>()) {}

CompressedFile::~CompressedFile() {
    ReleaseStreams();
}

bool CompressedFile::HeaderAsksCompression(const unsigned char *header) {
    int32_t version, second;
    std::memcpy(&version, header, 4);
    std::memcpy(&second, header + 4, 4);
    // Version 102 with a second value of 1 gives a compressed body; version 101 stays plain
    // whatever the second value is.
    return version > 101 && second != 0;
}

// Overwrites the whole buffer, so it may run only when FInputPos has reached FInputEnd; unread
// bytes would be lost.
bool CompressedFile::FillInput() {
    if (FInput.empty())
        FInput.resize(BlockSize);
    FInputPos = 0;
    FInputEnd = CPlainFile::Read(FInput.data(), BlockSize);
    return FInputEnd > 0;
}

void CompressedFile::StartBody() {
    FCompressed = HeaderAsksCompression(FHeader.data());
    if (!FCompressed)
        return;
    if (FWriting) {
        if (deflateInit(&FZ->Deflate, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw EScreenFormat("cannot start compressing the screen document");
        // Set only after zlib accepted the stream, so ReleaseStreams does not end one that failed
        // to start.
        FZ->Deflating = true;
    } else {
        if (inflateInit(&FZ->Inflate) != Z_OK)
            throw EScreenFormat("cannot start decompressing the screen document");
        FZ->Inflating = true;
    }
}

// Returns fewer bytes than asked only once FBodyEnded is set. One call may cross from header to
// body: 3000 bytes asked at the start are 2070 of header and 930 of body.
size_t CompressedFile::Read(void *buffer, size_t count) {
    auto *out = static_cast<unsigned char *>(buffer);
    size_t done = 0;
    while (done < count && !FBodyEnded) {
        if (FInputPos == FInputEnd && !FillInput()) {
            // Running out of input is a normal end only for a plain body, which leaves FFailure
            // empty. An empty file counts as a short header.
            if (FHeaderDone < HeaderSize)
                FFailure = "the screen document is shorter than its " + std::to_string(HeaderSize) + "-byte header";
            else if (FCompressed)
                FFailure = "the compressed body of the screen document ends before its end mark";
            FBodyEnded = true;
            break;
        }
        if (FHeaderDone < HeaderSize) {
            const size_t n = std::min({count - done, HeaderSize - FHeaderDone, FInputEnd - FInputPos});
            std::memcpy(out + done, FInput.data() + FInputPos, n);
            std::memcpy(FHeader.data() + FHeaderDone, FInput.data() + FInputPos, n);
            done += n;
            FInputPos += n;
            FHeaderDone += n;
            if (FHeaderDone == HeaderSize)
                StartBody();
            continue;
        }
        if (!FCompressed) {
            const size_t n = std::min(count - done, FInputEnd - FInputPos);
            std::memcpy(out + done, FInput.data() + FInputPos, n);
            done += n;
            FInputPos += n;
            continue;
        }
        z_stream &z = FZ->Inflate;
        // The body starts inside the block that brought the end of the header: after a full first
        // block, inflate gets the 2026 bytes from offset 2070 on.
        z.next_in = FInput.data() + FInputPos;
        z.avail_in = static_cast<uInt>(FInputEnd - FInputPos);
        z.next_out = out + done;
        z.avail_out = static_cast<uInt>(count - done);
        const int rc = inflate(&z, Z_NO_FLUSH);
        done = static_cast<size_t>(z.next_out - out);
        FInputPos = static_cast<size_t>(z.next_in - FInput.data());
        if (rc == Z_STREAM_END) {
            FBodyEnded = true;
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            // Z_BUF_ERROR only means that no progress was possible, so the loop goes on. For real
            // damage, the bytes inflated before it are already counted in done and still reach the
            // caller.
            FFailure = std::string("the compressed body of the screen document is damaged (") +
                       (z.msg ? z.msg : "inflate error " + std::to_string(rc)) + ")";
            FBodyEnded = true;
        }
    }
    return done;
}

void CompressedFile::DeflateInput(const unsigned char *data, size_t count, bool finish) {
    z_stream &z = FZ->Deflate;
    z.next_in = const_cast<unsigned char *>(data);
    z.avail_in = static_cast<uInt>(count);
    unsigned char block[BlockSize];
    for (;;) {
        z.next_out = block;
        z.avail_out = BlockSize;
        const int rc = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR)
            throw EScreenFormat("compressing the screen document failed");
        CPlainFile::Write(block, BlockSize - z.avail_out);
        // A full block may mean that deflate holds more output, so the loop runs until a block
        // comes back with room left. When finishing, only Z_STREAM_END shows that the end mark is
        // out.
        if (finish ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0)
            return;
    }
}

void CompressedFile::Write(const void *buffer, size_t count) {
    FWriting = true;
    const auto *in = static_cast<const unsigned char *>(buffer);
    if (FHeaderDone < HeaderSize) {
        // The header is collected whole first: only then is it known whether the body is compressed.
        const size_t n = std::min(count, HeaderSize - FHeaderDone);
        std::memcpy(FHeader.data() + FHeaderDone, in, n);
        FHeaderDone += n;
        in += n;
        // Writes of 2000 and then 100 bytes give 70 of the second to the header and leave 30 for
        // the body.
        count -= n;
        if (FHeaderDone < HeaderSize)
            return;
        CPlainFile::Write(FHeader.data(), HeaderSize);
        StartBody();
    }
    if (count == 0)
        return;
    if (FCompressed)
        DeflateInput(in, count, false);
    else
        CPlainFile::Write(in, count);
}

void CompressedFile::SetLength(int64_t) {}

void CompressedFile::ReleaseStreams() {
    if (FZ->Deflating)
        deflateEnd(&FZ->Deflate);
    if (FZ->Inflating)
        inflateEnd(&FZ->Inflate);
    FZ->Deflating = FZ->Inflating = false;
    FInput.clear();
    FInput.shrink_to_fit();
}

void CompressedFile::Close() {
    if (!IsOpen())
        return;
    try {
        if (FWriting && FHeaderDone < HeaderSize)
            CPlainFile::Write(FHeader.data(), FHeaderDone); // a document shorter than the header stays plain
        else if (FZ->Deflating)
            DeflateInput(nullptr, 0, true);
    } catch (...) {
        // A failed last write still frees the streams, closes the file and resets the state before
        // the exception goes on.
        ReleaseStreams();
        CPlainFile::Close();
        ResetState();
        throw;
    }
    ReleaseStreams();
    CPlainFile::Close();
    ResetState();
}

void CompressedFile::ResetState() {
    FZ = std::make_unique<TZStreams>();
    FCompressed = FBodyEnded = FWriting = false;
    FHeaderDone = FInputPos = FInputEnd = 0;
    // The reason is lost here, so ReadFailure has to be asked before Close.
    FFailure.clear();
}
