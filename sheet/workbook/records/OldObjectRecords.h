// The OBJ and IMDATA records by which files older than BIFF8 place pictures: the OBJ gives the
// object's kind and cell anchor, the IMDATA after it the picture's bytes.
#pragma once

#include <memory>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/shapes/Anchors.h"

namespace sheet {

class TMsObj95 {
public:
    static constexpr int Id = 0x005D;
    static constexpr int PictureObject = 8;
    static constexpr int ChartObject = 5;
    // data: the body with the bodies of its continuation records behind it.
    explicit TMsObj95(TBytes data) : FData(std::move(data)) {}

    // 0-9 and 11-20; -1 for any other value or a body too short to say.
    int ObjectType() const;
    // 3 (free) when option bit 0x04 is clear; else 0 (move and size) with bit 0x02, 2 (move) without.
    int AnchorType() const;
    // Adapter error 4 for a body shorter than its anchor; core error 3 or 4 for a corner outside
    // the sheet.
    TClientAnchor GetAnchor() const;

private:
    TBytes FData;
};

class TImDataRecord {
public:
    static constexpr int Id = 0x007F;
    static constexpr int Metafile = 1, Bitmap = 3, Unknown = 8;
    // obj: the picture OBJ before the record, taken over; none when there was none.
    TImDataRecord(TBytes data, std::vector<TBytes> continues, std::unique_ptr<TMsObj95> obj);

    // Metafile for format 2 in the Windows environment, bitmap for format 9, else unknown.
    int PictureType() const;
    // A bitmap as a BMP file (a 14-byte file header before the stored bitmap), a metafile from
    // offset 16 of the data, with the continuation data behind; empty for another type.
    TBytes PictureStream() const;
    const TMsObj95 *Obj() const { return FObj.get(); }

private:
    TBytes FData;
    std::vector<TBytes> FContinues;
    std::unique_ptr<TMsObj95> FObj;
};

} // namespace sheet
