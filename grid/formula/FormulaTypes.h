// Values, errors and table records of the grid's formula engine. Texts are UTF-16, as the
// instruction strings that hold them inline.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvgrid {

enum TFormulaDataType : std::uint8_t { fdtnumber, fdtstring, fdtgetvar };

// One value: a number in data, a text in str, or (fdtgetvar) the name of a host variable whose
// value is asked for each time it is read.
struct TCalcItem {
    double data = 0;
    std::u16string str;
    TFormulaDataType typ = fdtnumber;

    static TCalcItem Number(double value) { return {value, {}, fdtnumber}; }
    static TCalcItem Text(std::u16string value) { return {0, std::move(value), fdtstring}; }
};
using TCalcArray = std::vector<TCalcItem>;

enum TFormulaError { ER_Ok, ER_ILLEGAL, ER_UNKNOWN, ER_RIGHT, ER_LEFT, ER_SYNTAX, ER_VARS, ER_NOTENOUGH, ER_IDENT };

class FormulaException : public std::runtime_error {
public:
    explicit FormulaException(const std::u16string &text);
    const std::u16string &Text() const { return FText; }

private:
    std::u16string FText;
};

// Default values by parameter position; a slot of type fdtgetvar marks a required argument.
using TDefArray = std::array<TCalcItem, 256>;
using PDefArray = std::shared_ptr<TDefArray>;

class TFormulaCalc;
using TFormulaFunc = void (*)(TFormulaCalc &calc, TCalcItem &result);
using TFormulaOFunc = std::function<void(TFormulaCalc &calc, TCalcItem &result)>;

// A function of the built-in or user table; a module's members are called with ".".
struct FTableItem {
    std::u16string name; // upper case
    std::int32_t paramcount = 0; // -1: any number of arguments
    PDefArray defvalues;
    TFormulaFunc fun = nullptr;
    TFormulaOFunc ofun;
    bool module = false;
    std::vector<std::unique_ptr<FTableItem>> funs;
};

struct TConstItem {
    std::u16string name; // upper case
    std::u16string value;
};

// The main formula (with a program's GLOBAL variables) or one subroutine: parameters first in
// varnames and values, then the variables created while it runs.
struct TArtSubFormula {
    std::u16string name;
    int paramcount = 0;
    std::vector<std::u16string> varnames;
    TCalcArray values;
    PDefArray defvalues;
    std::u16string fcompiled;
};

} // namespace kvgrid
