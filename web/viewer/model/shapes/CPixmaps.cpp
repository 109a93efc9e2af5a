// The picture store: reading its tables from the screen document, use counts and sharing of
// identical pictures, pictures made from files and previews, and drawing a picture axis-parallel
// or through an affine map, with a transparent colour chosen by the key mode.
#include "web/viewer/model/shapes/CPixmaps.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/shapes/PictureLoader.h"
#include "web/viewer/model/shapes/PixmapScaling.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

// Shapes refer to pictures by their index in FPictures, and an entry's use count says whether it
// is in use (above 0), idle (0) or free (below 0). Serialize rebuilds both tables from the
// document; AddImageRecord and ReplaceBackground change single entries afterwards. DrawPicture
// turns an index into a record and passes it to DrawAxisParallel for upright frames or DrawAffine
// for turned, skewed or mirrored ones. Picture data that cannot be used leaves its reason in
// FLastError, while a bad index given to the accessors throws.
const CRuntimeClass CPixmaps::classCPixmaps = {"CPixmaps", 100, &CObject::classCObject, nullptr};

namespace {

constexpr int InitialSlots = 16;
constexpr int TableStep = 16;
constexpr int PreviewSize = 32;
// Records are read in pieces, so that a length beyond the data ends at the data's end.
constexpr size_t ReadPiece = 1 << 20;

// Each entry owns its record through a unique_ptr, so the shared static picture has to be copied.
std::unique_ptr<TImageRecord> CopyOfEmpty() {
    return std::make_unique<TImageRecord>(EmptyPicture());
}

// The record of `length` bytes, or none with the reason when its fields disagree.
std::unique_ptr<TImageRecord> ReadRecord(CScreenArchive &ar, int32_t length, std::string &error) {
    // All `length` bytes are consumed before any check, so after a damaged record the archive
    // already stands at the next entry and reading can go on.
    std::string bytes;
    for (size_t left = static_cast<size_t>(length); left > 0;) {
        const size_t n = std::min(left, ReadPiece);
        const size_t at = bytes.size();
        bytes.resize(at + n);
        ar.Read(bytes.data() + at, n);
        left -= n;
    }
    int32_t fields[3] = {0, 0, 0};
    if (bytes.size() >= 12)
        std::memcpy(fields, bytes.data(), 12);
    // The size check runs in 64 bits, where even two sides of 2^31 - 1 do not overflow. A 32 x 32
    // picture must have length 32 * 32 * 2 + 14 = 2062. A side of 0 with length 14 passes and
    // gives a record without pixels, which DrawPicture reports when drawing.
    const int64_t w = fields[1], h = fields[2];
    if (bytes.size() < 14 || fields[0] != length || w < 0 || h < 0 || w * h * 2 + 14 != length) {
        error = "a picture record of the screen document is damaged (length " + std::to_string(length) + ")";
        return nullptr;
    }
    auto record = std::make_unique<TImageRecord>();
    record->Width = static_cast<int32_t>(w);
    record->Height = static_cast<int32_t>(h);
    record->Pixels.resize(static_cast<size_t>(w * h));
    // Pixels start after the three header fields; the two spare bytes at the end are ignored.
    std::memcpy(record->Pixels.data(), bytes.data() + 12, record->Pixels.size() * 2);
    return record;
}

// The pixel the key mode names, or none.
std::optional<QPoint> KeyPosition(int keyMode, int w, int h) {
    // With both sides at least 1, each position lies inside the picture; for 32 x 32 the centre is
    // pixel (16, 16). Modes outside 1 to 5 mean no transparent colour.
    switch (keyMode) {
    case 1:
        return QPoint(w / 2, h / 2);
    case 2:
        return QPoint(0, 0);
    case 3:
        return QPoint(w - 1, 0);
    case 4:
        return QPoint(w - 1, h - 1);
    case 5:
        return QPoint(0, h - 1);
    default:
        return std::nullopt;
    }
}

// True only for corners in the order top-left, top-right, bottom-right, bottom-left with positive
// width and height. Mirrored frames and quarter turns also have upright edges but fail here,
// because a plain scaled copy could not show them.
bool IsAxisParallel(const std::array<TPoint, 5> &c) {
    return c[3].X == c[0].X && c[1].Y == c[0].Y && c[1].X == c[2].X && c[2].Y == c[3].Y && c[1].X > c[0].X &&
           c[3].Y > c[0].Y;
}

} // namespace

