#pragma once
// The data module: the one connection and the shared client datasets, so a
// filter, parameter or current row one window sets is what the next one sees.
// Each subsystem declares its own datasets in a table in its own folder.

#include "data/clientdataset.h"

#include <map>
#include <memory>

struct SharedDataset
{
    QString name; // CDScaixa
    QString sql;
    ClientDataSet::UpdateMode updateMode = ClientDataSet::UpdateMode::WhereKeyOnly;
    bool openAtCreation = false;
    QString table; // where changes go, when the select does not say
    bool fetchOnDemand = false;
    // Hooks, aggregates and anything else the dataset needs.
    std::function<void(ClientDataSet &)> setup;
};

class DMconexao
{
public:
    explicit DMconexao(Connection &conexao);
    ~DMconexao();
    DMconexao(const DMconexao &) = delete;
    DMconexao &operator=(const DMconexao &) = delete;

    // The one data module of the run (the last one created): the one way
    // to reach it. Throws DbError when there is none.
    static DMconexao &current();
    // For code that also runs with no module (start-up, tools): nullptr then.
    static DMconexao *currentOrNull();

    Connection &conexao;

    void declare(const QList<SharedDataset> &datasets);
    bool has(const QString &name) const;
    ClientDataSet &dataset(const QString &name);
    QList<ClientDataSet *> all() const;
    // Opens those marked to open at creation; the first error reaches the caller.
    void openAtCreation();

private:
    std::map<QString, std::unique_ptr<ClientDataSet>> m_datasets;
    QStringList m_openAtCreation;
    QStringList m_order;
};

// Shorthand used by windows: the shared dataset of that name.
ClientDataSet &SharedDataSet(const QString &name);
