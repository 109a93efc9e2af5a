// The content types of a package as "[Content_Types].xml" declares them: defaults by extension
// and overrides by part name, both looked up ignoring case.
#pragma once

#include <memory>
#include <string>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Streams.h"

namespace sheet {

class TContentTypes {
public:
    bool Loaded() const { return FDefaults != nullptr; }
    // "Invalid file." for another root or child element, or data that ends inside the list.
    void Load(TStream &stream);
    // Override first, then the default of the extension; "File doesn't have a valid content-type".
    std::u16string Find(const std::u16string &partName) const;

private:
    using TTypeDictionary = TuDictionary<std::u16string, std::u16string>;
    std::unique_ptr<TTypeDictionary> FDefaults;
    std::unique_ptr<TTypeDictionary> FOverrides;
};

} // namespace sheet
