// The formulas a recalculation could not evaluate (an unknown function, a function number that is
// not implemented, an unsupported token, a circular reference), collected without duplicates in the
// order first met, so that the caller can report them afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Lists.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/CellAddressWithFileName.h"

namespace sheet {

enum TUnsupportedFormulaKind : int {
    ufUnsupportedToken = 0,
    ufUnknownFunction = 1,  // detail: the name, or "Unknown Function"
    ufFunctionNumber = 2,   // detail: the SUBTOTAL or AGGREGATE that was given the number
    ufCircularReference = 3 // references: the chain of cells under evaluation
};

class TUnsupportedFormula : public TZoduVerObject {
public:
    TUnsupportedFormula(int kind, std::vector<TCellAddressWithFileName> references, std::u16string detail,
                        std::u16string fileName, TCellAddress cell)
        : Kind(kind), Cell(std::move(cell)), FileName(std::move(fileName)), Detail(std::move(detail)),
          References(std::move(references)) {}
    std::u16string ClassName() const override { return u"TUnsupportedFormula"; }

    int Kind;
    TCellAddress Cell;
    std::u16string FileName;
    std::u16string Detail;
    std::vector<TCellAddressWithFileName> References;

    // Equal kind, cell, file, detail and chain; the chain takes no part in the hash.
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
};

class TUnsupportedFormulaList : public TZoduVerObject {
public:
    TUnsupportedFormulaList();
    std::u16string ClassName() const override { return u"TUnsupportedFormulaList"; }

    // Takes the formula; one equal to an entry already held is freed and changes nothing.
    void Add(std::unique_ptr<TUnsupportedFormula> formula);
    int Count() const { return FItems.Count(); }
    const TUnsupportedFormula &operator[](int index) const { return *FItems.GetItem(index); }

    // Set before each cell is evaluated; stamped on the entries added for it.
    TCellAddress CurrentCell;

private:
    struct TComparer final : IEqualityComparer<const TUnsupportedFormula *> {
        bool Equals(const TUnsupportedFormula *const &a, const TUnsupportedFormula *const &b) const override {
            return a->Equals(b);
        }
        int GetHashCode(const TUnsupportedFormula *const &f) const override { return f->GetHashCode(); }
    };
    TFVList<TUnsupportedFormula> FItems;
    TFDictionary<const TUnsupportedFormula *, int> FIndex;
};

} // namespace sheet
