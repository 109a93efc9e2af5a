// Message texts of the package reader and writer, raised with the component's base exception
// class (sheet::Exception); callers and tests compare them.
#pragma once

namespace sheet::PackageMessages {

inline constexpr char16_t InvalidFile[] = u"Invalid file.";
inline constexpr char16_t NoValidContentType[] = u"File doesn't have a valid content-type";
// Structure the package reader refuses instead of guessing; {0} is a part name.
inline constexpr char16_t NoContentTypesPart[] = u"Invalid file. The package has no \"[Content_Types].xml\".";
inline constexpr char16_t PartOutsidePackage[] = u"The part name \"{0}\" points outside the package.";
inline constexpr char16_t DuplicatePart[] = u"The package contains the part \"{0}\" more than once.";

} // namespace sheet::PackageMessages
