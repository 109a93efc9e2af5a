// Message texts of the zip container, raised with the component's base exception class
// (sheet::Exception); callers and tests compare them.
#pragma once

namespace sheet::ZipMessages {

inline constexpr char16_t InvalidZipFile[] = u"Invalid zip file.";
inline constexpr char16_t InvalidLocalHeader[] = u"Invalid local header in the zip file.";
inline constexpr char16_t CompressionNotSupported[] = u"Compression mode not supported.";
inline constexpr char16_t FileNameTooLong[] = u"File name is too long.";
inline constexpr char16_t InvalidIndex[] = u"Invalid Index.";
inline constexpr char16_t ReadAfterEnd[] = u"Trying to read after the end of the stream.";
inline constexpr char16_t CannotReadCompressionStream[] = u"Can't read from a compression stream.";
inline constexpr char16_t CannotSeekCompressionStream[] = u"Can't seek in a compression stream.";
// Entry data that does not match its directory record; {0} is the entry name.
inline constexpr char16_t DamagedEntry[] = u"The zip entry \"{0}\" is damaged.";
inline constexpr char16_t CrcMismatch[] = u"The zip entry \"{0}\" is damaged (CRC mismatch).";
inline constexpr char16_t ArchiveTooLarge[] = u"The zip file is too large (2 GB or more).";
inline constexpr char16_t CompressionError[] = u"Compression error in the zip file.";

} // namespace sheet::ZipMessages
