#pragma once

// A file written in pieces (a recording, a file a library writes by its name) that takes the
// place of its target only once complete: until Commit the target is as it was, and a partial
// file that is not committed is removed.

#include <cstddef>
#include <cstdint>
#include <string>

class PartialFile {
public:
    PartialFile() = default;
    ~PartialFile() { Abandon(); }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Checks the target as ReplaceFileSafely does (links followed; an existing target that is no
    // regular file, is write-protected or is on a read-only file system is refused, the reason
    // telling which) and makes the partial file, exclusively, beside the file the target names:
    // "<file>.~N<suffix>", a name nothing has yet. `suffix` is for a library that knows a file's
    // format by the end of its name. False with a reason.
    bool Begin(const std::string& path, std::string& error, const std::string& suffix = {});

    // Appends the bytes; false once any write failed (Commit then fails too, and `WriteError` says
    // why).
    bool Write(const void* bytes, size_t size);
    // Writes the bytes at `offset` from the start (a header known only at the end); writes after
    // it continue from there.
    bool WriteAt(uint64_t offset, const void* bytes, size_t size);
    // Closes the partial file and keeps it for a library that writes it by its name
    // (partialPath) before Commit; Write is then refused.
    void Release();
    const std::string& partialPath() const { return partial_; }
    bool active() const { return !partial_.empty(); }
    // Why a write failed, for the user ("a new file could not be written beside <path>: no space
    // left on device"); empty while none has.
    std::string WriteError() const;

    // Writes the file to the disk, closes it and renames it over the target. False with a
    // reason; the target is then as it was and the partial file removed, or, with
    // `keepWhenNotRenamed` and a file written whole that only could not take the target's place,
    // kept under its own name (a long recording is not thrown away).
    bool Commit(std::string& error, bool keepWhenNotRenamed = false);
    // Closes and removes the partial file; the target is left as it was.
    void Abandon();

private:
    std::string path_;     // the name the caller gave, for messages
    std::string target_;   // the file it names, links followed
    std::string partial_;  // empty when no partial file exists
    intptr_t file_ = -1;
    std::string failure_;  // the host's reason for the first failed write; empty while none failed
};