const TImageRecord &EmptyPicture() {
    // Built once on first use and alive until the program ends, so DrawPicture may point to it
    // without owning it.
    static const TImageRecord empty = [] {
        TImageRecord r;
        r.Width = r.Height = PreviewSize;
        r.Pixels.assign(PreviewSize * PreviewSize, 0xFFFF);
        return r;
    }();
    return empty;
}

TImageRecord ImageRecordFromImage(const QImage &image) {
    // One known format lets each scan line be read as QRgb whatever the source was; alpha is
    // dropped. A null image gives a 0 x 0 record.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    TImageRecord r;
    r.Width = rgb.width();
    r.Height = rgb.height();
    r.Pixels.resize(static_cast<size_t>(r.Width) * r.Height);
    for (int y = 0; y < r.Height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < r.Width; ++x) {
            const QRgb c = line[x];
            // Red 255, green 128, blue 64 become 31, 32 and 8, packed as 0xFC08.
            r.Pixels[static_cast<size_t>(y) * r.Width + x] =
                static_cast<uint16_t>((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3);
        }
    }
    return r;
}

std::string ImageRecordBytes(const TImageRecord &record) {
    // The zero fill also supplies the two spare bytes, so the result has the layout that
    // ReadRecord accepts.
    std::string bytes(static_cast<size_t>(record.Length()), '\0');
    const int32_t fields[3] = {record.Length(), record.Width, record.Height};
    std::memcpy(bytes.data(), fields, 12);
    std::memcpy(bytes.data() + 12, record.Pixels.data(), record.Pixels.size() * 2);
    return bytes;
}

// The new table has 16 entries, of which only the preview is in use. The blank entry has no image
// until a document brings one, which is why DrawPicture has a fallback for it.
CPixmaps::CPixmaps() : FSlots(InitialSlots, {-1, -1}), FPictures(TableStep) {
    FPictures[PicturePreview] = {CopyOfEmpty(), 1};
}

void CPixmaps::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring())
        throw EScreenFormat("the picture store is only read");
    // Only pictures in use are dropped here; an image held by an entry with a count of 0 or less
    // is carried over further down.
    for (TEntry &e : FPictures)
        if (e.UseCount > 0)
            e.Image.reset();
    const int32_t slotCount = ar.ReadInt32();
    const int32_t pictureCount = ar.ReadInt32();
    if (slotCount < 0 || pictureCount < 0)
        throw EScreenFormat("the picture store of the screen document has a negative count");
    // Tables grow as their entries arrive, so a count beyond the data cannot take memory first.
    std::vector<std::array<int32_t, 2>> slotTable;
    for (int32_t i = 0; i < slotCount; ++i) {
        const int32_t mode = ar.ReadInt32();
        slotTable.push_back({mode, ar.ReadInt32()});
    }
    FSlots = std::move(slotTable);
    std::vector<TEntry> pictures;
    for (int32_t i = 0; i < pictureCount; ++i) {
        TEntry e;
        // An idle or free entry hands its old image to the new entry at the same index. It
        // survives only if the document's count there is also 0 or less, since a used entry
        // replaces it.
        if (i < static_cast<int32_t>(FPictures.size()) && FPictures[i].UseCount <= 0)
            e.Image = std::move(FPictures[i].Image);
        // A length and record follow only a positive count, so reading them for other entries
        // would shift everything after them.
        e.UseCount = ar.ReadInt32();
        if (e.UseCount > 0) {
            const int32_t length = ar.ReadInt32();
            if (length > 0) {
                std::string error;
                e.Image = ReadRecord(ar, length, error);
                if (!e.Image) {
                    // The entry keeps its index and count, so shapes that refer to it still find a
                    // picture.
                    FLastError = error;
                    e.Image = CopyOfEmpty();
                }
            } else {
                // A used entry without a record becomes free, except the blank one, which must
                // always have something to show.
                e.Image.reset();
                e.UseCount = -1;
                if (i == PictureBlank)
                    e = {CopyOfEmpty(), 1};
            }
        }
        pictures.push_back(std::move(e));
    }
    FPictures = std::move(pictures);
}

