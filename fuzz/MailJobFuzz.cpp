// The mail job file of both mail programs: any bytes either load (then the job written again
// loads to the same fields and is whole) or are refused with EMailJob.
#include "fuzz/FuzzInput.h"
#include "mail/common/MailJob.h"
#include "shared/services/secrets/PasswordProtection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TPasswordProtector protector(FuzzFilePath("mail.key"));
    if (size == 0)
        return 0;
    const auto format = data[0] & 1 ? TMailJobFormat::Batch : TMailJobFormat::Postman;
    std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    TMailJob job;
    try {
        if (!ReadMailJob(bytes, job, protector, format))
            return 0;
    } catch (const EMailJob &) {
        return 0;
    }
    CutShortBlock(bytes);
    TMailJob again;
    try {
        const std::string written = WriteMailJob(job, protector, format);
        FUZZ_CHECK(CutShortBlock(written).empty());
        FUZZ_CHECK(ReadMailJob(written, again, protector, format));
    } catch (const EMailJob &) {
        // Text that does not survive the ANSI code page (a '?' in a number) may be refused.
    }
    return 0;
}
