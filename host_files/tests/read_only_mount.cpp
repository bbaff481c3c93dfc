/*
 * Runs a test's code in a forked child that sees a read-only file system on the given folder. The
 * child enters its own mount namespace, mounts, prepares, remounts read-only and sends the text of
 * act through a pipe. The parent reads the pipe to its end, then collects the exit status, which
 * decides between the text, an empty result and an error text.
 */
#include "host_files/tests/read_only_mount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kNoNamespace = 77;  // the child's exit code where the host grants no namespace

bool WriteWhole(const char* path, const std::string& text) {
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0) return false;
    // One single write, since the kernel takes an id map only whole.
    const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(file);
    return written;
}

// Mounts no one else sees: a namespace of the child's own, propagating nothing back.
bool EnterOwnMountNamespace() {
    if (unshare(CLONE_NEWNS) != 0) {
        // The ids are read before the new user namespace is entered, where they show as unmapped
        // until the maps are written.
        const std::string user = std::to_string(getuid());
        const std::string group = std::to_string(getgid());
        // The order matters: without privileges the kernel accepts a group map only after
        // setgroups is denied.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteWhole("/proc/self/setgroups", "deny") ||
            !WriteWhole("/proc/self/uid_map", "0 " + user + " 1") ||
            !WriteWhole("/proc/self/gid_map", "0 " + group + " 1"))
            return false;
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

[[noreturn]] void RunChild(const std::string& folder, const std::function<void()>& prepare,
                           const std::function<std::string()>& act, int output) {
    if (!EnterOwnMountNamespace() || mount("kovra-test", folder.c_str(), "tmpfs", 0, "size=16m") != 0)
        _exit(kNoNamespace);
    prepare();
    // Comes after prepare, whose writes would be refused from here on.
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) _exit(kNoNamespace);
    const std::string text = act();
    for (size_t done = 0; done < text.size();) {
        // A pipe may take only part of the text, so the loop goes on from what was written.
        const ssize_t count = write(output, text.data() + done, text.size() - done);
        if (count <= 0) _exit(1);
        done += static_cast<size_t>(count);
    }
    _exit(0);
}

}  // namespace

std::optional<std::string> RunOnReadOnlyMount(const std::string& folder, const std::function<void()>& prepare,
                                              const std::function<std::string()>& act) {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe for the child";
    // Output still buffered here would be copied into the child and could appear twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        RunChild(folder, prepare, act, ends[1]);
    }
    // The read loop ends only when no write end is open, the parent's own included.
    close(ends[1]);
    std::string text;
    char block[4096];
    // Read before waiting: a child with more text than the pipe holds would otherwise block, and
    // neither side would go on.
    for (ssize_t count; (count = read(ends[0], block, sizeof block)) > 0;)
        text.append(block, static_cast<size_t>(count));
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return "no child process";
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended with status " + std::to_string(status);
    return text;
}
