#pragma once
// Keeps files from growing past a given size while it lives, as a full disk would: a write
// beyond it fails with EFBIG ("File too large"). Root ignores permissions but not this limit.
// ApplyFileSizeLimit does the same in a child process before it starts its program.

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

// Without this the write would end the process with SIGXFSZ instead of failing.
inline bool ApplyFileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FActive = ApplyFileSizeLimit(bytes);
    }
    ~TFileSizeLimit() {
        if (FActive)
            setrlimit(RLIMIT_FSIZE, &FOld);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    bool Active() const { return FActive; }

private:
    rlimit FOld{};
    bool FActive = false;
};
#endif
