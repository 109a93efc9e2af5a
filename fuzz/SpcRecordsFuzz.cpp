// The SPC binary record file ("BDS" version 13): header, field descriptors and records of any
// bytes. Opening gives the table or its error; every record of an opened table is read field
// by field in each form.
#include "fuzz/FuzzInput.h"
#include "spc/multichart/records/BinaryField.h"
#include "spc/multichart/records/BinaryVozoFeeder.h"


namespace {

std::string TablePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TablePath = FuzzFilePath("table.bds");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    WriteFuzzFile(TablePath, data, size);
    TBinaryVozoFeeder table;
    table.SetTableName(TablePath);
    table.SetReadOnly(true);
    try {
        table.Open();
    } catch (const EBinaryVozoFeederError &) {
        return 0;
    }
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            for (int i = 0; i < table.FieldCount(); ++i) {
                TBinaryField &field = table.Fields(i);
                field.AsString();
                field.AsFloat();
                field.AsInteger();
                field.AsBoolean();
                field.AsDateTime();
            }
        }
        table.Last();
        table.Prior();
    } catch (const EBinaryVozoFeederError &) {
    }
    return 0;
}
