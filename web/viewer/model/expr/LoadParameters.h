// The load parameter list of a screen: rename pairs (old=new items separated by semicolons)
// applied to every expression text while that screen is loaded, and the precision map that
// gives named objects their number of decimals. The control keeps the current set.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct RenamePair {
    std::string FNew;
    std::string FOld;
};
using RenamePairList = std::vector<RenamePair>;
// Object name -> number of decimals.
using PrecisionMap = std::map<std::string, int32_t>;

struct LoadParameterSet {
    RenamePairList FPairs;
    PrecisionMap FPrecision;
};

// The set of the screen being loaded, none outside such a load. The control swaps its own set
// in for the load and puts the previous one back afterwards; the previous one is returned.
LoadParameterSet *CurrentLoadParameters();
LoadParameterSet *SetCurrentLoadParameters(LoadParameterSet *parameters);

// Appends the items of text to pairs and fills precision from its "{##precision#name}=n" items.
void ParseLoadParameters(const std::string &text, RenamePairList &pairs, PrecisionMap &precision);

// Replaces every occurrence of each pair's old text by its new text, pair after pair. A result
// longer than 64 KiB (and than the text was) is refused: the text stays as it was, a debug line
// says so, and the result is false.
bool ApplyRenamePairs(std::string &text, const RenamePairList &pairs);

// Rewrites the parameter list quoted in a screen command so that the outer renames reach the
// screen it opens. Kind 1: the quoted part at the end of the text; 2: the first quoted part;
// 3: the whole text. A text without such a part stays as it is.
void RewriteNestedParameters(std::string &text, int32_t kind, const RenamePairList &outerPairs);
