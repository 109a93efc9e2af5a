// Animated cursor files: the frames and steps of a well-formed file, a clear cause for each kind
// of damage, and a picture control that steps through the pictures of one.
#include "ControlFixtures.h"

#include "platform/system/ProblemReport.h"
#include "testing/TempFolder.h"
#include "web/viewer/controls/AniCursorFile.h"
#include "web/viewer/controls/CKvCtlPicture.h"
#include "web/viewer/controls/ControlWindows.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

// Builds animated cursor files in memory and checks what ReadAniCursor makes of them, then shows
// such files in a picture control. Le32, Chunk and IconOf give the pieces, and AniFile joins them
// from a TAniParts in which a test names just the fields it cares about. The reader test compares
// frames, step order and step times, then the exact cause given for damaged bytes. The control
// test writes its files to a temporary folder and runs the event loop so that the picture can move
// on.
std::string Le32(uint32_t v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

// The size field counts the data without its padding; data of odd length gets one zero byte more,
// since RIFF chunks start at even offsets. Three bytes of data make 4 + 4 + 3 + 1 = 12 bytes with
// a size field of 3.
std::string Chunk(const std::string &id, const std::string &data) {
    return id + Le32(uint32_t(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : std::string());
}

// An icon file of one 16 x 16 picture in one colour.
std::string IconOf(QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    return bytes.toStdString();
}

// With two icons added, the defaults describe a sound file. Frames and Steps go into the header as
// given and are not worked out from Icons or Sequence, so a test can make them disagree.
struct TAniParts {
    uint32_t Frames = 2, Steps = 0, Rate = 6, Attributes = 1;
    std::vector<std::string> Icons;
    std::vector<uint32_t> Sequence, Rates;
};

std::string AniFile(const TAniParts &p) {
    // Nine values of 4 bytes make the 36 that the first one states.
    std::string header = Le32(36) + Le32(p.Frames) + Le32(p.Steps) + Le32(0) + Le32(0) + Le32(0) + Le32(0) +
                         Le32(p.Rate) + Le32(p.Attributes);
    std::string body = Chunk("anih", header);
    const auto list = [](const std::vector<uint32_t> &values) {
        std::string s;
        for (uint32_t v : values)
            s += Le32(v);
        return s;
    };
    // An empty list leaves its chunk out altogether, which makes the reader fall back on the
    // header's rate, or on the frames' own order for the sequence.
    if (!p.Rates.empty())
        body += Chunk("rate", list(p.Rates));
    if (!p.Sequence.empty())
        body += Chunk("seq ", list(p.Sequence));
    // The list type belongs to the data of the LIST chunk, so its four bytes count in that chunk's
    // size.
    std::string frames = "fram";
    for (const std::string &icon : p.Icons)
        frames += Chunk("icon", icon);
    body += Chunk("LIST", frames);
    // The size covers ACON and the body, but not the eight bytes of RIFF and the size field
    // itself.
    return "RIFF" + Le32(uint32_t(4 + body.size())) + "ACON" + body;
}

TEST(AniCursorFile, FramesAndStepsInTheirOrder) {
    const std::string red = IconOf(Qt::red), blue = IconOf(Qt::blue);
    TAniCursor ani;
    std::string error;
    // Without a sequence the frames are the steps, each for the header's rate.
    ASSERT_TRUE(ReadAniCursor(AniFile({.Icons = {red, blue}}), ani, error)) << error;
    EXPECT_EQ(ani.Frames, (std::vector<std::string>{red, blue}));
    EXPECT_EQ(ani.StepFrames, (std::vector<int>{0, 1}));
    EXPECT_EQ(ani.StepJiffies, (std::vector<int>{6, 6}));
    // A sequence and rates of its own.
    ASSERT_TRUE(ReadAniCursor(AniFile({.Steps = 3, .Icons = {red, blue}, .Sequence = {1, 0, 1}, .Rates = {2, 3, 4}}),
                              ani, error))
        << error;
    EXPECT_EQ(ani.StepFrames, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(ani.StepJiffies, (std::vector<int>{2, 3, 4}));

    std::string truncated = AniFile({.Icons = {red, blue}});
    // The cut falls in the last icon while the sizes written in the chunks stay the same, so the
    // LIST chunk claims ten bytes more than are left.
    truncated.resize(truncated.size() - 10);
    // Rows with zeros inside a literal give its length, 12, since a plain C string would end at
    // the first zero. In the last row the frames are 0 and 1, so the sequence's 2 is one too far.
    struct {
        std::string Bytes;
        const char *Cause;
    } damaged[] = {
        {"", "not an animated cursor (no RIFF ACON header)"},
        {std::string("RIFF\x04\0\0\0WAVE", 12), "not an animated cursor (no RIFF ACON header)"},
        {std::string("RIFF\x04\0\0\0ACON", 12), "no animation header"},
        {truncated, "a chunk runs past the end of the file"},
        {AniFile({.Attributes = 0, .Icons = {red, blue}}), "its frames are raw bitmaps, not icons"},
        {AniFile({.Frames = 3, .Icons = {red, blue}}), "the frames do not match the header's count"},
        {AniFile({.Frames = 0, .Icons = {red, blue}}), "the frames do not match the header's count"},
        {AniFile({.Steps = 2, .Icons = {red, blue}, .Sequence = {0, 2}}),
         "the sequence names a frame the file does not hold"},
    };
    for (const auto &row : damaged) {
        SCOPED_TRACE(row.Cause);
        // The string is shared by all rows; a cause left from the row before must not pass for
        // this one's.
        error.clear();
        EXPECT_FALSE(ReadAniCursor(row.Bytes, ani, error));
        EXPECT_EQ(error, row.Cause);
    }
    // The last frame the header counts is enough; one more is ignored.
    EXPECT_TRUE(ReadAniCursor(AniFile({.Frames = 1, .Icons = {red, blue}}), ani, error)) << error;
    EXPECT_EQ(ani.Frames.size(), 1u);
}

// One pixel is enough to tell the step, as each icon is filled with a single colour.
QRgb Shown(TPictureWindow &w) {
    return w.pixmap().toImage().pixel(4, 4);
}

TEST(AniCursorFile, APictureControlStepsThroughItsPictures) {
    TTempFolder temp;
    // One jiffy is a sixtieth of a second, so the second step is due almost at once.
    temp.Write("spin.ani", AniFile({.Rate = 1, .Icons = {IconOf(Qt::red), IconOf(Qt::blue)}}));
    TViewerWindow viewer;
    CKvCtlPicture picture;
    Frame(picture, 10, 10, 60, 60);
    picture.AssignControlId(1000);
    picture.FImageKind = CKvCtlPicture::KindCursor;
    picture.FImageFile = temp.File("spin.ani");
    picture.CreateControlWindow(&viewer, 0, 0, false);
    auto &w = *static_cast<TPictureWindow *>(picture.Window());
    ASSERT_FALSE(w.IsGrayRect());
    EXPECT_EQ(Shown(w), QColor(Qt::red).rgb()) << "the first step";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The picture changes only while events are processed, so the loop runs them until blue shows
    // or ten seconds are over. No events run between the last look and the check below, so both
    // see the same step.
    while (Shown(w) != QColor(Qt::blue).rgb() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    EXPECT_EQ(Shown(w), QColor(Qt::blue).rgb()) << "the next step";

    // A damaged file says why and shows the grey rectangle.
    temp.Write("broken.ani", AniFile({.Frames = 3, .Icons = {IconOf(Qt::red)}}));
    std::vector<std::string> said;
    // The handler writes to the local list, so it is taken off again before the test ends.
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    // The answer is 0 for a damaged file and for a good one alike; what tells them apart is the
    // grey rectangle and the reported text.
    EXPECT_EQ(picture.SetImageFile(temp.File("broken.ani")), 0);
    SetProblemHandler({});
    EXPECT_TRUE(w.IsGrayRect());
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].find("broken.ani"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("the frames do not match the header's count"), std::string::npos) << said[0];
    // A good one again replaces the grey rectangle.
    EXPECT_EQ(picture.SetImageFile(temp.File("spin.ani")), 0);
    EXPECT_FALSE(w.IsGrayRect());
}

} // namespace
