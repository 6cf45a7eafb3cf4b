// Holds the desktop of a Wine prefix for a test run: tools/wine-test.sh starts it before the
// tests, with no stream of its own but the line it writes when the desktop is up.
//
// Wine starts the desktop's process (explorer.exe) for the first program that asks for the
// desktop, handing it that program's error stream, and ends it a second after the desktop's
// last other user has gone. A test program whose output ctest reads through a pipe was then
// not seen to end until the desktop closed (the explorer held the pipe's other end), which
// with test programs running one after another could be long after its last test. This
// program asks first, so the desktop's process gets its streams (none), and it stays a user
// of the desktop until the prefix's server is ended.
#include <windows.h>

#include <cstdio>

int main() {
    GetDesktopWindow();
    std::puts("desktop");
    std::fflush(stdout);
    for (;;) Sleep(INFINITE);
}
