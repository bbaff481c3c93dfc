/*
 * Passes logs through a single slot, path_ and text_, guarded by mutex_: Post fills it, and Run
 * empties it and writes with the lock released. The one condition variable serves both directions,
 * waking Run for a log or the end, and WaitUntilWritten after a write. The destructor only sets
 * ending_ and joins, as Run looks for a waiting log before it returns.
 */
#include "machine/crash_log_writer.h"

#include <system_error>
#include <utility>

CrashLogWriter::~CrashLogWriter() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CrashLogWriter::UseWrite(WriteFile write) {
    const std::lock_guard<std::mutex> lock(mutex_);
    write_ = write;
}

std::string CrashLogWriter::UnloggedLine(int64_t halts) {
    return "Halts before this one not logged: " + std::to_string(halts) + " (they came while a log was written)\n";
}

void CrashLogWriter::Post(const std::string& path, std::string text) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Three posts during one write count 0, 1, 2: only the third is written, and it reports two
    // halts.
    unlogged_ = waiting_ ? unlogged_ + 1 : 0;
    path_ = path;
    text_ = std::move(text);
    waiting_ = true;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&CrashLogWriter::Run, this, true);
        } catch (const std::system_error&) {
            // No thread to be had: this log is written here, as the next ones will be tried.
            lock.unlock();
            // Run takes the mutex itself, so it must be released first.
            Run(false);
            return;
        }
    }
    lock.unlock();
    changed_.notify_all();
}

bool CrashLogWriter::TakeOutcome(std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (outcomes_.empty()) return false;
    error = std::move(outcomes_.front());
    outcomes_.pop_front();
    return true;
}

void CrashLogWriter::WaitUntilWritten() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void CrashLogWriter::Run(bool onThread) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this, onThread] { return waiting_ || ending_ || !onThread; });
        if (!waiting_) return;
        const std::string path = std::move(path_);
        std::string text = std::move(text_);
        if (unlogged_ > 0) text += UnloggedLine(unlogged_);
        const WriteFile write = write_;
        waiting_ = false;
        // Changed together with waiting_ under the lock, so WaitUntilWritten never sees both false
        // while this log is in hand.
        writing_ = true;
        lock.unlock();
        std::string error;
        if (write(path, std::vector<uint8_t>(text.begin(), text.end()), error)) error.clear();
        else if (error.empty()) error = path + " could not be written";
        lock.lock();
        writing_ = false;
        outcomes_.push_back(std::move(error));
        changed_.notify_all();
        if (!onThread) return;
    }
}
