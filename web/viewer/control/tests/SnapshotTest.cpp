// The host's snapshot of a screen served live: however short the settling time, the picture
// shows the screen once it is loaded and drawn with its first values, every object on it.
#include "GateTestSupport.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"
#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/controls/CKvCtlEdit.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CLineGrap.h"
#include "web/viewer/writer/ScreenDescription.h"

#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

constexpr const char *Tags = "name,type,value\n"
                             "Level,double,72.5\n"
                             "Flow,double,12.25\n"
                             "Row:0000,double,0\n"
                             "Row:0001,double,50\n"
                             "Row:0002,double,100\n"
                             ".127.0.0.1_Kv_LANG,double,1\n";

constexpr int Columns = 25;
constexpr int Rows = 40;
constexpr int CellWidth = 39;
constexpr int CellHeight = 19;
constexpr unsigned Background = 0xe3e8ee;
constexpr unsigned High = 0x2eaa4f;

// A rectangle green while its tag is high and a value box under it, 1,000 times each.
std::string BigScreen() {
    std::string text = "screen 1000 800 background #e3e8ee\n";
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Columns; ++col) {
            const std::string x = std::to_string(10 + col * CellWidth), y = std::to_string(10 + row * CellHeight);
            const char *tag = (row + col) % 2 ? "[Level]" : "[Flow]";
            text += "rect " + x + " " + y + " 36 8 fill #c0c8d0 when " + tag + ">50 #2eaa4f\n";
            text += "value " + x + " " + std::to_string(18 + row * CellHeight) + " 36 10 " + tag +
                    " digits 4 decimals 1 size 9\n";
        }
    return text;
}

// Downloads of screens ("Ko" and six letters) left in the temporary folder.
int Downloads() {
    int found = 0;
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        found += entry.path().filename().string().rfind("Ko", 0) == 0;
    return found;
}

