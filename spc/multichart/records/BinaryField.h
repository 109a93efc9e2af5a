// One field of an open binary record table: typed access to its slot in the table's active
// record buffer. Texts are UTF-8 here and ANSI in the slot; numbers convert between the types
// as the platform's fields do (a float written into an integer field is rounded).
#pragma once

#include "spc/multichart/records/BinaryFieldTypes.h"

#include <string>

class TBinaryVozoFeeder;

class TBinaryField {
public:
    TBinaryField(TBinaryVozoFeeder &table, TFieldDef def, int offset);

    const std::string &FieldName() const { return FDef.Name; }
    TFieldType DataType() const { return FDef.DataType; }
    int Size() const { return FDef.Size; }
    int Offset() const { return FOffset; }
    // No field of this format is ever null; asking it of any but a Boolean field shows the misuse.
    bool IsNull() const;

    std::string AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;

    void SetAsString(const std::string &value);
    void SetAsFloat(double value);
    void SetAsInteger(int value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(TDateTime value);

private:
    friend class TBinaryVozoFeeder;
    void Bind(TFieldDef def, int offset) {
        FDef = std::move(def);
        FOffset = offset;
    }
    const char *ReadSlot() const;
    char *WriteSlot();

    TBinaryVozoFeeder &FTable;
    TFieldDef FDef;
    int FOffset;
};
