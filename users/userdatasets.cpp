#include "users/userdatasets.h"

#include "data/dmconexao.h"
#include "data/loggeduser.h"

void DeclareUserDatasets(DMconexao &module)
{
    module.declare({
        // Passwords are hashed, so the row is found by name and the password
        // is checked in code (see CheckLogin); the row found stays here.
        {.name = LoggedUserDataSet, .sql = "select * from USUARIO where ID = :Pid"},
        {.name = "CDScadUser", .sql = "select * from USUARIO", .openAtCreation = true},
    });
}
