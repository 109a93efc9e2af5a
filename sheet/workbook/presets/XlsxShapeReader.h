// Reader of the DrawingML geometry language (prstGeom, custGeom and the preset definitions) into
// shape geometries: guide lists with their formulas, adjust handles, connection sites, the text
// rectangle and the paths.
#pragma once

#include <string>

#include "sheet/model/shapes/ShapeGeometry.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

// A formula text ("*/ w adj 100000") over the guides that the geometry knows so far.
std::unique_ptr<TShapeFormula> ParseFormula(const std::u16string &text, const TShapeGeom &geom);
// A guide name of the geometry or a built-in name, else a whole number (EConvertError otherwise).
IShapeGuide ResolveGuideRef(const std::u16string &word, const TShapeGeom &geom);

class TXlsxShapeReader {
public:
    explicit TXlsxShapeReader(TOpenXmlReader &reader) : FReader(reader) {}
    // Reads the reader's current element and leaves the reader after it.
    void ReadGeometry(const std::u16string &name, TShapeGeomPtr &geom);

private:
    void ReadGuideList(TShapeGeom &geom, TShapeGuideList &list);
    void ReadHandles(TShapeGeom &geom);
    void ReadConnections(TShapeGeom &geom);
    void ReadTextRect(TShapeGeom &geom);
    void ReadPaths(TShapeGeom &geom);
    void ReadPathActions(TShapeGeom &geom, TShapePath &path);
    std::vector<TShapePoint> ReadPoints(const TShapeGeom &geom, const std::u16string &pointName);
    TShapePoint ReadOnePoint(const TShapeGeom &geom, const std::u16string &pointName);
    IShapeGuide Ref(const TShapeGeom &geom, const std::u16string &attribute) const;
    IShapeGuide OptionalRef(const TShapeGeom &geom, const std::u16string &attribute) const;

    TOpenXmlReader &FReader;
};

int PathFillModeFromText(const std::u16string &text);

} // namespace sheet
