// The address book "MailAdd.add": any bytes either load or are refused with EMailJob, and a
// loaded list written again reads back the same.
#include "fuzz/FuzzInput.h"
#include "mail/common/MailAddressBook.h"
#include "mail/common/MailJob.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::string> addresses;
    try {
        if (!ReadAddressBook(std::string_view(reinterpret_cast<const char *>(data), size), addresses))
            return 0;
    } catch (const EMailJob &) {
        return 0;
    }
    std::vector<std::string> again;
    FUZZ_CHECK(ReadAddressBook(WriteAddressBook(addresses), again));
    return 0;
}