void CPixmaps::SerializePreview(CScreenArchive &ar) {
    const int32_t length = ar.ReadInt32();
    // Without a record, or with a damaged one, the present preview stays.
    if (length <= 0)
        return;
    std::string error;
    std::unique_ptr<TImageRecord> record = ReadRecord(ar, length, error);
    if (!record) {
        FLastError = error;
        return;
    }
    FPictures[PicturePreview].Image = std::move(record);
}

void CPixmaps::CheckIndex(int index) const {
    if (index < 0 || index >= PictureCount())
        throw std::out_of_range("picture index " + std::to_string(index) + " is outside the picture store");
}

const TImageRecord *CPixmaps::GetImage(int index) const {
    CheckIndex(index);
    // The pointer is borrowed from the store. It survives growth of the table, since only the
    // owning pointers move, but not the replacement of this entry's image or a new Serialize.
    return FPictures[index].Image.get();
}

int32_t CPixmaps::UseCount(int index) const {
    CheckIndex(index);
    return FPictures[index].UseCount;
}

void CPixmaps::AddRef(int index) {
    CheckIndex(index);
    // The blank picture is not counted: AddImageRecord also hands it out without a new use, so the
    // three stay in balance.
    if (index != PictureBlank)
        ++FPictures[index].UseCount;
}

void CPixmaps::RemoveRef(int index) {
    CheckIndex(index);
    // A count falling to 0 keeps the image. AddImageRecord can still match it and bring it back to
    // 1; only a negative count gives the place to another picture.
    if (index != PictureBlank)
        --FPictures[index].UseCount;
}

int CPixmaps::AddImageRecord(const TImageRecord &record) {
    if (PictureCount() > PictureBlank && FPictures[PictureBlank].Image && *FPictures[PictureBlank].Image == record)
        return PictureBlank;
    // The search starts at 8, so the fixed entries below are never shared, apart from the blank
    // one tested above.
    for (int i = PictureFirstOwn; i < PictureCount(); ++i) {
        TEntry &e = FPictures[i];
        if (e.UseCount >= 0 && e.Image && *e.Image == record) {
            ++e.UseCount;
            return i;
        }
    }
    int freeIndex = -1;
    for (int i = PictureFirstOwn; i < PictureCount() && freeIndex < 0; ++i)
        if (FPictures[i].UseCount < 0)
            freeIndex = i;
    if (freeIndex < 0) {
        // A full table of 16 gives index 16 and grows to 32. A document table of 3 entries gives
        // index 8 and grows to 24, keeping the fixed range clear. The added entries start out
        // free.
        freeIndex = std::max(PictureCount(), static_cast<int>(PictureFirstOwn));
        FPictures.resize(static_cast<size_t>(freeIndex + TableStep));
    }
    FPictures[freeIndex] = {std::make_unique<TImageRecord>(record), 1};
    return freeIndex;
}

std::unique_ptr<TImageRecord> CPixmaps::CreateImage(const std::string &path, int width, int height, TCanvas *dc) {
    if (!path.empty()) {
        QImage image;
        std::string error;
        int w = 0, h = 0;
        if (!TryLoadPictureBitmap(path, w, h, false, image, error)) {
            FLastError = error;
            return nullptr;
        }
        return std::make_unique<TImageRecord>(ImageRecordFromImage(image));
    }
    const QImage *source = dc ? dc->Image() : nullptr;
    if (width <= 0 || height <= 0 || !source)
        return CopyOfEmpty();
    // The area fills the preview with its longer side and is centred on white.
    QImage preview(PreviewSize, PreviewSize, QImage::Format_RGB32);
    preview.fill(Qt::white);
    // An area of 200 x 100 becomes 32 x 16, drawn at (0, 8). The lower bound of 1 keeps very flat
    // areas visible: 1000 x 10 would otherwise round to height 0.
    const int w = width >= height ? PreviewSize : std::max(1, width * PreviewSize / height);
    const int h = width >= height ? std::max(1, height * PreviewSize / width) : PreviewSize;
    QPainter p(&preview);
    p.drawImage(QRect((PreviewSize - w) / 2, (PreviewSize - h) / 2, w, h), *source, QRect(0, 0, width, height));
    p.end();
    return std::make_unique<TImageRecord>(ImageRecordFromImage(preview));
}

