// The picture store: its fixed entries, sharing of identical pictures, reading from the screen
// document (damaged and short records), scaling into axis-parallel frames, transparent colours,
// rotated frames, and picture files of every kind read through the loader, damaged ones too.
#include "ShapeFixtures.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Canvas.h"
#include "testing/TempFolder.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/PictureLoader.h"
#include "web/viewer/model/shapes/PixmapScaling.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr uint16_t R565 = 0xF800, G565 = 0x07E0, B565 = 0x001F, W565 = 0xFFFF, K565 = 0x0000;

TImageRecord Record(int w, int h, std::vector<uint16_t> pixels) {
    TImageRecord r;
    r.Width = w;
    r.Height = h;
    r.Pixels = std::move(pixels);
    return r;
}

// A picture store as a screen document holds it: slot table, then the entries.
std::string StoreBytes(const std::vector<std::pair<int32_t, std::string>> &entries) {
    TBytesStream stream;
    CScreenArchive ar(stream, CScreenArchive::store);
    ar.WriteInt32(2);
    ar.WriteInt32(static_cast<int32_t>(entries.size()));
    for (int i = 0; i < 4; ++i)
        ar.WriteInt32(-1);
    for (const auto &[uses, record] : entries) {
        ar.WriteInt32(uses);
        if (uses > 0) {
            ar.WriteInt32(static_cast<int32_t>(record.size()));
            ar.Write(record.data(), record.size());
        }
    }
    ar.Flush();
    return stream.Bytes();
}

void Read(CPixmaps &store, const std::string &bytes) {
    TBytesStream stream(bytes);
    CScreenArchive ar(stream, CScreenArchive::load);
    store.Serialize(ar);
}

