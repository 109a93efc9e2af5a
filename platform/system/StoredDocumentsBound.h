// The bound on the documents a server stores under names its clients choose: how many of them and
// how many bytes together, so that saves nobody checks cannot fill the disk. The scheduler
// service's demand documents and the web server's trend definitions keep it.
#pragma once

#include <cstddef>
#include <string>

struct TStoredDocumentsBound {
    std::size_t MaxDocuments = 256;
    std::size_t MaxBytes = 16u << 20;

    // Storing size bytes where count documents of bytes in all are kept, over one of them of
    // replaced bytes (replacing) or under a new name: the refusal, "<what> would pass 256 files or
    // 16777216 bytes", or empty when it fits.
    std::string Refusal(const std::string &what, std::size_t count, std::size_t bytes, bool replacing,
                        std::size_t replaced, std::size_t size) const;
};
