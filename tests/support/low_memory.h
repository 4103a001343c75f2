#pragma once

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTO_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTO_TEST_ADDRESS_SANITIZER 1
#endif

// While it lives, the process may map at most `headroom` bytes more than it
// has mapped now: a larger allocation fails as when memory runs out, and
// smaller ones (a message, a window) still succeed.
class LowMemory {
public:
    explicit LowMemory(rlim_t headroom) {
        getrlimit(RLIMIT_AS, &old_);
        rlimit small = old_;
        small.rlim_cur = mappedBytes() + headroom;
        setrlimit(RLIMIT_AS, &small);
    }
    ~LowMemory() { setrlimit(RLIMIT_AS, &old_); }
    LowMemory(const LowMemory &) = delete;
    LowMemory &operator=(const LowMemory &) = delete;

    // The address sanitizer reserves far more address space than any such
    // limit leaves: under it nothing can be allocated at all.
    static bool possible() {
#ifdef VELTO_TEST_ADDRESS_SANITIZER
        return false;
#else
        return mappedBytes() > 0;
#endif
    }

private:
    static rlim_t mappedBytes() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
        return 0;
    }

    rlimit old_{};
};
