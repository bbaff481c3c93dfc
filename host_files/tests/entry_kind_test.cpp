/*
 * Checks EntryKindOf against one table of paths and expected kinds. The table holds only path
 * strings, so most of the entries it names are made after it, and the loop at the end looks at
 * them all. The host's own device needs no making.
 */
#include "host_files/entry_kind.h"

#include "host_files/tests/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

TEST(EntryKind, TellsWhatAPathNamesLinksFollowed) {
    TempTree tree;
    tree.Write("disk.st", {1});
    // The folder is named like an archive, so an answer taken from the name's ending would fail.
    fs::create_directory(tree.Path("folder.zip"));
    struct {
        const char* what;
        std::string path;
        EntryKind expected;
    } cases[] = {
        {"a regular file", tree.Path("disk.st"), EntryKind::kRegularFile},
        {"a folder", tree.Path("folder.zip"), EntryKind::kFolder},
        {"nothing", tree.Path("missing.st"), EntryKind::kNothing},
        {"below a missing folder", tree.Path("missing/disk.st"), EntryKind::kNothing},
        {"below a file", tree.Path("disk.st/inner.st"), EntryKind::kNothing},
#ifdef _WIN32
        {"the null device", "NUL", EntryKind::kDevice},
#else
        {"a device", "/dev/zero", EntryKind::kDevice},
        {"a FIFO", tree.Path("fifo"), EntryKind::kFifo},
        {"a socket", tree.Path("socket"), EntryKind::kSocket},
        {"a link to a file", tree.Path("file link"), EntryKind::kRegularFile},
        {"a link to a folder", tree.Path("folder link"), EntryKind::kFolder},
        {"a link to nothing", tree.Path("broken link"), EntryKind::kBrokenLink},
        {"a link to a link to nothing", tree.Path("link to broken link"), EntryKind::kBrokenLink},
        {"a link below a file", tree.Path("link below a file"), EntryKind::kBrokenLink},
        {"a link to itself", tree.Path("self"), EntryKind::kLinkLoop},
        {"two links to each other", tree.Path("ping"), EntryKind::kLinkLoop},
        {"below a link loop", tree.Path("self/disk.st"), EntryKind::kLinkLoop},
#endif
    };
#ifndef _WIN32
    ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = tree.Path("socket");
    // Strictly less leaves room for the closing zero, which copy does not write: it comes from the
    // zeroed address.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Closing the descriptor leaves the socket's name in the folder, which is all the test needs.
    close(listener);
    // A relative target is resolved from the link's own folder, so these links work whatever the
    // working folder is.
    fs::create_symlink("disk.st", tree.Path("file link"));
    fs::create_directory_symlink("folder.zip", tree.Path("folder link"));
    fs::create_symlink("gone.st", tree.Path("broken link"));
    fs::create_symlink("broken link", tree.Path("link to broken link"));
    // The target's parent is a file, not a missing folder, so the host fails differently than for
    // "gone.st"; both count as a broken link.
    fs::create_symlink("disk.st/inner.st", tree.Path("link below a file"));
    // Resolving this never ends by itself, and the host gives up with an error; "ping" and "pong"
    // do the same in two steps.
    fs::create_symlink("self", tree.Path("self"));
    fs::create_symlink("pong", tree.Path("ping"));
    fs::create_symlink("ping", tree.Path("pong"));
#endif
    for (const auto& c : cases) EXPECT_EQ(EntryKindOf(c.path), c.expected) << c.what;
}
