#pragma once

// A read-only file system for write tests (POSIX): a child process gets a mount namespace of its
// own (as the super-user, or inside a user namespace of its own), mounts an empty file system on
// `folder`, runs `prepare` on it while it takes writes, remounts it read-only and runs `act`, whose
// text comes back to the caller. The mount lives and dies with the child: the caller's `folder`
// is left as it was. Empty where the host grants no namespace (the test then skips).

#include <functional>
#include <optional>
#include <string>

std::optional<std::string> RunOnReadOnlyMount(const std::string& folder, const std::function<void()>& prepare,
                                              const std::function<std::string()>& act);
