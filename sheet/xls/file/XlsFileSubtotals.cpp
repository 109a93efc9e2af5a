// The caption words of the subtotal functions.
#include "sheet/xls/file/XlsFile.h"

namespace sheet {

std::u16string TXlsFile::SubtotalCaption(int functionCode) {
    switch (functionCode % 100) {
    case 1:
        return u"Average";
    case 2:
    case 3:
        return u"Count";
    case 4:
        return u"Max";
    case 5:
        return u"Min";
    case 6:
        return u"Product";
    case 7:
        return u"StdDev";
    case 8:
        return u"StdDevp";
    case 10:
        return u"Var";
    case 11:
        return u"Varp";
    default:
        return u"Total";
    }
}

bool TXlsFile::SubtotalFunctionName(int kind, std::u16string &name) {
    if (kind < 1 || kind > 11) {
        name.clear();
        return false;
    }
    name = SubtotalCaption(kind);
    return true;
}

} // namespace sheet
