/*
 * Reads the logged-in user's row from the shared login dataset and answers 0 or an empty text
 * whenever that row is not there, while SetLoggedUser reloads the dataset for a given ID.
 */
#include "data/loggeduser.h"

#include "data/dmconexao.h"

namespace {
ClientDataSet *loginDataset()
{
    DMconexao *module = DMconexao::currentOrNull();
    // No module, no such dataset, a closed dataset or an empty one all mean nobody is logged in,
    // so the getters below need no checks of their own.
    if (!module || !module->has(LoggedUserDataSet)) {
        return nullptr;
    }
    ClientDataSet &dataset = module->dataset(LoggedUserDataSet);
    if (!dataset.isActive() || dataset.isEmpty()) {
        return nullptr;
    }
    return &dataset;
}
} // namespace

int LoggedUserLevel()
{
    const ClientDataSet *dataset = loginDataset();
    return dataset ? dataset->value(QStringLiteral("NIVEL")).toInt() : 0;
}

QString LoggedUserName()
{
    const ClientDataSet *dataset = loginDataset();
    return dataset ? dataset->text(QStringLiteral("USUARIO")) : QString();
}

int LoggedUserId()
{
    const ClientDataSet *dataset = loginDataset();
    return dataset ? dataset->value(QStringLiteral("ID")).toInt() : 0;
}

void SetLoggedUser(int id)
{
    ClientDataSet &dataset = SharedDataSet(LoggedUserDataSet);
    dataset.close();
    dataset.setParam(QStringLiteral("Pid"), id);
    dataset.open();
}
