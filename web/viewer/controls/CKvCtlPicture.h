// CKvCtlPicture: an image file shown in a static window of the screen. A click opens another
// screen or writes the bound tag (the viewer decides); files other than bitmaps go through the
// picture file loader of the pixmap store.
#pragma once

#include "web/viewer/controls/CKvCtl.h"

#include <QImage>

#include <utility>
#include <vector>

class TPictureWindow;

class CKvCtlPicture : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtlPicture;
    enum TImageKind : uint8_t { KindMetafile = 0, KindBitmap = 1, KindIcon = 2, KindCursor = 3 };

    CKvCtlPicture();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlPicture; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 6; }
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override { PlaceWindow(false); }
    using CKvCtl::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    // Loads another file into the live window, the kind taken from the extension; -1 for an
    // extension that names no kind (the window turns grey).
    int SetImageFile(const std::string &path) override;
    int GetImageFile(std::string &out) override;

    uint8_t FImageKind = KindBitmap;
    std::string FImageFile;
    std::string FJumpScreen;

    // The image at the size (bitmaps and loader pictures stretched to it, icons and cursors in
    // their own size); a null image when the file gives none.
    static QImage LoadImage(uint8_t kind, const std::string &path, int width, int height);
    // The steps of an animated cursor file: each step's picture and its time in milliseconds;
    // none when the file is no animated cursor or a frame does not read.
    static std::vector<std::pair<QImage, int>> LoadAnimation(const std::string &path);

private:
    TPictureWindow *Picture() const;
    // Shows the loaded image in the window, an animated cursor stepping through its pictures.
    void ShowImage(TPictureWindow &w);
    int FInset = 0;
    QImage FImage; // what the window shows
};
