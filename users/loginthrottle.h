#pragma once
// Failed logins slow down the next try: after a few mistakes the login
// button waits longer and longer, so guessing passwords takes ages.

class LoginThrottle
{
public:
    // Seconds to wait before the next try after that many failures in a row.
    static int delayAfter(int failures);

    // Gives the seconds to wait now.
    int failed();
    void succeeded() { m_failures = 0; }
    int failures() const { return m_failures; }

private:
    int m_failures = 0;
};