const std::array<TPoint, 5> Frame(int x, int y, int w, int h) {
    return {TPoint{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
}

} // namespace

TEST(Pixmaps, FixedEntriesAndSharing) {
    CPixmaps store;
    EXPECT_EQ(store.SlotCount(), 16);
    EXPECT_EQ(store.PictureCount(), 16);
    EXPECT_EQ(store.UseCount(PicturePreview), 1);
    EXPECT_EQ(*store.GetImage(PicturePreview), EmptyPicture());
    EXPECT_EQ(store.UseCount(PictureFirstOwn), -1);

    const TImageRecord red = Record(2, 1, {R565, R565});
    const int first = store.AddImageRecord(red);
    EXPECT_EQ(first, PictureFirstOwn);
    EXPECT_EQ(store.AddImageRecord(red), first) << "identical pictures are stored once";
    EXPECT_EQ(store.UseCount(first), 2);
    EXPECT_EQ(store.AddImageRecord(Record(2, 1, {R565, G565})), first + 1);
    store.RemoveRef(first);
    store.RemoveRef(first);
    EXPECT_EQ(store.UseCount(first), 0);
    EXPECT_EQ(store.AddImageRecord(red), first) << "an unused entry still holds its picture";

    // Entries fill up to 16 more by 16.
    for (int i = 0; i < 6; ++i)
        store.AddImageRecord(Record(1, 1, {static_cast<uint16_t>(i)}));
    EXPECT_EQ(store.PictureCount(), 16);
    EXPECT_EQ(store.AddImageRecord(Record(1, 1, {99})), 16);
    EXPECT_EQ(store.PictureCount(), 32);

    const int32_t blankUses = store.UseCount(PictureBlank);
    store.AddRef(PictureBlank);
    store.RemoveRef(PictureBlank);
    store.RemoveRef(PictureBlank);
    EXPECT_EQ(store.UseCount(PictureBlank), blankUses) << "references to the blank picture are not counted";
    EXPECT_NO_THROW(store.GetImage(31));
    EXPECT_THROW(store.AddRef(-1), std::out_of_range);
    EXPECT_THROW(store.GetImage(32), std::out_of_range);
}

TEST(Pixmaps, ReadFromTheDocument) {
    const TImageRecord blue = Record(2, 2, {B565, B565, B565, B565});
    std::string damaged = ImageRecordBytes(blue);
    damaged[4] = 9; // a width that disagrees with the length
    CPixmaps store;
    Read(store, StoreBytes({{1, ImageRecordBytes(EmptyPicture())},
                            {0, ""},
                            {1, ImageRecordBytes(blue)},
                            {0, ""},
                            {-1, ""},
                            {-1, ""},
                            {-1, ""},
                            {-1, ""},
                            {2, ImageRecordBytes(blue)},
                            {1, damaged}}));
    EXPECT_EQ(store.SlotCount(), 2);
    EXPECT_EQ(store.PictureCount(), 10);
    EXPECT_EQ(*store.GetImage(PictureBackground), blue);
    EXPECT_EQ(store.UseCount(8), 2);
    EXPECT_EQ(*store.GetImage(9), EmptyPicture()) << "a damaged record shows the empty picture";
    EXPECT_NE(store.LastError().find("damaged"), std::string::npos);
    EXPECT_EQ(store.AddImageRecord(blue), 8) << "pictures read are shared with new ones";
    // A blank entry stored without a record gets the built-in empty picture back.
    CPixmaps blankless;
    Read(blankless, StoreBytes({{1, ImageRecordBytes(blue)}, {1, ""}, {1, ""}}));
    EXPECT_EQ(blankless.UseCount(PictureBlank), 1);
    ASSERT_NE(blankless.GetImage(PictureBlank), nullptr);
    EXPECT_EQ(*blankless.GetImage(PictureBlank), EmptyPicture());
    EXPECT_EQ(blankless.UseCount(PictureBackground), -1) << "only the blank entry is refilled";
    EXPECT_EQ(blankless.GetImage(PictureBackground), nullptr);

    // The preview of the header: a record replaces entry 0, a length of 0 keeps the empty picture quietly.
    for (const std::string &record : {ImageRecordBytes(blue), std::string()}) {
        TBytesStream stream;
        CScreenArchive out(stream, CScreenArchive::store);
        out.WriteInt32(static_cast<int32_t>(record.size()));
        out.Write(record.data(), record.size());
        out.Flush();
        TBytesStream in(stream.Bytes());
        CScreenArchive ar(in, CScreenArchive::load);
        CPixmaps previewed;
        previewed.SerializePreview(ar);
        EXPECT_EQ(*previewed.GetImage(PicturePreview), record.empty() ? EmptyPicture() : blue);
        EXPECT_EQ(previewed.LastError(), "");
    }

    // A record longer than the data ends the load with the document error.
    std::string shortened = StoreBytes({{1, ImageRecordBytes(blue)}});
    shortened.resize(shortened.size() - 3);
    CPixmaps other;
    EXPECT_THROW(Read(other, shortened), EScreenFormat);
    std::string huge = StoreBytes({{1, ImageRecordBytes(blue)}});
    const int32_t length = 0x7FFFFFF0;
    huge.replace(huge.size() - ImageRecordBytes(blue).size() - 4, 4, reinterpret_cast<const char *>(&length), 4);
    EXPECT_THROW(Read(other, huge), EScreenFormat);
}

TEST(Pixmaps, ScalingDoublesAndHalves) {
    // 2 x 1 doubled: the end pixels keep their colour, the ones between interpolate.
    const QImage wide = ScaleImageRecord(Record(2, 1, {K565, W565}), 4, 2);
    EXPECT_EQ(wide.pixel(0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(wide.pixel(1, 0) & 0xFFFFFF, 0x7F7F7Fu);
    EXPECT_EQ(wide.pixel(2, 1) & 0xFFFFFF, 0xFFFFFFu);
    // 4 x 4 halved: each pixel the average of its 2 x 2 block.
    const QImage half = ScaleImageRecord(
        Record(4, 4, {W565, K565, R565, R565, K565, W565, R565, R565, B565, B565, G565, G565, B565, B565, G565, G565}),
        2, 2);
    EXPECT_EQ(half.pixel(0, 0) & 0xFFFFFF, 0x7F7F7Fu);
    EXPECT_EQ(half.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(half.pixel(0, 1) & 0xFFFFFF, 0x0000FFu);
    // Three pixels into two: covered-area averages.
    const QImage three = ScaleImageRecord(Record(3, 1, {K565, K565, W565}), 2, 1);
    EXPECT_EQ(three.pixel(0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_GT(qRed(three.pixel(1, 0)), 160);
    EXPECT_EQ(Expand565(0x07E0), 0x00FF00u);
    // An odd width is not paired however much it shrinks: five into two reaches the last pixel.
    const QImage odd = ScaleImageRecord(Record(5, 1, {K565, K565, K565, K565, W565}), 2, 1);
    EXPECT_EQ(qRed(odd.pixel(1, 0)), 102);
    // The sum is rounded up by 10 units before the division: red 8 x 4 and 98 into three.
    const QImage rounded = ScaleImageRecord(Record(5, 1, {0x0800, 0x0800, 0x0800, 0x0800, 0x6000}), 3, 1);
    EXPECT_EQ(qRed(rounded.pixel(2, 0)), 62);
}

TEST(Pixmaps, DrawingKeysAndRotation) {
    CPixmaps store;
    // White with a red centre column: key mode 2 takes the white top-left pixel as transparent.
    const int index = store.AddImageRecord(Record(3, 3, {W565, R565, W565, W565, R565, W565, W565, R565, W565}));
    TBitmap bitmap(200, 100);
    TCanvas &dc = bitmap.Canvas();
    dc.Brush.Color = RGB(0, 255, 0);
    dc.FillRect({0, 0, 200, 100});
    // Doubled: source pixels at even positions, the odd ones between them.
    store.DrawPicture(dc, index, Frame(0, 0, 6, 6), 2);
    store.DrawPicture(dc, index, Frame(40, 0, 6, 6), 0);
    // A frame turned by a quarter: corner 0 at the top right.
    const std::array<TPoint, 5> turned = {TPoint{130, 0}, {130, 29}, {101, 29}, {101, 0}, {130, 0}};
    store.DrawPicture(dc, index, turned, 0);
    const std::array<TPoint, 5> diamond = {TPoint{160, 0}, {190, 30}, {160, 60}, {130, 30}, {160, 0}};
    store.DrawPicture(dc, index, diamond, 2);
    const std::array<TPoint, 5> blackened = {TPoint{160, 40}, {190, 70}, {160, 100}, {130, 70}, {160, 40}};
    store.DrawPicture(dc, index, blackened, 0);
    SaveForViewing(bitmap, "pixmaps.png");

    EXPECT_EQ(PixelAt(bitmap, 0, 2), RGB(0, 255, 0)) << "white is transparent with key mode 2";
    EXPECT_EQ(PixelAt(bitmap, 4, 2), RGB(0, 255, 0));
    EXPECT_EQ(PixelAt(bitmap, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(bitmap, 1, 2), RGB(255, 127, 127)) << "a mixed pixel is not the key colour";
    EXPECT_EQ(PixelAt(bitmap, 40, 2), clWhite) << "key mode 0 draws opaque";
    // The map takes pixel w - 1 to corner 1, so the middle column covers the lower half.
    EXPECT_EQ(PixelAt(bitmap, 115, 5), clWhite);
    EXPECT_EQ(PixelAt(bitmap, 115, 20), RGB(255, 0, 0)) << "the red column lies across when turned";
    EXPECT_EQ(PixelAt(bitmap, 160, 30), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(bitmap, 133, 3), RGB(0, 255, 0)) << "outside a keyed picture the screen stays";
    EXPECT_EQ(PixelAt(bitmap, 133, 43), clBlack) << "outside an opaque one it turns black";

    // An entry without picture draws nothing; a negative index the blank picture.
    TBitmap blank(40, 40);
    blank.Canvas().Brush.Color = RGB(0, 0, 255);
    blank.Canvas().FillRect({0, 0, 40, 40});
    store.DrawPicture(blank.Canvas(), 12, Frame(0, 0, 20, 20), 0);
    EXPECT_EQ(PixelAt(blank, 5, 5), RGB(0, 0, 255));
    store.DrawPicture(blank.Canvas(), -1, Frame(0, 0, 20, 20), 2);
    EXPECT_EQ(PixelAt(blank, 5, 5), clWhite);
}

TEST(Pixmaps, KeyModeNamesTheTransparentPixel) {
    constexpr uint16_t Y565 = 0xFFE0;
    // Every place a key mode can name holds its own colour: corners red, green, blue, black; centre white.
    const TImageRecord picture = Record(3, 3, {R565, Y565, G565, Y565, W565, Y565, K565, Y565, B565});
    const TColor screen = RGB(10, 20, 30);
    struct TCase {
        int KeyMode;
        int X, Y; // the pixel that turns transparent; -1 for none
    };
    for (const TCase &c :
         std::vector<TCase>{{0, -1, -1}, {1, 1, 1}, {2, 0, 0}, {3, 2, 0}, {4, 2, 2}, {5, 0, 2}, {6, -1, -1}}) {
        CPixmaps store;
        const int index = store.AddImageRecord(picture);
        TBitmap bitmap(3, 3);
        bitmap.Canvas().Brush.Color = screen;
        bitmap.Canvas().FillRect({0, 0, 3, 3});
        store.DrawPicture(bitmap.Canvas(), index, Frame(0, 0, 3, 3), c.KeyMode);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(PixelAt(bitmap, x, y) == screen, x == c.X && y == c.Y)
                    << "key mode " << c.KeyMode << " at " << x << "," << y;
    }
}

TEST(Pixmaps, APictureWithoutPixelsIsSaidAndDrawsNothing) {
    CPixmaps store;
    const int index = store.AddImageRecord(Record(0, 3, {}));
    TBitmap bitmap(20, 20);
    bitmap.Canvas().Brush.Color = RGB(0, 0, 255);
    bitmap.Canvas().FillRect({0, 0, 20, 20});
    ClearRecordedMessages();
    store.DrawPicture(bitmap.Canvas(), index, Frame(0, 0, 10, 10), 0);
    EXPECT_EQ(PixelAt(bitmap, 5, 5), RGB(0, 0, 255));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, EmptyPictureMessage);
    ClearRecordedMessages();
    store.DrawPicture(bitmap.Canvas(), 12, Frame(0, 0, 10, 10), 0);
    EXPECT_TRUE(RecordedMessages().empty()) << "an entry without picture stays silent";
}

TEST(Pixmaps, PictureFilesThroughTheLoader) {
    TTempFolder dir;
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(QColor(255, 0, 0));
    source.setPixel(3, 1, qRgb(0, 0, 255));
    // Qt writes no GIF: a 1 x 1 red GIF of its own.
    static const char gifBytes[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00"
                                   "\x01\x00\x00\x02\x02\x44\x01\x00;";
    const std::string gif(gifBytes, sizeof gifBytes - 1);
    dir.Write("red.gif", gif);
    int gw = 0, gh = 0;
    const QImage gifImage = LoadPictureBitmap(dir.File("red.gif"), gw, gh, false);
    ASSERT_FALSE(gifImage.isNull());
    EXPECT_EQ(gw, 1);
    EXPECT_EQ(gifImage.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    for (const char *format : {"PNG", "BMP", "JPEG"}) {
        const std::string path = dir.File(std::string("p.") + format);
        ASSERT_TRUE(source.save(QString::fromStdString(path), format)) << format;
        int w = 0, h = 0;
        QImage image;
        std::string error;
        ASSERT_TRUE(TryLoadPictureBitmap(path, w, h, false, image, error)) << format << ": " << error;
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);
        EXPECT_GT(qRed(image.pixel(0, 0)), 200) << format;
        w = 8;
        h = 6;
        ASSERT_TRUE(TryLoadPictureBitmap(path, w, h, true, image, error));
        EXPECT_EQ(image.size(), QSize(8, 6)) << "stretched to the size asked";
        EXPECT_EQ(w, 4) << "the natural size comes back";
    }
    // The contents decide, not the name.
    dir.Write("png.jpg", dir.Read("p.PNG"));
    int w = 0, h = 0;
    EXPECT_FALSE(LoadPictureBitmap(dir.File("png.jpg"), w, h, false).isNull());

    struct TBad {
        std::string Name;
        std::string Bytes;
        std::string Message;
    };
    const std::string png = dir.Read("p.PNG");
    for (const TBad &bad : std::vector<TBad>{{"cut.png", png.substr(0, png.size() / 2), "damaged"},
                                             {"noise.jpg", std::string(300, '\x5A'), "no JPEG"},
                                             {"empty.bmp", "", "no JPEG"},
                                             {"vector.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", "no JPEG"}}) {
        dir.Write(bad.Name, bad.Bytes);
        QImage image;
        std::string error;
        EXPECT_FALSE(TryLoadPictureBitmap(dir.File(bad.Name), w, h, false, image, error)) << bad.Name;
        EXPECT_NE(error.find(bad.Message), std::string::npos) << bad.Name << ": " << error;
        EXPECT_NE(error.find(bad.Name), std::string::npos) << "the message names the file";
    }
    QImage image;
    std::string error;
    EXPECT_FALSE(TryLoadPictureBitmap(dir.File("missing.png"), w, h, false, image, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    // The background: a good file replaces it, a bad one keeps it.
    CPixmaps store;
    EXPECT_EQ(store.ReplaceBackground(dir.File("p.PNG")), 0);
    ASSERT_NE(store.GetImage(PictureBackground), nullptr);
    EXPECT_EQ(store.GetImage(PictureBackground)->Pixels[0], R565);
    EXPECT_EQ(store.ReplaceBackground(dir.File("cut.png")), -1);
    EXPECT_EQ(store.GetImage(PictureBackground)->Width, 4);
    EXPECT_NE(store.LastError().find("cut.png"), std::string::npos);
    // A preview of a canvas area: the longer side fills 32 pixels, centred on white.
    TBitmap area(64, 32);
    area.Canvas().Brush.Color = RGB(255, 0, 0);
    area.Canvas().FillRect({0, 0, 64, 32});
    const std::unique_ptr<TImageRecord> preview = store.CreateImage("", 64, 32, &area.Canvas());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Width, 32);
    EXPECT_EQ(preview->Pixels[0], W565);
    EXPECT_EQ(preview->Pixels[16 * 32 + 16], R565);
    EXPECT_EQ(*store.CreateImage("", -1, 0, nullptr), EmptyPicture());
}

// Only what reaches the device is scaled (a 2 x 2 picture in a 40,000-pixel frame took 6 GB and
// 40 s worked out whole): every part comes out as the same pixels of the whole picture, and a
// large frame of which a corner shows draws that corner, keyed by the pixel of the whole frame.
TEST(Pixmaps, OnlyTheVisiblePartOfALargeFrameIsWorkedOut) {
    const TImageRecord small = Record(3, 2, {R565, G565, B565, W565, K565, R565});
    std::vector<uint16_t> many(10 * 9);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    const TImageRecord large = Record(10, 9, many);
    struct TCase {
        const TImageRecord *Picture;
        int Width, Height;
        QRect Part;
    };
    for (const TCase &c : std::vector<TCase>{{&small, 7, 5, {0, 0, 7, 5}},
                                             {&small, 7, 5, {2, 1, 3, 3}},
                                             {&small, 7, 5, {6, 4, 1, 1}},
                                             {&small, 3, 2, {1, 1, 2, 1}},
                                             {&large, 4, 3, {1, 0, 2, 3}},
                                             {&large, 5, 4, {4, 3, 1, 1}},
                                             {&large, 3, 7, {0, 2, 3, 4}}}) {
        const QImage whole = ScaleImageRecord(*c.Picture, c.Width, c.Height);
        const QImage part = ScaleImageRecord(*c.Picture, c.Width, c.Height, c.Part);
        ASSERT_EQ(part.size(), c.Part.size());
        for (int y = 0; y < c.Part.height(); ++y)
            for (int x = 0; x < c.Part.width(); ++x)
                EXPECT_EQ(part.pixel(x, y), whole.pixel(c.Part.x() + x, c.Part.y() + y))
                    << c.Width << "x" << c.Height << " at " << x << "," << y;
    }

    // A 6,000-pixel frame of which the middle 100 x 100 pixels show; key mode 1 takes the
    // frame's centre pixel, which lies on the device, and key mode 4 its far corner, which does not.
    const TImageRecord picture =
        Record(4, 4, {W565, R565, W565, G565, B565, W565, K565, W565, W565, R565, W565, G565, B565, W565, K565, W565});
    for (int keyMode : {0, 1, 4}) {
        CPixmaps store;
        const int index = store.AddImageRecord(picture);
        TBitmap bitmap(100, 100);
        Paper(bitmap, RGB(1, 2, 3));
        store.DrawPicture(bitmap.Canvas(), index, Frame(-2950, -2950, 6000, 6000), keyMode);
        const QImage expected = ScaleImageRecord(picture, 6000, 6000, QRect(2950, 2950, 100, 100));
        const QImage all =
            ScaleImageRecord(picture, 6000, 6000, keyMode == 4 ? QRect(5999, 5999, 1, 1) : QRect(3000, 3000, 1, 1));
        const QRgb key = all.pixel(0, 0);
        int wrong = 0;
        for (int y = 0; y < 100; y += 3)
            for (int x = 0; x < 100; x += 3) {
                const QRgb want = expected.pixel(x, y);
                const TColor shown = keyMode != 0 && want == key
                                         ? RGB(1, 2, 3)
                                         : static_cast<TColor>(RGB(qRed(want), qGreen(want), qBlue(want)));
                wrong += PixelAt(bitmap, x, y) != shown;
            }
        EXPECT_EQ(wrong, 0) << "key mode " << keyMode;
    }

    // Through a painter moved by a band's offset, the part is found in the painter's coordinates.
    CPixmaps store;
    const int index = store.AddImageRecord(picture);
    TBitmap plain(100, 100), moved(100, 100);
    store.DrawPicture(plain.Canvas(), index, Frame(0, 0, 100, 100), 0);
    moved.Canvas().Painter()->translate(-60, -40);
    store.DrawPicture(moved.Canvas(), index, Frame(60, 40, 100, 100), 0);
    EXPECT_EQ(moved.Image(), plain.Image());
}
