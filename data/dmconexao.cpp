/*
 * Keeps one data module reachable from anywhere through a file-level pointer, and holds that
 * module's shared client datasets under case-insensitive names. The most recent constructor
 * becomes the current module, and the destructor releases it only if it is still current.
 * `declare` builds each dataset from its declaration, remembers the declaration order and which
 * datasets open at creation, and `openAtCreation` later opens those in that order. Lookups
 * upper-case the name, so any spelling of a declared name finds the same dataset.
 */
#include "data/dmconexao.h"

#include "data/backgroundwork.h"

namespace {
DMconexao *currentModule = nullptr;
}

DMconexao::DMconexao(Connection &connection) : conexao(connection)
{
    // A later module replaces an earlier one as current without checking whether one already
    // exists.
    currentModule = this;
}

DMconexao::~DMconexao()
{
    // Work started on the module's behalf ends before its database closes.
    BackgroundWork::waitForAll();
    // Destroying an older module that was already replaced leaves the newer one current.
    if (currentModule == this) {
        currentModule = nullptr;
    }
}

DMconexao &DMconexao::current()
{
    if (!currentModule) {
        throw DbError(QStringLiteral("Módulo de dados não criado"));
    }
    return *currentModule;
}

DMconexao *DMconexao::currentOrNull()
{
    return currentModule;
}

void DMconexao::declare(const QList<SharedDataset> &datasets)
{
    for (const SharedDataset &declaration : datasets) {
        // Names that differ only in case share one key, so declaring "CDScaixa" and "cdscaixa"
        // ends the program through qFatal.
        const QString key = declaration.name.toUpper();
        if (m_datasets.count(key) != 0) {
            qFatal("shared dataset declared twice: %s", qPrintable(declaration.name));
        }
        auto dataset = std::make_unique<ClientDataSet>(&conexao);
        dataset->setObjectName(declaration.name);
        dataset->setCommandText(declaration.sql);
        dataset->setUpdateMode(declaration.updateMode);
        dataset->setFetchOnDemand(declaration.fetchOnDemand);
        if (!declaration.table.isEmpty()) {
            dataset->setTableName(declaration.table);
        }
        if (declaration.setup) {
            // The hook runs after the command, update mode, fetch mode and table are set, so it
            // sees them in place.
            declaration.setup(*dataset);
        }
        // Only recorded here; nothing opens until openAtCreation is called.
        if (declaration.openAtCreation) {
            m_openAtCreation << key;
        }
        m_order << key;
        m_datasets.emplace(key, std::move(dataset));
    }
}

bool DMconexao::has(const QString &name) const
{
    return m_datasets.count(name.toUpper()) != 0;
}

ClientDataSet &DMconexao::dataset(const QString &name)
{
    const auto found = m_datasets.find(name.toUpper());
    if (found == m_datasets.end()) {
        throw DbError(QStringLiteral("Conjunto de dados %1 inexistente").arg(name));
    }
    return *found->second;
}

QList<ClientDataSet *> DMconexao::all() const
{
    QList<ClientDataSet *> result;
    for (const QString &key : m_order) {
        // m_order and m_datasets are filled together in declare, so every key in m_order is in the
        // map.
        result << m_datasets.at(key).get();
    }
    return result;
}

void DMconexao::openAtCreation()
{
    for (const QString &key : std::as_const(m_openAtCreation)) {
        // Opens in declaration order; an exception from open stops the loop and leaves the
        // remaining datasets closed.
        m_datasets.at(key)->open();
    }
}

ClientDataSet &SharedDataSet(const QString &name)
{
    // Throws DbError when there is no current module or no dataset of that name.
    return DMconexao::current().dataset(name);
}
