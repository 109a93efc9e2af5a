// The compound file against its peers: files written by LibreOffice and gnumeric read as olefile
// and gsf read them, and a stream replaced in a file of more than 109 FAT sectors read back by
// olefile and LibreOffice with every other stream unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

using Listing = std::map<std::string, std::string>; // path -> "size sha256"

std::string Hex(const TBytes &bytes) {
    static const char *digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

std::string Escape(std::u16string_view name) {
    std::string out;
    for (char16_t c : name) {
        if (c < 32) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += Utf16ToUtf8(std::u16string_view(&c, 1));
        }
    }
    return out;
}

TBytes ReadCurrent(TOle2File &file) {
    TBytes out(static_cast<std::size_t>(file.StreamSize()));
    file.ReadFromStream(out.data(), static_cast<std::int64_t>(out.size()));
    return out;
}

TBytes ReadNamed(const std::string &path, std::u16string_view stream) {
    TFileStream input(path, false);
    TOle2File file(input);
    file.FindStream(stream);
    return ReadCurrent(file);
}

Listing OurListing(const std::string &path) {
    TCryptoAPIEncryptionFactory crypto;
    auto sha = crypto.NewShaHash(256);
    TFileStream input(path, false);
    TOle2File file(input);
    Listing listing;
    for (const auto &name : file.StreamNames()) {
        // Drop the root's element: olefile paths start below it.
        std::u16string rest = name.substr(name.find(u'\0', 1) + 1);
        std::string key;
        for (std::size_t from = 0; from <= rest.size();) {
            std::size_t to = std::min(rest.find(u'\0', from), rest.size());
            key += (key.empty() ? "" : "/") + Escape(std::u16string_view(rest).substr(from, to - from));
            from = to + 1;
        }
        file.FindStream(name);
        TBytes data = ReadCurrent(file);
        listing[key] = std::to_string(data.size()) + " " + Hex(sha->ComputeHash(data));
    }
    return listing;
}

Listing OlefileListing(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/olelist.py", path}, &out), 0) << path;
    Listing listing;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        auto a = line.find('\t'), b = line.rfind('\t');
        listing[line.substr(0, a)] = line.substr(a + 1, b - a - 1) + " " + line.substr(b + 1);
    }
    return listing;
}

std::string FileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Ole2Peer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        Folder->Write("values.csv", "name,amount,when\nalpha,1.5,2024-01-02\nbeta,-3,2023-12-31\n\"g,amma\",1e10,\n");
        Profile = "-env:UserInstallation=file://" + Folder->File("profile");
        ASSERT_EQ(RunProgram({"soffice", Profile, "--headless", "--convert-to", "xls", "--outdir", Folder->Path(),
                              Folder->File("values.csv")}),
                  0);
        ASSERT_EQ(RunProgram({"ssconvert", Folder->File("values.csv"), Folder->File("gnumeric.xls")}), 0);
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }
    static std::string ToCsv(const std::string &xls, const std::string &name) {
        std::string dir = Folder->File(name);
        RunProgram({"soffice", Profile, "--headless", "--convert-to", "csv", "--outdir", dir, xls});
        std::string base = xls.substr(xls.rfind('/') + 1);
        return FileText(dir + "/" + base.substr(0, base.rfind('.')) + ".csv");
    }
    static TTempFolder *Folder;
    static std::string Profile;
};

TTempFolder *Ole2Peer::Folder = nullptr;
std::string Ole2Peer::Profile;

} // namespace

TEST_F(Ole2Peer, StreamsOfLibreOfficeAndGnumericFilesMatchOlefileAndGsf) {
    for (const std::string name : {"values.xls", "gnumeric.xls"}) {
        std::string path = Folder->File(name);
        Listing ours = OurListing(path);
        EXPECT_EQ(ours, OlefileListing(path)) << name;
        EXPECT_TRUE(ours.count("Workbook")) << name;
        std::string gsfList, gsfWorkbook;
        ASSERT_EQ(RunProgram({"gsf", "list", path}, &gsfList), 0);
        for (const auto &entry : ours) {
        const std::string &stream = entry.first;
            std::string plain = stream.substr(stream.rfind("\\x") == 0 ? 4 : 0);
            EXPECT_NE(gsfList.find(plain), std::string::npos) << name << ": " << stream;
        }
        ASSERT_EQ(RunProgram({"gsf", "cat", path, "Workbook"}, &gsfWorkbook), 0);
        TBytes workbook = ReadNamed(path, u"Workbook");
        EXPECT_EQ(std::string(workbook.begin(), workbook.end()), gsfWorkbook) << name;
    }
}

TEST_F(Ole2Peer, ReplacingTheWorkbookOfASevenMegabyteFile) {
    const std::string source = Folder->File("values.xls");
    const TBytes workbook = ReadNamed(source, u"Workbook");
    const std::string expectedCsv = ToCsv(source, "csv0");
    ASSERT_FALSE(expectedCsv.empty());

    // A template of 7.5 MB: the workbook followed by zeros after its last EOF record.
    const std::string big = Folder->File("big.xls");
    {
        TFileStream input(source, false);
        TFileStream output(big, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        TBytes padding(7'500'000 - workbook.size());
        file.WritePlainBytes(workbook, static_cast<int>(workbook.size()));
        file.WritePlainBytes(padding, static_cast<int>(padding.size()));
    }
    TBytes header = ReadAllBytes(big);
    ASSERT_GT(ReadUInt32LE(header, 44), 109u);
    ASSERT_GT(ReadUInt32LE(header, 72), 0u); // DIFAT sectors
    Listing before = OlefileListing(big);
    EXPECT_EQ(OurListing(big), before);
    EXPECT_EQ(ToCsv(big, "csv1"), expectedCsv);

    const std::string replaced = Folder->File("replaced.xls");
    {
        TFileStream input(big, false);
        TFileStream output(replaced, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        file.WritePlainBytes(workbook, static_cast<int>(workbook.size()));
    }
    Listing after = OlefileListing(replaced);
    ASSERT_EQ(after.size(), before.size());
    for (const auto &[stream, info] : before) {
        if (stream != "Workbook") {
            EXPECT_EQ(after[stream], info) << stream;
        }
    }
    EXPECT_EQ(ReadNamed(replaced, u"Workbook").size(), 4096u);
    EXPECT_EQ(ToCsv(replaced, "csv2"), expectedCsv);
}

TEST_F(Ole2Peer, DeletedStreamsAreGoneForOlefile) {
    const std::string source = Folder->File("values.xls");
    const std::string out = Folder->File("nocompobj.xls");
    const TBytes workbook = ReadNamed(source, u"Workbook");
    {
        TFileStream input(source, false);
        TFileStream output(out, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {u"\x01" u"CompObj"});
        file.WritePlainBytes(workbook, static_cast<int>(workbook.size()));
    }
    Listing before = OlefileListing(source), after = OlefileListing(out);
    EXPECT_FALSE(after.count("\\x01CompObj"));
    EXPECT_EQ(after.size() + 1, before.size());
    EXPECT_EQ(after["\\x05SummaryInformation"], before["\\x05SummaryInformation"]);
}
