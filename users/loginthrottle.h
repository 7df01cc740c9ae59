#pragma once
// Failed logins slow down the next try: after a few mistakes the login
// waits longer and longer, so guessing passwords takes ages. The count is
// kept per typed name in the database, so closing the program, or trying at
// another workstation, does not start it again.

#include "data/database.h"

class LoginThrottle
{
public:
    // Seconds to wait before the next try after that many failures in a row.
    static int delayAfter(int failures);

    // Seconds the name must still wait before its next try; 0 when it may
    // try now.
    static int secondsToWait(Connection &connection, const QString &name);
    // Counts a failure of the name; gives the seconds to wait now.
    static int failed(Connection &connection, const QString &name);
    static void succeeded(Connection &connection, const QString &name);
};
