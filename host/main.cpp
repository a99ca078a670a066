// Entry point of quarvo_desk: wWinMain for the Windows GUI subsystem (the process command line
// is read as UTF-16 by the platform layer), main elsewhere.

#include "host/Host.h"

#ifdef _WIN32
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return runHost(0, nullptr);
}
#else
#include <cstdlib>

int main(int argc, char *argv[])
{
    // Without TZ, glibc checks /etc/localtime on disk for every local date-time it converts,
    // which makes reading thousands of stored dates several times slower.
    setenv("TZ", ":/etc/localtime", 0);
    return runHost(argc, argv);
}
#endif
