// The settings XML reader and DOM: bytes in any of the four encodings are parsed into a
// document, written out and parsed again; the second writing must give the same text.
#include "fuzz/FuzzInput.h"
#include "shared/services/xml/DomException.h"
#include "shared/services/xml/XMLParser.h"

namespace {

std::unique_ptr<TDomDocument> Parse(const std::string &text, bool removeSpace) {
    TXMLParser parser;
    parser.SetRemoveSpace(removeSpace);
    parser.SetText(text);
    return parser.CreateDocument();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TEncoding encoding = DetectEncoding(bytes);
    if (bytes.starts_with(ByteOrderMark(encoding)))
        bytes.remove_prefix(ByteOrderMark(encoding).size());
    std::string text = DecodeText(bytes, encoding);
    for (bool removeSpace : {false, true}) {
        std::unique_ptr<TDomDocument> doc;
        try {
            doc = Parse(text, removeSpace);
        } catch (const EXMLError &) {
            continue;
        } catch (const EDomException &) {
            continue;
        }
        // Written as read, the text parses back to itself; indented, it does from the second writing on.
        std::string written = doc->Text(0);
        FUZZ_CHECK(Parse(written, false)->Text(0) == written);
        std::string indented = Parse(doc->Text(2), true)->Text(2);
        FUZZ_CHECK(Parse(indented, true)->Text(2) == indented);
        doc->SetEncoding(enUTF16);
        std::string saved = doc->SaveToBytes(0);
        FUZZ_CHECK(DetectEncoding(saved) == enUTF16);
    }
    return 0;
}
