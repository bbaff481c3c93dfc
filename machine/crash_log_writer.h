// The crash log's writer: a thread of its own writes each log handed over, so that a halt of the
// CPU never waits for the disk. Each log is a new file that replaces the old one, written by the
// write function the writer is given (host_files' safe replace). A log handed over while another
// is being written waits as the next one; when a later one comes first, the one waiting is
// dropped and the later one's file says how many halts went unlogged before it. Every write's
// outcome is kept, in order, until taken (by the run loop's thread, which tells it).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CrashLogWriter {
public:
    // Replaces the file at path with bytes; false with a reason for the user.
    using WriteFile = bool (*)(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

    explicit CrashLogWriter(WriteFile write) : write_(write) {}
    // Waits for the logs handed over, as WaitUntilWritten does, and ends the thread.
    ~CrashLogWriter();
    CrashLogWriter(const CrashLogWriter&) = delete;
    CrashLogWriter& operator=(const CrashLogWriter&) = delete;

    // The write function from now on (tests give one of a slow disk); only while no log waits.
    void UseWrite(WriteFile write);

    // Hands over a halt's log; never waits for the disk (the thread starts at the first).
    void Post(const std::string& path, std::string text);

    // The oldest outcome not yet taken: true, with the reason the log was not written (empty
    // when it was). False when none is waiting.
    bool TakeOutcome(std::string& error);

    // Blocks until every log handed over is written or has failed.
    void WaitUntilWritten();

    // The line a log ends with when halts before it went unlogged.
    static std::string UnloggedLine(int64_t halts);

private:
    // The thread's loop; off the thread (none could be started), one write of the log waiting.
    void Run(bool onThread);

    WriteFile write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    bool waiting_ = false;  // a log waits in path_ and text_
    bool writing_ = false;
    bool ending_ = false;
    std::string path_, text_;
    int64_t unlogged_ = 0;  // halts dropped before the one waiting
    std::deque<std::string> outcomes_;
};
