// Bitmaps: sizes, files in and out (BMP and PNG, with their depths) and bad files.
#include "UiTestMain.h"

#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"

#include <fstream>

// Checks bitmaps through their public calls: what resizing and copying keep, what comes back from
// saved files, and how failures are reported. The file tests work in a TTempFolder and also read
// the raw bytes, so the stored depth is checked apart from the loader. Failures are tried both
// through the Try... calls, which return false and fill a text, and through the throwing ones.
TEST(Bitmap, ResizeKeepsThePictureAndTheCanvas) {
    TBitmap bmp(10, 10);
    TCanvas &c = bmp.Canvas();
    c.Brush.Color = clRed;
    c.FillRect({0, 0, 10, 10});
    bmp.SetSize(20, 15);
    EXPECT_EQ(bmp.Width(), 20);
    EXPECT_EQ(bmp.Height(), 15);
    // A reference to the canvas taken before SetSize must stay usable, so its address is compared.
    EXPECT_EQ(&bmp.Canvas(), &c);
    EXPECT_EQ(c.Pixel(9, 9), clRed);
    EXPECT_EQ(c.Pixel(15, 12), clWhite);
    c.FillRect({15, 12, 16, 13});
    EXPECT_EQ(c.Pixel(15, 12), clRed);
    EXPECT_EQ(c.Pixel(25, 12), -1); // outside

    // The copy has its own pixels: drawing on the original afterwards must not show in it.
    TBitmap copy = bmp;
    c.FillRect({0, 14, 1, 15});
    EXPECT_EQ(copy.Canvas().Pixel(0, 14), clWhite);

    bmp.SetSize(0, 0);
    EXPECT_TRUE(bmp.Empty());
    c.FillRect({0, 0, 5, 5}); // nothing to draw on, and no crash
}

TEST(Bitmap, SavesAndLoadsBmpAndPng) {
    TTempFolder folder;
    TBitmap bmp(7, 5); // odd width: BMP rows are padded
    bmp.Canvas().SetPixel(0, 0, clRed);
    bmp.Canvas().SetPixel(6, 4, clBlue);
    bmp.SetPixelFormat(pf24bit);
    for (const char *name : {"a.bmp", "a.png"}) {
        bmp.SaveToFile(folder.File(name));
        TBitmap back;
        back.LoadFromFile(folder.File(name));
        EXPECT_EQ(back.Width(), 7) << name;
        EXPECT_EQ(back.Height(), 5) << name;
        EXPECT_EQ(back.Canvas().Pixel(0, 0), clRed) << name;
        EXPECT_EQ(back.Canvas().Pixel(6, 4), clBlue) << name;
        EXPECT_EQ(back.Canvas().Pixel(3, 3), clWhite) << name;
    }
    std::string bytes = folder.Read("a.bmp");
    // Guards the reads at fixed offsets below. In a BMP header the bits per pixel start at byte
    // 28, low byte first.
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(std::uint8_t(bytes[28]), 24); // bits per pixel
    TBitmap loaded;
    loaded.LoadFromFile(folder.File("a.bmp"));
    EXPECT_EQ(loaded.PixelFormat(), pf24bit);

    // Pure red must survive the reduction to 8 bits per pixel.
    bmp.SetPixelFormat(pf8bit);
    bmp.SaveToFile(folder.File("b.bmp"));
    EXPECT_EQ(std::uint8_t(folder.Read("b.bmp")[28]), 8);
    TBitmap eight;
    eight.LoadFromFile(folder.File("b.bmp"));
    EXPECT_EQ(eight.Canvas().Pixel(0, 0), clRed);
}

TEST(Bitmap, AFailedSaveSaysWhyAndKeepsTheOldPicture) {
    TTempFolder folder;
    TBitmap small(4, 4);
    small.SaveToFile(folder.File("chart.png"));
    const std::string old = folder.Read("chart.png");
    TBitmap large(400, 300);
    large.Canvas().SetPixel(5, 5, clRed);
    std::string error;
    {
        // Leaves 16 bytes more than the small picture took, too few for the large one. The block
        // ends the limit before the old file is read back.
        TFileSizeLimit full(old.size() + 16);
        EXPECT_FALSE(large.TrySaveToFile(folder.File("chart.png"), &error));
    }
    EXPECT_EQ(error, "Cannot save picture to \"" + folder.File("chart.png") + "\": File too large");
    EXPECT_EQ(folder.Read("chart.png"), old);
}

TEST(Bitmap, BadFilesGiveClearErrors) {
    TTempFolder folder;
    // Starts with the BMP signature, so the failure has to come from what follows it.
    folder.Write("junk.bmp", "BM this is not a picture");
    TBitmap bmp(3, 3);
    std::string error;
    EXPECT_FALSE(bmp.TryLoadFromFile(folder.File("missing.png"), &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    EXPECT_THROW(bmp.LoadFromFile(folder.File("junk.bmp")), EInvalidGraphic);
    EXPECT_EQ(bmp.Width(), 3); // the picture is kept
    EXPECT_FALSE(bmp.TrySaveToFile(folder.File("no/such/dir/x.png"), &error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
    TBitmap empty;
    EXPECT_THROW(empty.SaveToFile(folder.File("e.png")), EInvalidGraphic);
    // Rows run from 0 to 2 here, so 3 is the first one outside.
    EXPECT_THROW(bmp.ScanLine(3), EInvalidGraphic);
}
