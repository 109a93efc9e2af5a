// The picture base's passes over its state tables: picture use counts and renumbering, the
// uses of the picture store and pictures taken from another store, and the upgrade of line
// styles and fill patterns from the numbering of older editors.
#include "web/viewer/model/shapes/CPicture.h"

#include "web/viewer/model/shapes/CPixmaps.h"

namespace {

// Today's numbers of the old patterns 0 to 5; old 6 was the solid fill, the others moved down by 5.
constexpr int16_t OldPatterns[] = {12, 11, 6, 5, 17, 18};

} // namespace

void CPicture::CountPixmapUse(std::vector<int> &counts) {
    if (!FFillStates)
        return;
    for (FillStateEntry &e : FFillStates->FEntries) {
        TFillBlock &fill = e.FFill;
        if (fill.FKind == FillKindPicture) {
            if (fill.FPictureIndex >= 0 && static_cast<size_t>(fill.FPictureIndex) < counts.size())
                ++counts[static_cast<size_t>(fill.FPictureIndex)];
        } else if (fill.FPictureIndex != 1) {
            fill.FPictureIndex = 1;
        }
    }
}

void CPicture::UpgradeLineStyles() {
    if (!FLineStates)
        return;
    for (LineStateEntry &e : FLineStates->FEntries) {
        if (e.FLook.FStyle == 3)
            e.FLook.FStyle = 5;
        else if (e.FLook.FStyle == 4)
            e.FLook.FStyle = 6;
    }
}

void CPicture::UpgradeFillPatterns() {
    if (!FFillStates)
        return;
    for (FillStateEntry &e : FFillStates->FEntries) {
        TFillBlock &fill = e.FFill;
        if (fill.FKind != FillKindPattern)
            continue;
        if (fill.FPattern == 6) {
            fill.FKind = FillKindSolid;
            fill.FPattern = 1;
        } else if (fill.FPattern >= 0 && fill.FPattern < 6) {
            fill.FPattern = OldPatterns[fill.FPattern];
        } else {
            fill.FPattern = static_cast<int16_t>(fill.FPattern - 5);
        }
    }
}

bool CPicture::UsesExtendedLineStyles() {
    if (!FLineStates)
        return false;
    for (const LineStateEntry &e : FLineStates->FEntries)
        if (e.FLook.FStyle > 4)
            return true;
    return false;
}

void CPicture::RenumberPixmaps(const std::vector<TPixmapRenumbering> &rows) {
    if (!FFillStates)
        return;
    for (FillStateEntry &e : FFillStates->FEntries) {
        TFillBlock &fill = e.FFill;
        if (fill.FPictureIndex < 0) {
            fill.FPictureIndex = 1;
            continue;
        }
        for (const TPixmapRenumbering &row : rows) {
            if (row.FOld == -999)
                break;
            if (row.FOld == fill.FPictureIndex) {
                fill.FPictureIndex = row.FNew;
                fill.FPictureFit = row.FFit;
                break;
            }
        }
    }
}

void CPicture::ReleasePixmapRefs(CPixmaps &store) {
    if (!FFillStates)
        return;
    for (const FillStateEntry &e : FFillStates->FEntries) {
        const int16_t index = e.FFill.FPictureIndex;
        // An index the store does not hold has no use to release.
        if (index != -1 && index >= 0 && index < store.PictureCount())
            store.RemoveRef(index);
    }
}

void CPicture::AddPixmapRefs(CPixmaps &store) {
    if (!FFillStates)
        return;
    for (const FillStateEntry &e : FFillStates->FEntries) {
        const int16_t index = e.FFill.FPictureIndex;
        if (index > 1 && index < store.PictureCount())
            store.AddRef(index);
    }
    if (const FillStateEntry *e = CurrentFillEntry())
        FFill.FPictureIndex = e->FFill.FPictureIndex;
}

void CPicture::CopyPixmaps(CPixmaps &target, const CPixmaps &source) {
    if (!FFillStates)
        return;
    for (FillStateEntry &e : FFillStates->FEntries) {
        int16_t &index = e.FFill.FPictureIndex;
        if (index == -1) {
            index = PictureBlank;
        } else if (index > 1) {
            const TImageRecord *image = index < source.PictureCount() ? source.GetImage(index) : nullptr;
            index = image ? static_cast<int16_t>(target.AddImageRecord(*image)) : int16_t(PictureBlank);
        }
    }
    // The fill in force would still name the source store's picture.
    if (const FillStateEntry *e = CurrentFillEntry())
        FFill.FPictureIndex = e->FFill.FPictureIndex;
}
