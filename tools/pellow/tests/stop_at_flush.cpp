// Test shim preloaded into pellow (LD_PRELOAD): each flush of a file to the disk, which Pellow does
// only to its new image, written beside the image and not yet in its place, first raises the
// signal numbered by PELLOW_STOP_AT_FLUSH, as a stop that comes in the middle of the write.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

extern "C" int fsync(int descriptor) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (const char* number = std::getenv("PELLOW_STOP_AT_FLUSH")) raise(std::atoi(number));
    return real(descriptor);
}
