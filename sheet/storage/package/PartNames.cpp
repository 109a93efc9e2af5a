// Part-name resolution: folder of the source, target appended, parent steps collapsed.
#include "sheet/storage/package/PartNames.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/storage/package/PackageMessages.h"

namespace sheet {

std::u16string ResolvePartName(std::u16string_view sourcePartName, std::u16string_view target) {
    if (!target.empty() && target[0] == u'/')
        return std::u16string(target);
    std::u16string_view source = sourcePartName.empty() ? std::u16string_view(u"/") : sourcePartName;
    std::size_t lastSlash = source.rfind(u'/');
    std::u16string name(lastSlash == std::u16string_view::npos ? std::u16string_view() : source.substr(0, lastSlash));
    name += u'/';
    name += target;
    for (std::size_t step = name.find(u"/../"); step != std::u16string::npos; step = name.find(u"/../")) {
        // A parent step with no folder before it would leave the package.
        if (step == 0)
            throw Exception(FormatMessageText(PackageMessages::PartOutsidePackage, {std::u16string(target)}));
        std::size_t folder = name.rfind(u'/', step - 1);
        if (folder == std::u16string::npos)
            throw Exception(FormatMessageText(PackageMessages::PartOutsidePackage, {std::u16string(target)}));
        name = name.substr(0, folder + 1) + name.substr(step + 4);
    }
    return name;
}

} // namespace sheet
