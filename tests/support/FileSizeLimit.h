#pragma once

#include <csignal>

#include <sys/resource.h>

// Lowers the largest file the process may write (POSIX RLIMIT_FSIZE) for as long as it lives,
// with SIGXFSZ ignored: a write that passes the limit then stops part-way, as on a full disk,
// and the rest fails. Binds every user, root included.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &_previous);
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = _previous;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit _previous{};
    void (*_handler)(int) = nullptr;
};
