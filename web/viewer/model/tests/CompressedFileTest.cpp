// The compressed screen document stream: plain headers, zlib bodies that Python's zlib reads and
// writes too, byte-exact round trips, and clear errors for short or damaged files.
#include "web/viewer/model/CompressedFile.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenError.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds screen documents as byte strings, a 2070-byte header from Header followed by text from
// Body, passes them through CompressedFile into a temporary folder and compares the raw file as
// well as what is read back. Two int32 numbers at the front of the header, a version and a second
// number, decide between a plain and a compressed body. WriteDocument and ReadDocument open the
// file, move the bytes in pieces and close it, so a case can vary the piece size apart from the
// content. Python's zlib serves as an independent check of the format.
std::string Header(int32_t version, int32_t second) {
    std::string h(CompressedFile::HeaderSize, '\0');
    std::memcpy(h.data(), &version, 4);
    std::memcpy(h.data() + 4, &second, 4);
    // The rest of the header is a pattern that wraps at 256: byte 8 is 56, byte 37 is 259 - 256 =
    // 3. A shifted or lost header byte therefore shows up in a comparison.
    for (size_t i = 8; i < h.size(); ++i)
        h[i] = static_cast<char>(i * 7);
    return h;
}

// A body that compresses but is not trivial: a counter pattern with text runs.
std::string Body(size_t size) {
    std::string b;
    // The factor scatters the counter: i = 0 gives "obj0;" and i = 1 gives "obj35761;", the last
    // five digits of 2654435761. The loop may overshoot within a run, which the resize cuts off.
    for (size_t i = 0; b.size() < size; ++i)
        b += "obj" + std::to_string(i * 2654435761u % 100000) + ";";
    b.resize(size);
    return b;
}

// The piece must be above zero, or the loop never advances. For 14415 bytes and a piece of 100 it
// makes 144 full writes and a last one of 15 bytes.
void WriteDocument(const std::string &path, const std::string &bytes, size_t piece) {
    CompressedFile f;
    f.Open(path, CPlainFile::modeCreate);
    for (size_t at = 0; at < bytes.size(); at += piece)
        f.Write(bytes.data() + at, std::min(piece, bytes.size() - at));
    f.Close();
}

// Appends only as many bytes as Read reports, so a short read is fine, and takes the first 0 as
// the end of the document.
std::string ReadDocument(const std::string &path, size_t piece) {
    CompressedFile f;
    f.Open(path, CPlainFile::modeRead);
    std::string out;
    std::string buffer(piece, '\0');
    for (size_t n; (n = f.Read(buffer.data(), piece)) > 0;)
        out.append(buffer.data(), n);
    f.Close();
    return out;
}

// The path reaches the script as sys.argv[1]. A failed assert in the script gives a nonzero exit
// status, which fails the test here, but the output is still returned.
std::string Python(const std::string &script, const std::string &path) {
    std::string output;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", script, path}, &output), 0);
    return output;
}

} // namespace

TEST(CompressedFile, PlainDocumentsStayPlain) {
    TTempFolder dir;
    // Each pair misses one of the two conditions for compression: 101 is just below the first
    // compressed version, 102, and 500 comes with a second number of 0.
    for (const auto &[version, second] : {std::pair{101, 1}, std::pair{500, 0}, std::pair{0, 1}}) {
        const std::string bytes = Header(version, second) + Body(9000);
        WriteDocument(dir.File("plain.kda"), bytes, 4096);
        EXPECT_EQ(dir.Read("plain.kda"), bytes) << version << "/" << second;
        EXPECT_EQ(ReadDocument(dir.File("plain.kda"), 4096), bytes) << version << "/" << second;
    }
}

// The script below cuts the header off with a literal 2070, so it has to change together with
// CompressedFile::HeaderSize.
TEST(CompressedFile, CompressedBodyIsOneZlibStreamAfterThePlainHeader) {
    TTempFolder dir;
    const std::string header = Header(102, 1);
    const std::string body = Body(50000);
    WriteDocument(dir.File("doc.kda"), header + body, 4096);
    const std::string file = dir.Read("doc.kda");
    ASSERT_GT(file.size(), header.size());
    EXPECT_EQ(file.substr(0, header.size()), header);
    // The limit is 2070 + 25000 = 27070 bytes, which a body stored without compression would
    // exceed.
    EXPECT_LT(file.size(), header.size() + body.size() / 2);
    // Python's zlib reads the body as one complete zlib stream.
    const std::string inflated = Python("import sys,zlib\n"
                                        "d=open(sys.argv[1],'rb').read()[2070:]\n"
                                        "o=zlib.decompressobj(); r=o.decompress(d)\n"
                                        "assert o.eof and not o.unused_data\n"
                                        "sys.stdout.write(r.decode('latin-1'))",
                                        dir.File("doc.kda"));
    // The body is plain ASCII without line ends, so decoding it as latin-1 and printing it gives
    // the same bytes back.
    EXPECT_EQ(inflated, body);
    EXPECT_EQ(ReadDocument(dir.File("doc.kda"), 4096), header + body);
    // Any second number but 0 asks for it, a negative one as well.
    WriteDocument(dir.File("negative.kda"), Header(102, -1) + body, 4096);
    EXPECT_LT(dir.Read("negative.kda").size(), header.size() + body.size() / 2);
    EXPECT_EQ(ReadDocument(dir.File("negative.kda"), 4096), Header(102, -1) + body);
}

