#include "users/loginthrottle.h"

#include <algorithm>

namespace {
constexpr int FreeTries = 3;
constexpr int LongestWait = 30;
} // namespace

int LoginThrottle::delayAfter(int failures)
{
    if (failures < FreeTries) {
        return 0;
    }
    // 1, 2, 4, 8 ... seconds, at most half a minute.
    const int doublings = std::min(failures - FreeTries, 5);
    return std::min(1 << doublings, LongestWait);
}

int LoginThrottle::failed()
{
    ++m_failures;
    return delayAfter(m_failures);
}