unsigned Rgb(const QImage &image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

class ScreenSnapshot : public testing::Test {
protected:
    void SetUp() override {
        Tagger = std::make_unique<TTagServerProcess>(Gate.Folder, Tags);
        ASSERT_TRUE(Tagger->Running());
        ASSERT_TRUE(Gate.Start());
        TScreenDocument document = BuildScreenDocument(BigScreen());
        WriteScreenDocument(Gate.Root() + "/big.kda", document);
        ASSERT_EQ(RunProgram({Host, "--register", std::string(KV_BIN_DIR) + "/libKvWebScreen.so"}), 0);
    }
    void TearDown() override {
        Gate.Stop();
        Tagger.reset();
    }
    const std::string Host = std::string(KV_BIN_DIR) + "/KvControlHost";
    TGateFixture Gate;
    std::unique_ptr<TTagServerProcess> Tagger;
    TTempFolder Temp;
};

TEST_F(ScreenSnapshot, ShowsEveryObjectWithItsValuesWhateverTheSettlingTime) {
    const std::string url = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/big.kda";
    for (const char *settle : {"0", "300"}) {
        const std::string png = Temp.File(std::string("big-") + settle + ".png");
        ASSERT_EQ(RunProgram({Host, "--document", url, "--size", "1000x800", "--snapshot", png, "--settle-ms", settle}),
                  0);
        QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << png;
        ASSERT_EQ(image.size(), QSize(1000, 800));
        std::set<unsigned> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(Rgb(image, x, y));
        ASSERT_GT(colours.size(), 2u) << "settle " << settle << ": the snapshot is blank";
        // Each rectangle shows the value of its tag: Level is high, Flow is not.
        int wrong = 0, unwritten = 0;
        for (int row = 0; row < Rows; ++row)
            for (int col = 0; col < Columns; ++col) {
                const int x = 10 + col * CellWidth, y = 10 + row * CellHeight;
                const unsigned expected = (row + col) % 2 ? High : 0xc0c8d0;
                wrong += Rgb(image, x + 18, y + 4) != expected;
                // The value under it is written in dark digits.
                bool ink = false;
                for (int dx = 2; dx < 34 && !ink; ++dx)
                    for (int dy = 1; dy < 9 && !ink; ++dy)
                        ink = qGray(image.pixel(x + dx, y + 8 + dy)) < 100;
                unwritten += !ink;
            }
        EXPECT_EQ(wrong, 0) << "settle " << settle;
        EXPECT_EQ(unwritten, 0) << "settle " << settle;
        EXPECT_EQ(Rgb(image, 999, 799), Background);
        EXPECT_EQ(Downloads(), 0) << "settle " << settle;
    }
}

// A screen of the object kinds a plain description has no words for, served by our web server
// and shown by the host with a background picture file from the disk: a group lends its fill
// states to a member of its own, a line graph plots the three elements of an array tag, and a
// value display shows its formatted number over the picture.
TEST_F(ScreenSnapshot, GroupsLineGraphsAndABackgroundPictureOverTheWeb) {
    TScreenDocument document = BuildScreenDocument("screen 400 300 background #ffffff\n"
                                                   "rect 20 20 100 60 fill #c0c8d0 when [Level]>50 #2eaa4f\n"
                                                   "value 20 200 150 26 [Level] digits 4 decimals 1 size 18\n");
    CGroup &root = *document.Root;
    auto *box = dynamic_cast<CPicture *>(root.Member(0));
    ASSERT_NE(box, nullptr);
    root.RemoveMember(box, false);
    std::unique_ptr<CData> member(box);
    auto owned = std::make_unique<CGroup>();
    CGroup *group = owned.get();
    // In its place first, so that it keeps a box around what it takes in.
    root.InsertMember(std::move(owned), 0);
    TDeepPtr<FillStateTable> table;
    box->GetFillStates(table);
    group->SetFillStates(table);
    box->SetFillStates(TDeepPtr<FillStateTable>());
    group->InsertMember(std::move(member), -1);

    auto graph = std::make_unique<CLineGrap>();
    graph->FCornerA = {160 * 16, 20 * 16};
    graph->FCornerB = {360 * 16, 120 * 16};
    graph->SetCornersFromPoints(graph->FCornerA, graph->FCornerB);
    graph->BuildRoundedOutline(true, 0, 0);
    graph->FSettings->FEnabled = 1;
    graph->FSettings->FValueText = "[Row]";
    graph->FSettings->FElementCount = 3;
    graph->SetLineColor(0x0000FF);
    graph->SetLineStyle(1);
    graph->SetLineWidth(3);
    root.InsertMember(std::move(graph), -1);
    // A live numeric entry window bound to a tag shows its value.
    auto edit = std::make_unique<CKvCtlEditNum>();
    edit->FDesignRect[0] = {220 * 16, 200 * 16};
    edit->FDesignRect[1] = {360 * 16, 228 * 16};
    edit->SetCornersFromPoints(edit->FDesignRect[0], edit->FDesignRect[1]);
    edit->FDisplayMode = 1;
    edit->FFontHeight = 18;
    edit->FTextColor = 0x000000;
    edit->FBackColor = 0xFFFFFF;
    edit->FBinding->FExpression = "[Flow]";
    edit->FBinding->FEnabled = 1;
    root.InsertMember(std::move(edit), -1);
    WriteScreenDocument(Gate.Root() + "/kinds.kda", document);

    QImage sky(40, 30, QImage::Format_RGB32);
    sky.fill(QColor(0x40, 0x80, 0xC0));
    const std::string picture = Temp.File("sky.png");
    ASSERT_TRUE(sky.save(QString::fromStdString(picture)));
    const std::string url = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/kinds.kda";
    const std::string png = Temp.File("kinds.png");
    ASSERT_EQ(RunProgram({Host, "--document", url, "BackImage=" + picture, "--size", "400x300", "--snapshot", png}), 0);
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull()) << png;
    if (const std::string folder = PictureFolder("viewer-png"); !folder.empty())
        image.save(QString::fromStdString(folder + "/screen-kinds.png"));
    EXPECT_EQ(Rgb(image, 70, 50), High) << "the group's fill state, Level above 50";
    // The graph runs from the bottom left (0) over the middle (50) to the top right (100).
    EXPECT_EQ(Rgb(image, 260, 70), 0xFF0000u);
    EXPECT_EQ(Rgb(image, 161, 119), 0xFF0000u);
    EXPECT_NE(Rgb(image, 161, 22), 0xFF0000u);
    // The background picture stretched over the screen, in its 5-6-5 colours.
    const QColor back = image.pixelColor(390, 290);
    EXPECT_NEAR(back.red(), 0x40, 8);
    EXPECT_NEAR(back.green(), 0x80, 4);
    EXPECT_NEAR(back.blue(), 0xC0, 8);
    bool ink = false;
    for (int x = 20; x < 170 && !ink; ++x)
        for (int y = 202; y < 224 && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 60;
    EXPECT_TRUE(ink) << "the value is written";
    int dark = 0;
    for (int x = 222; x < 358; ++x)
        for (int y = 202; y < 226; ++y)
            dark += qGray(image.pixel(x, y)) < 60;
    EXPECT_GT(dark, 20) << "the entry window shows its tag's value";
    EXPECT_EQ(Rgb(image, 226, 204), 0xFFFFFFu) << "on its own back colour";
}

// A served screen whose document holds pictures: the background is picture 8 of its picture
// table, stretched over the screen. A damaged picture record beside it costs only that picture,
// and the host says so: the snapshot is written, with the reason on standard error.
TEST_F(ScreenSnapshot, TheBackgroundPictureOfTheDocumentsPictureTable) {
    TScreenDocument document = BuildScreenDocument("screen 400 300 background #ffffff\n"
                                                   "rect 20 20 100 60 fill #00ff00\n");
    document.BackgroundKind = 4;
    document.BackgroundPicture = 8;
    const std::string path = Gate.Root() + "/pictures.kda";
    WriteScreenDocument(path, document);
    std::string written;
    {
        std::ifstream in(path, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The writer stores an empty table of three entries after version, second number and preview.
    ASSERT_GT(written.size(), 32u);
    const auto int32 = [](int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); };
    const auto record = [&](int32_t w, int32_t h, uint16_t pixel) {
        std::string r = int32(w * h * 2 + 14) + int32(w) + int32(h);
        for (int32_t i = 0; i < w * h; ++i)
            r.append(reinterpret_cast<const char *>(&pixel), 2);
        return r + std::string(2, '\0');
    };
    std::string damaged = record(2, 1, 0x001F);
    damaged[4] = 9;
    for (const bool withDamage : {false, true}) {
        SCOPED_TRACE(withDamage ? "with a damaged record" : "all records good");
        std::string table = int32(0) + int32(withDamage ? 10 : 9);
        for (int32_t uses : {0, 0, 0, -1, -1, -1, -1, -1})
            table += int32(uses);
        const std::string red = record(3, 2, 0xF800);
        table += int32(1) + int32(static_cast<int32_t>(red.size())) + red;
        if (withDamage)
            table += int32(1) + int32(static_cast<int32_t>(damaged.size())) + damaged;
        std::string bytes = written;
        bytes.replace(12, 8 + 3 * 4, table);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        const std::string url = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/pictures.kda";
        const std::string png = Temp.File(withDamage ? "damaged.png" : "pictures.png");
        std::string output;
        EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Host, "--document", url, "--size", "400x300",
                              "--snapshot", png},
                             &output),
                  withDamage ? 1 : 0)
            << output;
        if (withDamage) {
            EXPECT_NE(output.find(url), std::string::npos) << output;
            EXPECT_NE(output.find("damaged"), std::string::npos) << output;
        }
        QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << png;
        if (const std::string folder = PictureFolder("viewer-png"); !folder.empty())
            image.save(QString::fromStdString(folder + "/screen-picture-table.png"));
        EXPECT_EQ(Rgb(image, 300, 150), 0xFF0000u) << "picture 8 under the screen";
        EXPECT_EQ(Rgb(image, 60, 40), 0x00FF00u);
    }
}

// A window ended by SIGTERM ends as a closed one does: at once, with exit status 0, and leaving
// no download of its screen behind.
TEST_F(ScreenSnapshot, AWindowStoppedBySigtermEndsCleanly) {
    const std::string url = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/big.kda";
    TProcessOptions options;
    options.Environment.push_back({"QT_QPA_PLATFORM", "offscreen"});
    TProcess window;
    ASSERT_TRUE(window.Start({Host, "--document", url, "--size", "400x300"}, options)) << window.LastError();
    // The screen's live link opens once its document is read.
    EXPECT_TRUE(Gate.WaitForLog(1, 30000));
    ASSERT_TRUE(window.Kill(SIGTERM));
    ASSERT_TRUE(window.Wait(20000));
    EXPECT_EQ(window.TermSignal(), 0);
    EXPECT_EQ(window.ExitCode(), 0);
    EXPECT_EQ(Downloads(), 0);
}

} // namespace
