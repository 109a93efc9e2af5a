// The collector's settings document, its field rows and the definition file's lines: any bytes
// load or are refused with a reason; what loads saves a document that loads to the same bytes,
// and its rows give a CREATE TABLE statement or a refusal, never an unchecked name.
#include "collect/gatherer/CollectionRun.h"
#include "collect/gatherer/GathererSettings.h"
#include "fuzz/FuzzInput.h"
#include "shared/services/secrets/PasswordProtection.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TPasswordProtector protector(FuzzFilePath("user.key"));
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    CsvIntegerValue(bytes);
    CsvFloatValue(bytes);
    CsvDateTimeValue(bytes);
    IsHistoryFileName(bytes, "LOG");
    TGathererSettings settings;
    try {
        ReadGathererSettings(bytes, settings, protector);
    } catch (const EGathererSettings &) {
        return 0;
    }
    const std::string saved = WriteGathererSettings(settings, protector);
    TGathererSettings again;
    ReadGathererSettings(saved, again, protector);
    FUZZ_CHECK(WriteGathererSettings(again, protector) == saved);
    try {
        const std::string sql = CreateTableStatement(settings.Table, settings.Rows, settings.Words);
        FUZZ_CHECK(sql.find(';') == std::string::npos && sql.find('\'') == std::string::npos);
    } catch (const EFieldDefinition &) {
    }
    return 0;
}
