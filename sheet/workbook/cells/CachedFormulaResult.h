// The last result a formula cell keeps. Sheets hold a formula record per formula cell, and most
// results are numbers, so the text, addresses and count of a value live apart, only when present.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TCachedFormulaResult {
public:
    TCachedFormulaResult() = default;
    explicit TCachedFormulaResult(TSingleFormulaValue value) { Set(std::move(value)); }
    TCachedFormulaResult(const TCachedFormulaResult &other);
    TCachedFormulaResult &operator=(const TCachedFormulaResult &other);
    TCachedFormulaResult(TCachedFormulaResult &&) noexcept = default;
    TCachedFormulaResult &operator=(TCachedFormulaResult &&) noexcept = default;
    ~TCachedFormulaResult();

    // The value as it was set, every field included.
    TSingleFormulaValue Value() const;
    void Set(TSingleFormulaValue value);
    int Kind() const { return FKind; }
    double Number() const { return FNumber; }
    bool IsString() const { return FKind == fvStringValue; }
    const std::u16string &Text() const;

private:
    struct TRest {
        std::u16string Text;
        std::vector<TAddress> Addresses;
        std::int64_t Count = 0;
    };

    double FNumber = 0;
    std::unique_ptr<TRest> FRest;
    int FKind = fvEmpty;
};

} // namespace sheet
