// The bind-status callback: blocks land in order in the memory file with one event signal each,
// a notification without a stream writes and signals nothing, and the interface queries.
#include "panel/download/DownloadCallback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Serves a string in pieces and answers S_OK even at its end, so a reader has to go by the count
// in read, which must not be null.
class TTextStream : public TDataStream {
public:
    explicit TTextStream(std::string text) : FText(std::move(text)) {}
    HRESULT Read(void *buffer, uint32_t size, uint32_t *read) override {
        uint32_t n = std::min<uint32_t>(size, uint32_t(FText.size() - FAt));
        std::memcpy(buffer, FText.data() + FAt, n);
        FAt += n;
        *read = n;
        return S_OK;
    }

private:
    std::string FText;
    std::size_t FAt = 0;
};

// Reading an eventfd gives the sum of what was written and sets it back to 0. With EFD_NONBLOCK a
// count of 0 makes the read fail instead of wait, which is answered as 0.
uint64_t Signals(int event) {
    uint64_t count = 0;
    if (::read(event, &count, sizeof count) != sizeof count)
        return 0;
    return count;
}

struct CallbackFixture : ::testing::Test {
    void SetUp() override {
        Callback.m_pTarget = &File;
        Callback.m_hDataEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ASSERT_NE(Callback.m_hDataEvent, -1);
    }
    // The stream lives on the stack, so the callback has to take the whole block before it
    // returns.
    HRESULT Deliver(const std::string &block) {
        TTextStream stream(block);
        TStorageMedium medium{&stream};
        return Callback.OnDataAvailable(0, uint32_t(block.size()), 0, &medium);
    }
    // Declared before the callback, so the file outlives the callback that points to it.
    CMemFile File{1024};
    CDownloadCallback Callback;
};

} // namespace

TEST_F(CallbackFixture, BlocksArriveWholeAndInOrderWithOneSignalEach) {
    // Longer than the growth step: the file goes from 7 to 3007 to 3015 bytes.
    std::string big(3000, 'x');
    EXPECT_EQ(Deliver("<panel>"), S_OK);
    EXPECT_EQ(Deliver(big), S_OK);
    EXPECT_EQ(Deliver("</panel>"), S_OK);
    EXPECT_EQ(Signals(Callback.m_hDataEvent), 3u);
    EXPECT_EQ(File.Bytes(), "<panel>" + big + "</panel>");
    std::string back(File.GetLength(), '\0');
    File.SeekToBegin();
    // Asking for 10 bytes too many gives just the 3015 there are.
    EXPECT_EQ(File.Read(back.data(), back.size() + 10), back.size());
    EXPECT_EQ(back, File.Bytes());
}

TEST_F(CallbackFixture, NoStreamWritesNothingAndDoesNotSignal) {
    TStorageMedium empty;
    EXPECT_EQ(Callback.OnDataAvailable(0, 10, 0, &empty), S_OK);
    EXPECT_EQ(Callback.OnDataAvailable(0, 10, 0, nullptr), S_OK);
    EXPECT_EQ(File.GetLength(), 0u);
    EXPECT_EQ(Signals(Callback.m_hDataEvent), 0u);
}

TEST(DownloadCallback, InterfaceMembers) {
    CDownloadCallback callback;
    EXPECT_EQ(callback.m_hDataEvent, -1);
    EXPECT_EQ(callback.m_nRefs, 1u);
    // Starts non-null, so the null below shows that a refused query clears the pointer.
    void *object = &callback;
    EXPECT_EQ(callback.QueryInterface("IStream", &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(callback.QueryInterface(IID_IBindStatusCallback, &object), S_OK);
    EXPECT_EQ(object, static_cast<TBindStatusCallback *>(&callback));
    // A granted query adds a reference, which the first Release gives back.
    EXPECT_EQ(callback.m_nRefs, 2u);
    EXPECT_EQ(callback.Release(), 1u);
    EXPECT_EQ(callback.Release(), 0u); // lives on: it is not the count's to delete
    EXPECT_EQ(callback.GetPriority(nullptr), E_NOTIMPL);
    EXPECT_EQ(callback.OnStartBinding(0), S_OK);
    EXPECT_EQ(callback.OnStopBinding(E_FAIL, "x"), S_OK);
    // Without a target the block is read and dropped.
    TTextStream stream("abc");
    TStorageMedium medium{&stream};
    EXPECT_EQ(callback.OnDataAvailable(0, 3, 0, &medium), S_OK);
}

TEST(MemFile, GrowsInStepsAndWritesAtThePosition) {
    CMemFile file(1024);
    const std::string start(2000, 'a');
    file.Write(start.data(), start.size());
    // 2000 bytes reserve two steps, 2048, so the 6 bytes that follow need no growth.
    EXPECT_EQ(file.Bytes().capacity() % 1024, 0u);
    file.Write("abcdef", 6);
    file.SeekToBegin();
    // Overwrites the first two bytes and leaves the length at 2006.
    file.Write("XY", 2);
    EXPECT_EQ(file.Bytes(), "XY" + std::string(1998, 'a') + "abcdef");
}
