// XML that the workbook model keeps without understanding it (extension lists, newer features,
// other vendors' elements), one fragment per record, so that a load and save gives it back at
// the same place. Markup-compatibility blocks are reduced to their Fallback when kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

struct TXlsxAttribute {
    std::u16string Namespace;
    std::u16string LocalName;
    std::u16string Value;
    std::u16string Prefix;

    void Clear() { *this = TXlsxAttribute(); }
};

inline TXlsxAttribute InitXlsxAttribute(std::u16string ns, std::u16string localName, std::u16string value,
                                        std::u16string prefix) {
    return {std::move(ns), std::move(localName), std::move(value), std::move(prefix)};
}

// The element that must enclose a kept fragment when it is written.
struct TParentTag {
    std::u16string Name;
    std::u16string Namespace;
    std::u16string Prefix;
    std::vector<TXlsxAttribute> Attributes;
};

// Base of the XLSX-only records that live in the binary record lists; as a binary record it is
// empty (id 0, size 0, saves nothing).
class TXlsxBaseRecord : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxBaseRecord"; }
    int Id() const { return 0; }
    int TotalSize() const { return 0; }
    int TotalSizeNoHeaders() const { return 0; }
    void SaveToStream(TStream &) const {}
    virtual std::unique_ptr<TXlsxBaseRecord> Clone() const = 0;
};

class TFutureStorageRecord : public TXlsxBaseRecord {
public:
    // Keeps the text after markup-compatibility reduction.
    explicit TFutureStorageRecord(const std::u16string &xml);
    std::u16string ClassName() const override { return u"TFutureStorageRecord"; }

    const std::u16string &Xml() const { return FXml; }
    virtual TParentTag GetParentTag() const { return {}; }
    virtual std::u16string GetTagName() const { return {}; }
    std::unique_ptr<TXlsxBaseRecord> Clone() const override;

protected:
    struct TKeepAsIs {};
    // For copies: the text is already reduced.
    TFutureStorageRecord(std::u16string xml, TKeepAsIs) : FXml(std::move(xml)) {}

private:
    std::u16string FXml;
};

// Every Markup-compatibility block replaced by the content of its Fallback (nothing without one).
std::u16string ReduceMarkupCompatibility(const std::u16string &xml);

class TFutureStorage : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TFutureStorage"; }

    // Nothing for a null record; creates the storage on the first record.
    static void AppendRecord(std::unique_ptr<TFutureStorage> &storage, std::unique_ptr<TFutureStorageRecord> record);
    // The same for storage that copies of a record share: the records are copied before one is added.
    static void AppendShared(std::shared_ptr<const TFutureStorage> &storage,
                             std::unique_ptr<TFutureStorageRecord> record);
    int Count() const { return static_cast<int>(FRecords.size()); }
    // "Index out of bounds" outside 0..Count-1.
    const TFutureStorageRecord &Item(int index) const;
    std::unique_ptr<TFutureStorage> Clone() const;
    static std::unique_ptr<TFutureStorage> CopyOrNil(const TFutureStorage *storage);
    // The same records (by identity) in the same order.
    bool Equals(const TZoduVerObject *other) const override;

private:
    std::vector<std::unique_ptr<TFutureStorageRecord>> FRecords;
};

} // namespace sheet
