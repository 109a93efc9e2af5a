// CPixmaps: the picture store of one screen. It holds every picture the screen uses as 5-6-5
// pixel records with use counts, reads them from the screen document, stores identical pictures
// once, and draws a picture into any quadrilateral with an optional transparent colour.
#pragma once

#include "platform/ui/Types.h"
#include "web/viewer/model/RuntimeClass.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCanvas;

// A picture as stored and drawn: rows from the top, 5-6-5 pixels.
struct TImageRecord {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint16_t> Pixels;

    // Bytes of the stored record: length, width, height, pixels and two spare bytes.
    int32_t Length() const { return Width * Height * 2 + 14; }
    friend bool operator==(const TImageRecord &, const TImageRecord &) = default;
};

// 32-bit pixels to 5-6-5, keeping the upper bits of each channel.
TImageRecord ImageRecordFromImage(const QImage &image);
// The record's bytes as a document holds them.
std::string ImageRecordBytes(const TImageRecord &record);

// Shown when a stored picture holds no pixels.
inline constexpr const char *EmptyPictureMessage = "The picture holds no image data and cannot be drawn.";

// Fixed entries of the store.
enum : int { PicturePreview = 0, PictureBlank = 1, PictureBackground = 2, PictureFirstOwn = 8 };

class CPixmaps : public CObject {
public:
    static const CRuntimeClass classCPixmaps;

    struct TEntry {
        std::unique_ptr<TImageRecord> Image;
        int32_t UseCount = -1; // -1: free
    };

    CPixmaps();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCPixmaps; }
    // Reads the slot and picture tables; a damaged picture record gets the empty picture and a
    // message in LastError.
    void Serialize(CScreenArchive &ar) override;
    // Replaces the preview image (entry 0) with the record the document header holds.
    virtual void SerializePreview(CScreenArchive &ar);

    // From the picture file; with no path and a width of 0 or more a 32 x 32 preview of that area
    // of the canvas; else the empty picture. None when the file gives no picture.
    std::unique_ptr<TImageRecord> CreateImage(const std::string &path, int width, int height, TCanvas *dc);
    // corners: five display points, the fifth repeating the first; keyMode picks the transparent
    // colour (1 centre, 2 top-left, 3 top-right, 4 bottom-right, 5 bottom-left pixel).
    void DrawPicture(TCanvas &dc, int index, const std::array<TPoint, 5> &corners, int keyMode);
    // The image of the entry (none for a free entry); throws std::out_of_range for a bad index.
    const TImageRecord *GetImage(int index) const;
    int32_t UseCount(int index) const;
    void AddRef(int index);
    void RemoveRef(int index);
    // The index of an identical picture with one more use, or of a new entry.
    int AddImageRecord(const TImageRecord &record);
    // 0, or -1 when the file gives no picture (the old background stays).
    int ReplaceBackground(const std::string &path);
    void DrawBitmap(TCanvas &dc, const QImage &bitmap, int x, int y, int width, int height);

    int SlotCount() const { return static_cast<int>(FSlots.size()); }
    int PictureCount() const { return static_cast<int>(FPictures.size()); }
    const std::string &LastError() const { return FLastError; }

private:
    void CheckIndex(int index) const;
    void DrawAxisParallel(TCanvas &dc, const TImageRecord &image, const TRect &dest, int keyMode);
    void DrawAffine(TCanvas &dc, const TImageRecord &image, const std::array<TPoint, 5> &corners, int keyMode);

    std::vector<std::array<int32_t, 2>> FSlots; // key mode, picture index
    std::vector<TEntry> FPictures;
    std::string FLastError;
};

// The built-in empty picture, 32 x 32.
const TImageRecord &EmptyPicture();
