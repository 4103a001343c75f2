#pragma once

#include <sys/resource.h>
#include <csignal>

// While it lives, no file of this process may grow past `bytes`: a write
// beyond fails as on a full disk (the signal that would end the process is
// ignored), so that tests can see what a writer does then.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit old_{};
    void (*previousHandler_)(int) = SIG_DFL;
};
