// Named formats that FORMAT tags apply: those of the configuration sheet, those the application
// computes in code, and the pair of lists through which a tag resolves a name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TExcelFile;

class TConfigFormat {
public:
    // A format of the template, by index.
    TConfigFormat(int templateXF, const TZvApplyFormat &applyFormat, bool exteriorBorders);
    // A format record, added to the output when first used.
    TConfigFormat(const TZvFormat &format, const TZvApplyFormat &applyFormat, bool exteriorBorders, bool inherited,
                  bool temporary);

    int XF;
    TZvFormat Format;
    bool FormatLoaded;
    TZvApplyFormat ApplyFormat;
    bool ExteriorBorders;
    bool Inherited = false;
    bool Temporary = false;

    int GetXF(TExcelFile &workbook);
    void GetFormat(TExcelFile &workbook, TZvFormat &format);
    bool HasFormat() const { return FormatLoaded || XF >= 0; }
};

// A format computed by the application for a range and the tag's extra arguments.
class TZoduVerUserFormat {
public:
    virtual ~TZoduVerUserFormat() = default;
    virtual void GetFormat(TExcelFile &workbook, const TXlsCellRange &range,
                           const std::vector<TFormulaValue> &arguments, TZvFormat &format, TZvApplyFormat &applyFormat,
                           bool &exteriorBorders) = 0;
};

struct TCaseInsensitiveLess {
    bool operator()(const std::u16string &a, const std::u16string &b) const;
};

using TFormatList = std::map<std::u16string, std::unique_ptr<TConfigFormat>, TCaseInsensitiveLess>;
using TUserFormatList = std::map<std::u16string, std::shared_ptr<TZoduVerUserFormat>, TCaseInsensitiveLess>;

struct TAllFormatList {
    TFormatList *Formats = nullptr;
    TUserFormatList *UserFormats = nullptr;

    void Init() { Formats = nullptr, UserFormats = nullptr; }
    bool HasFormat(const std::u16string &name) const;
    // A temporary format (the caller frees it) for a user format; core errors 40 and 56.
    TConfigFormat *GetFormat(const std::u16string &name, TExcelFile &workbook, const TXlsCellRange &range,
                             const std::vector<TFormulaValue> &argumentValues) const;
};

} // namespace sheet