int CPixmaps::ReplaceBackground(const std::string &path) {
    // The new image is made before the entry is touched, so a failure leaves the old background.
    // An empty path gives the white empty picture.
    std::unique_ptr<TImageRecord> image = CreateImage(path, 0, 0, nullptr);
    if (!image)
        return -1;
    FPictures[PictureBackground] = {std::move(image), 1};
    return 0;
}

void CPixmaps::DrawPicture(TCanvas &dc, int index, const std::array<TPoint, 5> &corners, int keyMode) {
    // Any negative index stands for the blank picture, drawn without transparency.
    const bool blank = index < 0;
    if (blank) {
        index = PictureBlank;
        keyMode = 0;
    }
    if (index >= PictureCount())
        return;
    // A store that has read no document yet shows the built-in empty picture as its blank.
    const TImageRecord *image = blank && !FPictures[index].Image ? &EmptyPicture() : FPictures[index].Image.get();
    if (!image)
        return;
    // A picture without pixels is said, not silently left out of the screen.
    if (image->Width < 1 || image->Height < 1) {
        KvMessageBox(EmptyPictureMessage, "", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The blank picture fills the bounding box of the corners even when the frame is turned, as a
    // plain white area needs no mapping.
    if (blank || IsAxisParallel(corners)) {
        TRect dest{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
        for (int i = 1; i < 4; ++i) {
            dest.Left = std::min(dest.Left, corners[i].X);
            dest.Top = std::min(dest.Top, corners[i].Y);
            dest.Right = std::max(dest.Right, corners[i].X);
            dest.Bottom = std::max(dest.Bottom, corners[i].Y);
        }
        DrawAxisParallel(dc, *image, dest, keyMode);
    } else {
        DrawAffine(dc, *image, corners, keyMode);
    }
}

void CPixmaps::DrawAxisParallel(TCanvas &dc, const TImageRecord &image, const TRect &dest, int keyMode) {
    // Right and bottom are exclusive here, unlike in DrawAffine, whose box includes its last row
    // and column.
    const int w = dest.Right - dest.Left, h = dest.Bottom - dest.Top;
    QPainter *p = dc.Painter();
    if (w < 1 || h < 1 || !p)
        return;
    // Only the part that can reach the device is scaled: a picture in a large or zoomed frame
    // would otherwise be worked out whole, pixel by pixel, however little of it shows.
    QRect part(dest.Left, dest.Top, w, h);
    if (const QPaintDevice *device = p->device())
        part &=
            p->transform().inverted().mapRect(QRect(0, 0, device->width(), device->height())).adjusted(-1, -1, 1, 1);
    if (p->hasClipping())
        part &= p->clipBoundingRect().toAlignedRect();
    // From here `part` counts from the frame's corner, as the scaler expects. With a frame 400
    // wide at x = 100 on an untransformed device 300 wide, columns 100 to 300 remain, so 201 are
    // scaled instead of 400.
    part.translate(-dest.Left, -dest.Top);
    if (part.isEmpty())
        return;
    QImage scaled = ScaleImageRecord(image, w, h, part);
    // The key pixel is chosen in the scaled picture and scaled by itself, because it may lie
    // outside the visible part.
    if (const std::optional<QPoint> at = KeyPosition(keyMode, w, h)) {
        const QRgb key = ScaleImageRecord(image, w, h, QRect(*at, QSize(1, 1))).pixel(0, 0);
        // Writing 0 makes a pixel transparent only in a format with alpha. Both sides are compared
        // with alpha forced to opaque, so colour alone decides.
        scaled = scaled.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(scaled.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                if ((line[x] | 0xFF000000u) == (key | 0xFF000000u))
                    line[x] = 0;
        }
    }
    p->drawImage(dest.Left + part.x(), dest.Top + part.y(), scaled);
}

void CPixmaps::DrawAffine(TCanvas &dc, const TImageRecord &image, const std::array<TPoint, 5> &c, int keyMode) {
    QPainter *p = dc.Painter();
    if (!p)
        return;
    const int sw = image.Width, sh = image.Height;
    // The map takes (0, 0) to corner 0, (w - 1, 0) to corner 1 and (w - 1, h - 1) to corner 2.
    const double ax = double(c[1].X - c[0].X) / std::max(sw - 1, 1), ay = double(c[1].Y - c[0].Y) / std::max(sw - 1, 1);
    // The divisors are at least 1, so a picture one pixel wide or high does not divide by zero.
    // For 32 x 32 with corners (100, 50), (100, 81), (69, 81) the steps are a = (0, 1) and b =
    // (-1, 0), a quarter turn with det 1.
    const double bx = double(c[2].X - c[1].X) / std::max(sh - 1, 1), by = double(c[2].Y - c[1].Y) / std::max(sh - 1, 1);
    const double det = ax * by - bx * ay;
    // Corners on one line span no area, and the map has no inverse.
    if (det == 0)
        return;
    int left = c[0].X, top = c[0].Y, right = c[0].X, bottom = c[0].Y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, c[i].X);
        top = std::min(top, c[i].Y);
        right = std::max(right, c[i].X);
        bottom = std::max(bottom, c[i].Y);
    }
    // Only the part on the device is worked out.
    if (const QPaintDevice *device = p->device()) {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, device->width() - 1);
        bottom = std::min(bottom, device->height() - 1);
    }
    if (right < left || bottom < top)
        return;
    const int w = right - left + 1, h = bottom - top + 1;
    // Unlike DrawAxisParallel, the key is taken from the unscaled picture and compared as a 5-6-5
    // value, before any colour expansion.
    const std::optional<QPoint> keyAt = KeyPosition(keyMode, sw, sh);
    // The transparent pixel value, -1 for none.
    const int key = keyAt ? image.Pixels[static_cast<size_t>(keyAt->y()) * sw + keyAt->x()] : -1;
    // Outside the picture stays black, or the screen shows through with a transparent colour.
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(key >= 0 ? 0u : 0xFF000000u);
    // Inverse map in 16.16 fixed point, stepped across the box.
    const auto fixed = [](double v) { return static_cast<int64_t>(std::llround(v * 65536)); };
    // Moving one screen pixel right changes the picture position by a constant, so the inner loop
    // only adds.
    const int64_t dux = fixed(by / det), dvx = fixed(-ay / det);
    for (int y = 0; y < h; ++y) {
        const double ry = top + y - c[0].Y, rx = left - c[0].X;
        // Each row starts from an exact value, so rounding adds up only along one row: at most
        // about 0.008 picture pixels after 1000 steps. In the quarter turn above, screen point
        // (100, 81) gives u = 31, v = 0, the picture's top-right pixel.
        int64_t u = fixed((by * rx - bx * ry) / det), v = fixed((-ay * rx + ax * ry) / det);
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x, u += dux, v += dvx) {
            const int64_t su = u >> 16, sv = v >> 16;
            // The box is larger than a turned picture; points that map outside keep the fill
            // chosen above.
            if (u < 0 || v < 0 || su >= sw || sv >= sh)
                continue;
            const uint16_t px = image.Pixels[static_cast<size_t>(sv) * sw + su];
            // Without a key this compares with -1, which no 16-bit pixel equals.
            if (px == key)
                continue;
            line[x] = 0xFF000000u | Expand565(px);
        }
    }
    p->drawImage(left, top, out);
}

void CPixmaps::DrawBitmap(TCanvas &dc, const QImage &bitmap, int x, int y, int width, int height) {
    // The bitmap goes through 5-6-5, so it shows the same colour steps as stored pictures, but it
    // never enters the store.
    const TImageRecord record = ImageRecordFromImage(bitmap);
    if (record.Width < 1 || record.Height < 1)
        return;
    DrawAxisParallel(dc, record, {x, y, x + width, y + height}, 0);
}
