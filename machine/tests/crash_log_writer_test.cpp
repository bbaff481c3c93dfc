// The crash log's writer over a fake disk: logs handed over while one is written, the outcomes in
// order, the wait and the end. Also built under ThreadSanitizer.
#include "machine/crash_log_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A disk of named texts whose writes wait while it is held; a path starting with "!" fails.
struct FakeDisk {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    int32_t writes = 0;  // begun
    std::map<std::string, std::string> files;
};
FakeDisk g_disk;

bool FakeWrite(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::unique_lock<std::mutex> lock(g_disk.mutex);
    ++g_disk.writes;
    g_disk.changed.notify_all();
    g_disk.changed.wait(lock, [] { return !g_disk.held; });
    if (path[0] == '!') {
        error = path + " is refused";
        return false;
    }
    g_disk.files[path] = std::string(bytes.begin(), bytes.end());
    return true;
}

class CrashLogWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::lock_guard<std::mutex> lock(g_disk.mutex);
        g_disk.held = false;
        g_disk.writes = 0;
        g_disk.files.clear();
    }
    void Hold(bool held) {
        {
            const std::lock_guard<std::mutex> lock(g_disk.mutex);
            g_disk.held = held;
        }
        g_disk.changed.notify_all();
    }
    void WaitForWrites(int32_t writes) {
        std::unique_lock<std::mutex> lock(g_disk.mutex);
        g_disk.changed.wait(lock, [writes] { return g_disk.writes >= writes; });
    }
    std::string File(const std::string& path) {
        const std::lock_guard<std::mutex> lock(g_disk.mutex);
        return g_disk.files[path];
    }
    std::vector<std::string> Outcomes(CrashLogWriter& writer) {
        std::vector<std::string> outcomes;
        std::string error;
        while (writer.TakeOutcome(error)) outcomes.push_back(error);
        return outcomes;
    }
};

// While the disk holds the first write, Post returns at once; the logs after it wait as one, the
// last, which says how many halts it stood for.
TEST_F(CrashLogWriterTest, LogsHandedOverDuringAWriteWaitAsTheLastOne) {
    CrashLogWriter writer(FakeWrite);
    Hold(true);
    writer.Post("log", "first\n");
    WaitForWrites(1);
    for (const char* text : {"second\n", "third\n", "fourth\n"}) writer.Post("log", text);
    EXPECT_TRUE(Outcomes(writer).empty()) << "nothing written yet";
    Hold(false);
    writer.WaitUntilWritten();
    EXPECT_EQ(File("log"), "fourth\n" + CrashLogWriter::UnloggedLine(2));
    EXPECT_EQ(Outcomes(writer), (std::vector<std::string>{"", ""}));

    writer.Post("log", "fifth\n");  // nothing waited: no line
    writer.WaitUntilWritten();
    EXPECT_EQ(File("log"), "fifth\n");
}

TEST_F(CrashLogWriterTest, EveryOutcomeIsKeptInOrderWithItsReason) {
    CrashLogWriter writer(FakeWrite);
    for (const char* path : {"!a", "b", "!c"}) {
        writer.Post(path, "text\n");
        writer.WaitUntilWritten();
    }
    EXPECT_EQ(Outcomes(writer), (std::vector<std::string>{"!a is refused", "", "!c is refused"}));
    EXPECT_EQ(File("b"), "text\n");
}

// The end waits for the log being written and the one waiting: both are on the disk.
TEST_F(CrashLogWriterTest, TheEndWaitsForTheLogsHandedOver) {
    auto writer = std::make_unique<CrashLogWriter>(FakeWrite);
    Hold(true);
    writer->Post("one", "1\n");
    WaitForWrites(1);
    writer->Post("two", "2\n");
    Hold(false);
    writer.reset();
    EXPECT_EQ(File("one"), "1\n");
    EXPECT_EQ(File("two"), "2\n");

    CrashLogWriter unused(FakeWrite);  // never started: ends at once
}

}  // namespace
