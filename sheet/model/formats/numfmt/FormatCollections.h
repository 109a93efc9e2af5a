// Small containers of the number-format engine and the calculation core: the digit-position
// collection of the number renderer, a list of doubles for the order statistics, the string-to-
// integer dictionary and the case-insensitive string comparer that the workbook tables share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/formats/numfmt/AdaptativeFormats.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

// Template positions of the digit placeholders of one number run.
class TDigitCollection : public TZoduVerObject {
public:
    TDigitCollection() = default;
    void Add(int position) { FPositions.Add(static_cast<std::uint32_t>(position)); }
    int Count() const { return FPositions.Count(); }
    int Item(int index) const { return static_cast<int>(FPositions.GetItem(index)); }
    void Reset() {
        FPositions.Clear();
        IntegerCount = -1;
        DecimalPosition = 0;
    }
    int IntegerCount = -1; // placeholders before the decimal point; -1 until known
    int DecimalPosition = 0;

private:
    UInt32List FPositions;
};

class TDoubleList : public TZoduVerObject {
public:
    void Add(double value) { FList.Add(value); }
    int Count() const { return FList.Count(); }
    double Item(int index) const { return FList.GetItem(index); }
    void Sort() { FList.Sort(); }
    std::vector<double> ToArray() const { return {FList.begin(), FList.end()}; }
    // Count rows of one column, each a number.
    TFormulaValueArray2 ToFormulaArray() const;

private:
    TuList<double> FList;
};

// Ordering folds A-Z with a-z; equality and hash ignore case under the invariant culture.
class TCaseInsensitiveStringComparer : public IEqualityComparer<std::u16string> {
public:
    int Compare(std::u16string_view a, std::u16string_view b) const;
    bool Equals(const std::u16string &a, const std::u16string &b) const override;
    int GetHashCode(const std::u16string &s) const override;
    static const std::shared_ptr<const TCaseInsensitiveStringComparer> &Instance();
};

// The string-to-integer dictionary; it owns no objects.
class TStringIntDictionary : public TuDictionary<std::u16string, int> {
public:
    // Case-insensitive keys (the shared comparer).
    TStringIntDictionary() : TuDictionary(TCaseInsensitiveStringComparer::Instance()) {}
    explicit TStringIntDictionary(TComparer comparer) : TuDictionary(std::move(comparer)) {}
    static std::unique_ptr<TStringIntDictionary> CreateCaseSensitive() {
        return std::make_unique<TStringIntDictionary>(TDefaultEqualityComparer<std::u16string>::Instance());
    }
    void AddOrSetValue(const std::u16string &key, int value) { SetItem(key, value); }
    std::vector<std::u16string> Keys() const;
};

} // namespace sheet
