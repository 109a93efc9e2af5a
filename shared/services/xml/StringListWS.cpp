// File loading and saving of TStringListWS by its Encoding.
#include "shared/services/xml/StringListWS.h"

void TStringListWS::LoadFromFile(const std::string &FileName) {
    std::string bytes = ReadFileBytes(FileName);
    std::string_view body = bytes;
    switch (Encoding) {
    case enShiftJIS:
        break;
    case enUTF8:
        if (body.size() > 2 && body.starts_with(ByteOrderMark(enUTF8)))
            body.remove_prefix(3);
        break;
    case enUTF16:
    case enUTF16BE:
        if (body.size() < 2)
            return;
        if (body.starts_with(ByteOrderMark(Encoding)))
            body.remove_prefix(2);
        break;
    }
    SetText(DecodeText(body, Encoding));
}

void TStringListWS::SaveToFile(const std::string &FileName) const {
    WriteFileBytes(FileName, std::string(ByteOrderMark(Encoding)) + EncodeText(GetText(), Encoding));
}
