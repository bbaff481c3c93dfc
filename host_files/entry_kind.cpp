/*
 * Turns an EntryKind into a string literal ready to follow "it is now" in a message; a value
 * outside the enumerators leaves the switch and gets the same text as kUnreachable, not null.
 */
#include "host_files/entry_kind.h"

const char* EntryKindText(EntryKind kind) {
    switch (kind) {
        case EntryKind::kNothing: return "nothing";
        case EntryKind::kRegularFile: return "a regular file";
        case EntryKind::kFolder: return "a folder";
        case EntryKind::kFifo: return "a FIFO";
        case EntryKind::kDevice: return "a device";
        case EntryKind::kSocket: return "a socket";
        case EntryKind::kBrokenLink: return "a broken link";
        case EntryKind::kLinkLoop: return "a link loop";
        case EntryKind::kUnreachable: return "out of reach";
    }
    return "out of reach";
}
