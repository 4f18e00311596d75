#pragma once
// Takes the process's right to a real-time priority (the soft RLIMIT_RTPRIO) away for the object's
// lifetime, as an ordinary user's session has it; the hard limit stays, so the old value comes back.
#include <sys/resource.h>

class NoRealTimePriority {
public:
    NoRealTimePriority() {
        m_saved = getrlimit(RLIMIT_RTPRIO, &m_old) == 0;
        rlimit none = m_old;
        none.rlim_cur = 0;
        m_set = m_saved && setrlimit(RLIMIT_RTPRIO, &none) == 0;
    }
    ~NoRealTimePriority() {
        if (m_set)
            setrlimit(RLIMIT_RTPRIO, &m_old);
    }
    NoRealTimePriority(const NoRealTimePriority&) = delete;
    NoRealTimePriority& operator=(const NoRealTimePriority&) = delete;
    bool active() const { return m_set; }

private:
    rlimit m_old{};
    bool m_saved = false, m_set = false;
};
