/*
 * Reads a part tag by tag with TXmlReader and puts the first structural problem into words. Names
 * of open elements are kept on a stack that each end tag must match, and the same stack tells
 * where reading stopped. Errors thrown by the reader are sorted by their message text, so those
 * texts must stay in step with XmlMessages.
 */
#include "sheet/storage/xml/XmlFault.h"

#include <memory>
#include <vector>

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/XmlMessages.h"
#include "sheet/storage/xml/XmlReader.h"

namespace sheet {

std::u16string XmlFaultOf(TStream &part) {
    std::vector<std::u16string> open;
    // Declared outside the try block so that the handler can still ask the reader whether the
    // input had run out.
    std::unique_ptr<TXmlReader> xml;
    try {
        xml = std::make_unique<TXmlReader>(part);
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
                // An empty element has no end tag to come, so it must not go on the stack.
                if (!reader.IsEmptyElement())
                    open.push_back(reader.Name());
            }
        }
        if (!root)
            return u"it holds no element";
        if (!open.empty())
            return u"it ends inside <" + open.back() + u">, cut short";
    } catch (const Exception &error) {
        const std::u16string where = open.empty() ? std::u16string() : u" inside <" + open.back() + u">";
        const bool xmlFault =
            error.Message() == XmlMessages::EndOfXmlFile || error.Message() == XmlMessages::InvalidXmlFile;
        // A null reader means that its constructor threw, before any tag was read.
        if (xmlFault && (!xml || xml->Eof()))
            return u"it ends in the middle of a tag" + where + u", cut short";
        if (xmlFault)
            return u"it is not well-formed XML" + where;
        // Other errors already say what is wrong and are passed on unchanged.
        return error.Message();
    }
    return {};
}

} // namespace sheet
