/*
 * Keeps one replaceable reader for the whole program and forwards each request to it, with
 * ReadTemplateConfigSheet as the default.
 */
#include "sheet/report/engine/ConfigSheetReader.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/ConfigSheet.h"

namespace sheet {

namespace {

TConfigSheetReader &Reader() {
    // Created on first use, so registering a reader works even during static initialisation.
    static TConfigSheetReader reader = ReadTemplateConfigSheet;
    return reader;
}

} // namespace

void RegisterConfigSheetReader(TConfigSheetReader reader) {
    Reader() = std::move(reader);
}

void ReadConfigSheet(TZoduVerReport &report, int sheet) {
    if (!Reader())
        throw EZoduVerException(u"The template has a configuration sheet, which this report engine cannot read yet.");
    Reader()(report, sheet);
}

} // namespace sheet
