#pragma once
// The user who logged in. The row found at login stays in the shared dataset
// CDSusuario for the whole run; windows pass its level to RequireLevel:
//
//     RequireLevel(LoggedUserLevel(), 1, this);

#include <QLatin1String>
#include <QString>

// The shared dataset holding the logged-in user's row (declared by users/).
inline constexpr QLatin1String LoggedUserDataSet("CDSusuario");

// NIVEL of the logged-in user; 0 before anybody logged in.
int LoggedUserLevel();
QString LoggedUserName();
// 0 before anybody logged in.
int LoggedUserId();
// Makes the user with that ID the logged-in one (what the login does).
void SetLoggedUser(int id);
