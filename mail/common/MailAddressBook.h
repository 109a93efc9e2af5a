// The address book "MailAdd.add" of both mail programs: the line "KVPOSTMAN ADDRESS" and one
// "ADDRESS" block of addresses, in the ANSI code page with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

extern const char AddressBookHeader[]; // "KVPOSTMAN ADDRESS"
extern const char AddressBookFileName[]; // "MailAdd.add"

std::string WriteAddressBook(const std::vector<std::string> &addresses);
// False when line 1 is not the header (addresses untouched). Every "ADDRESS" block replaces the
// list; a block with a count of 0 or less ends the reading. A count that is not a number raises
// EMailJob naming the line.
bool ReadAddressBook(std::string_view bytes, std::vector<std::string> &addresses);

// The address book of a user: $XDG_CONFIG_HOME/korvane/MailAdd.add.
std::string UserAddressBookPath();
// Writes an empty book when the file does not exist; EMailJob when it cannot be written.
void EnsureAddressFile(const std::string &path);
// Both raise EMailJob naming the file and the reason.
bool LoadAddressFile(const std::string &path, std::vector<std::string> &addresses);
void SaveAddressFile(const std::string &path, const std::vector<std::string> &addresses);
