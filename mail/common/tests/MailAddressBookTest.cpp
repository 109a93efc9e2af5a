// The address book file: the empty book, the one block, the count that ends the reading.
#include "mail/common/MailAddressBook.h"

#include "mail/common/MailJob.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The second EnsureAddressFile call finds a book that already holds two addresses and has to leave
// them alone, so it can run at each start.
TEST(MailAddressBookTest, TheFirstStartWritesAnEmptyBook) {
    TTempFolder temp;
    const std::string path = temp.File("sub/MailAdd.add");
    EnsureAddressFile(path);
    EXPECT_EQ(temp.Read("sub/MailAdd.add"), "KVPOSTMAN ADDRESS\r\nADDRESS\r\n0\r\n");
    SaveAddressFile(path, {"a@b", "運転 <c@d>"});
    EnsureAddressFile(path);
    std::vector<std::string> read;
    ASSERT_TRUE(LoadAddressFile(path, read));
    EXPECT_EQ(read, (std::vector<std::string>{"a@b", "運転 <c@d>"}));
}

// The same list goes through all the calls, so each expectation also shows what the call before it
// left there.
TEST(MailAddressBookTest, ReadingRules) {
    std::vector<std::string> list{"kept"};
    // One blank after the header text is enough for a refusal: the result is false and the list
    // stays as it was.
    EXPECT_FALSE(ReadAddressBook("KVPOSTMAN ADDRESS \r\nADDRESS\r\n1\r\nx\r\n", list));
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    EXPECT_TRUE(ReadAddressBook("KVPOSTMAN ADDRESS\r\nADDRESS\r\n0\r\nADDRESS\r\n1\r\nx\r\n", list));
    EXPECT_EQ(list, std::vector<std::string>{"kept"}) << "a count of 0 ends the reading";
    // The block OTHER is passed over together with its value "y". The count of 2 then takes "x"
    // and "#z" as they stand, since a "#" inside counted lines starts no comment, and they replace
    // "kept".
    EXPECT_TRUE(ReadAddressBook("KVPOSTMAN ADDRESS\r\n# c\r\nOTHER\r\n1\r\ny\r\nADDRESS\r\n2\r\nx\r\n#z\r\n", list));
    EXPECT_EQ(list, (std::vector<std::string>{"x", "#z"}));
    EXPECT_THROW(ReadAddressBook("KVPOSTMAN ADDRESS\r\nADDRESS\r\nmany\r\n", list), EMailJob);
}

// A save cut short by a full disk (here the file size limit of a child process) says so and
// leaves the book as it was.
TEST(MailAddressBookTest, ASaveThatCannotBeWrittenKeepsTheBookAsItWas) {
    TTempFolder temp;
    const std::string path = temp.File("MailAdd.add");
    SaveAddressFile(path, {"a@b", "運転 <c@d>"});
    const std::string before = temp.Read("MailAdd.add");
    // 2000 addresses of 37 characters make more than 74,000 bytes, far over the 4096 the child may
    // write.
    const std::vector<std::string> many(2000, "somebody.with.a.long.name@example.com");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGXFSZ would end the child by default. Ignored, it lets the write fail with an error
        // that SaveAddressFile can report. Both settings are made after the fork, so the test
        // process keeps its own limit.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SaveAddressFile(path, many);
        } catch (const EMailJob &) {
            // _exit leaves without running the exit handlers copied from the test process. Status
            // 1 stands for the expected EMailJob, 0 for a save that claimed to succeed.
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the failure is said";
    EXPECT_EQ(temp.Read("MailAdd.add"), before);
}

} // namespace