TEST(CompressedFile, ReadsWhatPythonCompressed) {
    TTempFolder dir;
    const std::string header = Header(500, 7);
    const std::string body = Body(30000);
    dir.Write("body.bin", body);
    dir.Write("head.bin", header);
    Python("import sys,zlib,os\n"
           "d=os.path.dirname(sys.argv[1])\n"
           "h=open(os.path.join(d,'head.bin'),'rb').read(); b=open(os.path.join(d,'body.bin'),'rb').read()\n"
           "open(sys.argv[1],'wb').write(h+zlib.compress(b,9))",
           dir.File("py.kda"));
    EXPECT_EQ(ReadDocument(dir.File("py.kda"), 4096), header + body);
}

// Pieces of 100 split the header over 21 writes, the last of them holding 70 header bytes and 30
// body bytes; a piece of 4096 holds the whole header and 2026 body bytes. The files are compared
// by content read back, not by their compressed bytes.
TEST(CompressedFile, SmallPiecesGiveTheSameFile) {
    TTempFolder dir;
    const std::string bytes = Header(108, 1) + Body(12345);
    WriteDocument(dir.File("big.kda"), bytes, 4096);
    WriteDocument(dir.File("small.kda"), bytes, 100);
    EXPECT_EQ(ReadDocument(dir.File("big.kda"), 100), bytes);
    EXPECT_EQ(ReadDocument(dir.File("small.kda"), 4096), bytes);
}

TEST(CompressedFile, DocumentShorterThanItsHeaderIsWrittenPlainAndReportedOnRead) {
    TTempFolder dir;
    // These 100 bytes include both numbers, and they ask for compression, yet the file stays plain
    // because the header is never complete.
    const std::string bytes = Header(500, 1).substr(0, 100);
    WriteDocument(dir.File("short.kda"), bytes, 4096);
    EXPECT_EQ(dir.Read("short.kda"), bytes);
    CompressedFile f;
    f.Open(dir.File("short.kda"), CPlainFile::modeRead);
    CScreenArchive ar(f, CScreenArchive::load);
    std::string buffer(CompressedFile::HeaderSize, '\0');
    try {
        ar.Read(buffer.data(), buffer.size());
        FAIL() << "a short header was read";
    } catch (const EScreenFormat &e) {
        EXPECT_STREQ(e.what(), "the screen document is shorter than its 2070-byte header");
    }
}

TEST(CompressedFile, DamagedAndCutBodiesEndTheReadWithTheirReason) {
    TTempFolder dir;
    const std::string bytes = Header(500, 1) + Body(40000);
    WriteDocument(dir.File("doc.kda"), bytes, 4096);
    const std::string good = dir.Read("doc.kda");

    struct TCase {
        const char *Name;
        std::string File;
        const char *Reason;
    };
    std::string damaged = good;
    // Starts two bytes into the body to leave the zlib stream header intact, so the damage lies in
    // the data behind it. XOR with a nonzero value changes every byte it touches: 2072, 2109, 2146
    // and so on.
    for (size_t i = CompressedFile::HeaderSize + 2; i < damaged.size(); i += 37)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    const TCase cases[] = {
        {"damaged", damaged, "the compressed body of the screen document is damaged"},
        {"cut", good.substr(0, good.size() - 200),
         "the compressed body of the screen document ends before its end mark"},
    };
    for (const TCase &c : cases) {
        dir.Write("bad.kda", c.File);
        CompressedFile f;
        f.Open(dir.File("bad.kda"), CPlainFile::modeRead);
        CScreenArchive ar(f, CScreenArchive::load);
        // Asks for the full original length, so the read cannot succeed before it meets the damage
        // or the cut.
        std::string buffer(bytes.size(), '\0');
        try {
            ar.Read(buffer.data(), buffer.size());
            ADD_FAILURE() << c.Name << ": read in full";
        } catch (const EScreenFormat &e) {
            // Finding the reason at position 0 is a prefix test, so the message may go on with
            // more detail after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.Reason, 0), 0u) << c.Name << ": " << e.what();
        }
    }
}

TEST(CompressedFile, MissingFileIsNamed) {
    CompressedFile f;
    try {
        f.Open("/nonexistent/folder/screen.kda", CPlainFile::modeRead);
        FAIL();
    } catch (const EScreenFormat &e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/folder/screen.kda"), std::string::npos);
    }
}

TEST(CompressedFile, OneStreamObjectServesOneFileAfterAnother) {
    TTempFolder dir;
    const std::string compressed = Header(500, 1) + Body(5000);
    const std::string plain = Header(101, 1) + Body(3000);
    CompressedFile f;
    f.Open(dir.File("c.kda"), CPlainFile::modeCreate);
    f.Write(compressed.data(), compressed.size());
    f.Close();
    // The document just written asked for compression, so a false here shows that Close resets the
    // state before the next Open.
    EXPECT_FALSE(f.IsCompressed());
    f.Open(dir.File("p.kda"), CPlainFile::modeCreate);
    f.Write(plain.data(), plain.size());
    f.Close();
    EXPECT_EQ(dir.Read("p.kda"), plain);
    EXPECT_EQ(ReadDocument(dir.File("c.kda"), 4096), compressed);
}
