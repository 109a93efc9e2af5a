// Kept XML records and their markup-compatibility reduction.
#include "sheet/storage/package/FutureStorage.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/xml/XmlReader.h"

namespace sheet {

std::u16string ReduceMarkupCompatibility(const std::u16string &xml) {
    if (xml.empty())
        return {};
    TMemoryStream stream(TUTF8EncodingNoBom().GetBytes(xml));
    TXmlReader reader(stream);
    const std::u16string mc = TransitionalUri(u"markup-compatibility/2006");
    std::u16string result;
    for (;;) {
        result += reader.ReadRawUntilElement(u"AlternateContent", mc);
        if (reader.Eof() || !reader.NextTag())
            return result;
        while (!(reader.IsEndElement() && reader.LocalName() == u"AlternateContent")) {
            if (!reader.IsEndElement()) {
                // Choice content is never kept: it needs what an older reader may not have.
                std::u16string inner = reader.GetInnerXml();
                if (reader.LocalName() == u"Fallback")
                    result += inner;
            }
            if (!reader.NextTag())
                return result;
        }
        if (reader.Eof())
            return result;
    }
}

TFutureStorageRecord::TFutureStorageRecord(const std::u16string &xml) : FXml(ReduceMarkupCompatibility(xml)) {}

std::unique_ptr<TXlsxBaseRecord> TFutureStorageRecord::Clone() const {
    return std::unique_ptr<TXlsxBaseRecord>(new TFutureStorageRecord(FXml, TKeepAsIs{}));
}

void TFutureStorage::AppendRecord(std::unique_ptr<TFutureStorage> &storage,
                                  std::unique_ptr<TFutureStorageRecord> record) {
    if (!record)
        return;
    if (!storage)
        storage = std::make_unique<TFutureStorage>();
    storage->FRecords.push_back(std::move(record));
}

const TFutureStorageRecord &TFutureStorage::Item(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FRecords[static_cast<std::size_t>(index)];
}

void TFutureStorage::AppendShared(std::shared_ptr<const TFutureStorage> &storage,
                                  std::unique_ptr<TFutureStorageRecord> record) {
    if (!record)
        return;
    std::unique_ptr<TFutureStorage> grown = CopyOrNil(storage.get());
    AppendRecord(grown, std::move(record));
    storage = std::move(grown);
}

std::unique_ptr<TFutureStorage> TFutureStorage::Clone() const {
    auto copy = std::make_unique<TFutureStorage>();
    for (const auto &record : FRecords) {
        std::unique_ptr<TXlsxBaseRecord> base = record->Clone();
        auto *kept = dynamic_cast<TFutureStorageRecord *>(base.get());
        if (!kept)
            throw Exception(u"Invalid class typecast");
        base.release();
        copy->FRecords.emplace_back(kept);
    }
    return copy;
}

std::unique_ptr<TFutureStorage> TFutureStorage::CopyOrNil(const TFutureStorage *storage) {
    return storage ? storage->Clone() : nullptr;
}

bool TFutureStorage::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TFutureStorage *>(other);
    if (!o || o->Count() != Count())
        return false;
    for (std::size_t i = 0; i < FRecords.size(); ++i)
        if (FRecords[i].get() != o->FRecords[i].get())
            return false;
    return true;
}

} // namespace sheet
