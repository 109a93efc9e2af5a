// The address book shares the job file's block reader; only the end-of-list rule differs.
#include "mail/common/MailAddressBook.h"

#include "mail/common/MailJob.h"

#include <cstdlib>
#include <filesystem>

const char AddressBookHeader[] = "KVPOSTMAN ADDRESS";
const char AddressBookFileName[] = "MailAdd.add";

std::string WriteAddressBook(const std::vector<std::string> &addresses) {
    std::string text = std::string(AddressBookHeader) + "\r\nADDRESS\r\n" + std::to_string(addresses.size()) + "\r\n";
    for (const std::string &address : addresses)
        text += address + "\r\n";
    return JobFileText(text);
}

bool ReadAddressBook(std::string_view bytes, std::vector<std::string> &addresses) {
    TJobLines lines(bytes);
    std::string header;
    if (!lines.Next(header) || header != AddressBookHeader)
        return false;
    TJobBlock block;
    while (ReadJobBlock(lines, block, true))
        if (block.Key == "ADDRESS")
            addresses = block.Values;
    return true;
}

std::string UserAddressBookPath() {
    std::string base;
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        base = config;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = ".";
    return base + "/korvane/" + AddressBookFileName;
}

void EnsureAddressFile(const std::string &path) {
    std::error_code code;
    if (std::filesystem::exists(path, code))
        return;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
    SaveAddressFile(path, {});
}

bool LoadAddressFile(const std::string &path, std::vector<std::string> &addresses) {
    std::string bytes = ReadJobFileBytes(path);
    try {
        return ReadAddressBook(bytes, addresses);
    } catch (const EMailJob &e) {
        throw EMailJob("\"" + path + "\" " + e.what());
    }
}

void SaveAddressFile(const std::string &path, const std::vector<std::string> &addresses) {
    WriteJobFileBytes(path, WriteAddressBook(addresses));
}
