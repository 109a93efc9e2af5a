// The table-style records of the workbook globals, kept as read and written back in their order.
#pragma once

#include "sheet/workbook/records/BaseRecordList.h"

namespace sheet {

class TTableStylesRecord : public TxBaseRecord {
public:
    static constexpr int Id = 2190;
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TTableStylesRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TTableStylesRecord>(*this);
    }
};

class TTableStyleRecord : public TxBaseRecord {
public:
    static constexpr int Id = 2191;
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TTableStyleRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TTableStyleRecord>(*this); }
};

class TTableStyleElementRecord : public TxBaseRecord {
public:
    static constexpr int Id = 2192;
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TTableStyleElementRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TTableStyleElementRecord>(*this);
    }
};

// The three kinds in the order they were read.
class TTableStyleRecordList : public TMiscRecordList {
public:
    std::u16string ClassName() const override { return u"TTableStyleRecordList"; }
};

} // namespace sheet
