// Message texts of the XML reader and writer. They are raised with the component's base exception
// class (sheet::Exception); callers and tests compare them, so they are kept exactly as written here.
#pragma once

namespace sheet::XmlMessages {

inline constexpr char16_t InvalidXmlFile[] = u"Invalid XML file.";
inline constexpr char16_t NamespaceNotFound[] = u"Namespace not found.";
inline constexpr char16_t EndOfXmlFile[] = u"Reached the end of the xml file.";
inline constexpr char16_t InvalidCharsForEncoding[] = u"The file has invalid characters for the encoding used.";
inline constexpr char16_t UnexpectedError[] = u"Unexpected error.";
inline constexpr char16_t MethodNotImplemented[] = u"Method not implemented.";
inline constexpr char16_t WriterInternalError[] = u"Internal error in xml writer.";
inline constexpr char16_t CannotEncode[] = u"The file contains a string that can't be encoded in the encoding.";
inline constexpr char16_t NotImplemented[] = u"Not implemented.";

} // namespace sheet::XmlMessages
