// The built-in table styles: the predefined set of the file format, kept as a zlib-compressed
// document in the program and read once per process into a dictionary by name (ignoring case).
// The document's root is presetTableStyles; each child is named by its style and holds that
// style's dxfs and then a tableStyles element with that one style, whose dxfIds count from 1.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "sheet/model/core/Streams.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/workbook/tables/XlsxTableStyles.h"

namespace sheet {

// One built-in style and its own differential formats.
class TBuiltinTableStyle : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TBuiltinTableStyle"; }
    const TXlsxTableStyleRecord &Style() const { return Styles.ItemAt(0); }

    TXlsxTableStyleRecordList Styles; // exactly one
    TDXFRecordList Dxfs;
};

// Keys are the upper-case names.
using TBuiltinTableStyleDictionary = std::unordered_map<std::u16string, std::unique_ptr<TBuiltinTableStyle>>;

// The styles of a compressed document as described above; a document of another shape raises an
// assertion failure that says what is wrong, a damaged compression zlib's message.
std::unique_ptr<TBuiltinTableStyleDictionary> LoadBuiltinTableStyles(const TBytes &compressed);
// None when no style of the dictionary has the name (ignoring case).
const TBuiltinTableStyle *FindBuiltinTableStyle(const TBuiltinTableStyleDictionary &styles, const std::u16string &name);

class BuiltinTableStyles {
public:
    // The styles of the program's own document, read on first use.
    static const TBuiltinTableStyleDictionary &Styles();
};

// False with both left empty when no built-in style has the name.
bool TryGetBuiltinTableStyle(const std::u16string &name, const TXlsxTableStyleRecord *&style,
                             const TDXFRecordList *&dxfList);

} // namespace sheet
