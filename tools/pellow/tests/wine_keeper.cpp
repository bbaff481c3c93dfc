// Test helper for Windows builds run under Wine: waits until its standard input ends. The tests
// run it alongside the many short runs of Pellow.exe so that they share one Wine session
// instead of each starting and stopping its own.
#include <cstdio>

int main() {
    while (std::getchar() != EOF) {
    }
    return 0;
}
