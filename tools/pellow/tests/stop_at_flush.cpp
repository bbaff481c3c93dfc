// Test shim preloaded into pellow (LD_PRELOAD) that raises a signal where a stop comes in the tests:
// at each flush of a file to the disk, which Pellow does only to its new image, written beside the
// image and not yet in its place (the signal numbered by PELLOW_STOP_AT_FLUSH), at each folder
// opened for listing, before any file is made (PELLOW_STOP_AT_LISTING), and just after a rename
// that put the new image in the image's place (PELLOW_STOP_AFTER_RENAME).
#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>

#include <cstdlib>

namespace {

template <class Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void RaiseNamedBy(const char* variable) {
    if (const char* number = std::getenv(variable)) raise(std::atoi(number));
}

}  // namespace

extern "C" int fsync(int descriptor) {
    static const auto real = Real<int (*)(int)>("fsync");
    RaiseNamedBy("PELLOW_STOP_AT_FLUSH");
    return real(descriptor);
}

extern "C" DIR* opendir(const char* path) {
    static const auto real = Real<DIR* (*)(const char*)>("opendir");
    RaiseNamedBy("PELLOW_STOP_AT_LISTING");
    return real(path);
}

extern "C" DIR* fdopendir(int descriptor) {  // how the C++ library opens a folder it lists
    static const auto real = Real<DIR* (*)(int)>("fdopendir");
    RaiseNamedBy("PELLOW_STOP_AT_LISTING");
    return real(descriptor);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    if (result == 0) RaiseNamedBy("PELLOW_STOP_AFTER_RENAME");
    return result;
}
