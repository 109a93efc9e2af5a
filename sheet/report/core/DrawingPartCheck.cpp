#include "sheet/report/core/DrawingPartCheck.h"

#include <memory>
#include <vector>

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/XmlMessages.h"
#include "sheet/storage/xml/XmlReader.h"
#include "sheet/storage/zip/ZippyReader.h"

namespace sheet {

namespace {

bool IsDrawingPart(std::u16string name) {
    for (char16_t &c : name)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    const std::u16string folder = u"xl/drawings/", extension = u".xml";
    return name.size() > folder.size() + extension.size() && name.compare(0, folder.size(), folder) == 0 &&
           name.find(u'/', folder.size()) == std::u16string::npos &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// Empty when the part is well-formed to its last tag.
std::u16string PartFault(TZippyReader &zip, int index) {
    std::vector<std::u16string> open;
    std::unique_ptr<TStream> entry;
    std::unique_ptr<TXmlReader> xml;
    try {
        entry = zip.OpenEntryAt(index);
        xml = std::make_unique<TXmlReader>(*entry);
        TXmlReader &reader = *xml;
        bool root = false;
        while (reader.NextTag()) {
            if (reader.IsEndElement()) {
                if (open.empty() || open.back() != reader.Name())
                    return u"the end tag </" + reader.Name() + u"> closes " +
                           (open.empty() ? std::u16string(u"nothing") : u"<" + open.back() + u">");
                open.pop_back();
            } else if (open.empty() && root) {
                return u"a second root element <" + reader.Name() + u">";
            } else {
                root = true;
                if (!reader.IsEmptyElement())
                    open.push_back(reader.Name());
            }
        }
        if (!root)
            return u"it holds no element";
        if (!open.empty())
            return u"it ends inside <" + open.back() + u">, cut short";
        // Reading to the end checks the entry's size and CRC-32.
        char buffer[4096];
        while (entry->Read(buffer, sizeof buffer) > 0) {
        }
    } catch (const Exception &error) {
        const std::u16string where = open.empty() ? std::u16string() : u" inside <" + open.back() + u">";
        const bool xmlFault =
            error.Message() == XmlMessages::EndOfXmlFile || error.Message() == XmlMessages::InvalidXmlFile;
        if (xmlFault && (!xml || xml->Eof()))
            return u"it ends in the middle of a tag" + where + u", cut short";
        if (xmlFault)
            return u"it is not well-formed XML" + where;
        return error.Message();
    }
    return {};
}

} // namespace

std::u16string DamagedDrawingPart(const TBytes &bytes) {
    if (bytes.size() < 4 || bytes[0] != 'P' || bytes[1] != 'K')
        return {};
    TMemoryStream stream(bytes);
    TZippyReader zip(true);
    try {
        zip.Open(&stream, false);
    } catch (const Exception &) {
        return {}; // the workbook reader says what is wrong with the package
    }
    for (int i = 0; i < zip.Files().Count(); ++i) {
        const std::u16string &name = zip.Files().Items(i).Name;
        if (!IsDrawingPart(name))
            continue;
        if (std::u16string fault = PartFault(zip, i); !fault.empty())
            return u"the drawing part \"" + name + u"\" is damaged: " + fault;
    }
    return {};
}

} // namespace sheet
