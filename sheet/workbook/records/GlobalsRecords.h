// Small records of the workbook globals kept as their raw bodies and read or changed in place:
// EOF, COUNTRY, WRITEACCESS (the saving user's name), WINDOW1 (the workbook window) and BOOKBOOL.
#pragma once

#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

constexpr int CountryRecordId = 0x008C;
constexpr int WriteAccessRecordId = 0x005C;
constexpr int Window1RecordId = 0x003D;
constexpr int BookBoolRecordId = 0x00DA;

class TEOFRecord : public TxBaseRecord {
public:
    TEOFRecord() : TxBaseRecord(EofRecordId, {}) {}
    std::u16string ClassName() const override { return u"TEOFRecord"; }
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TEOFRecord>(*this); }
};

class TCountryRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TCountryRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TCountryRecord>(*this); }
};

class TWriteAccessRecord : public TxBaseRecord {
public:
    static constexpr int Size = 112;
    static constexpr int MaxNameLength = 31;
    // A record of spaces with an empty name.
    TWriteAccessRecord();
    // Bodies of another length are kept as read and written back unchanged.
    TWriteAccessRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {}
    std::u16string ClassName() const override { return u"TWriteAccessRecord"; }
    // The first 31 characters, padded with spaces to the record's 112 bytes.
    void SetUserName(std::u16string_view name);
    // Adapter error 4 naming the record when the body is too short for its string.
    std::u16string UserName() const;
    // Nothing when the save leaves the record out.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TWriteAccessRecord>(*this);
    }
};

class TWindow1Record : public TxBaseRecord {
public:
    static constexpr int Size = 18;
    static constexpr std::uint16_t HiddenOption = 0x01, HorizontalScrollOption = 0x08, VerticalScrollOption = 0x10,
                                   SheetTabsOption = 0x20;
    // The window of a new workbook.
    TWindow1Record();
    // Adapter error 4 naming the record for a body shorter than 18 bytes.
    TWindow1Record(int id, TBytes data);
    TWindow1Record(const TWindow1Record &other);
    std::u16string ClassName() const override { return u"TWindow1Record"; }

    int Left() const { return Int16At(0); }
    void SetLeft(int value) { SetUInt16At(0, static_cast<std::uint16_t>(value)); }
    int Top() const { return Int16At(2); }
    void SetTop(int value) { SetUInt16At(2, static_cast<std::uint16_t>(value)); }
    // A stored 0 reads as 1.
    int Width() const { return UInt16At(4) == 0 ? 1 : UInt16At(4); }
    void SetWidth(int value) { SetUInt16At(4, static_cast<std::uint16_t>(value)); }
    int Height() const { return UInt16At(6) == 0 ? 1 : UInt16At(6); }
    void SetHeight(int value) { SetUInt16At(6, static_cast<std::uint16_t>(value)); }
    int Options() const { return UInt16At(8); }
    void SetOptions(int value) { SetUInt16At(8, static_cast<std::uint16_t>(value)); }
    int ActiveSheet() const { return UInt16At(10); }
    // Also makes it the first visible tab's neighbour: first tab 0, one tab selected.
    void SetActiveSheet(int sheet);
    int FirstVisibleTab() const { return UInt16At(12); }
    void SetFirstVisibleTab(int value) { SetUInt16At(12, static_cast<std::uint16_t>(value)); }
    int TabRatio() const { return UInt16At(16); }
    void SetTabRatio(int value) { SetUInt16At(16, static_cast<std::uint16_t>(value)); }

    // Nothing when the save leaves the window out; sizes of 0 are written as 1 and the high
    // option byte as 0.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;

    // Package content of the workbook view that the binary record has no place for.
    std::unique_ptr<TFutureStorage> FutureRecords;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TWindow1Record>(*this); }

private:
    TBytes BodyToWrite() const;
};

class TBookBoolRecord : public TxBaseRecord {
public:
    static constexpr std::uint16_t NoSaveExternalValuesBit = 0x0001, UpdateLinksMask = 0x0060,
                                   Bit8 = 0x0100;
    TBookBoolRecord() : TxBaseRecord(BookBoolRecordId, TBytes(2, 0)) {}
    // Adapter error 4 naming the record for a body shorter than 2 bytes.
    TBookBoolRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TBookBoolRecord"; }
    int Options() const { return UInt16At(0); }
    bool SaveExternalLinkValues() const { return (Options() & NoSaveExternalValuesBit) == 0; }
    void SetSaveExternalLinkValues(bool value);
    int UpdateLinks() const { return (Options() & UpdateLinksMask) >> 5; }
    // Values other than 0, 1 and 2 are ignored.
    void SetUpdateLinks(int value);
    // Bit 8 reads true while clear, as the setter stores it.
    bool Bit8Clear() const { return (Options() & Bit8) == 0; }
    void SetBit8Clear(bool value);

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TBookBoolRecord>(*this); }
};

} // namespace sheet
