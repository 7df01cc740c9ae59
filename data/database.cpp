/*
 * Wraps a Firebird attachment, its transactions and its statements for the rest of the program.
 * Connection owns the attachment, a shared read-only transaction for plain selects, at most one
 * read-write action transaction with a nesting depth and commit/rollback callbacks, and a pool of
 * prepared statements keyed by their SQL text. SqlQuery binds named or positional values and picks
 * a transaction at exec: the action's, the shared reader, or one of its own. It returns its
 * statement to the pool on finish. TransactionScope opens the action at the outermost level and
 * lets inner scopes only mark it rollback-only, and RunAction retries a whole action on update
 * conflicts.
 */
#include "data/database.h"

#include "data/shutdownsignal.h"

#include <ibase.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {
// A full pool is emptied completely when the next statement comes back; no single statement is
// evicted.
constexpr int StatementPoolLimit = 256;

// Firebird reports a row still held when the lock wait runs out as an
// ordinary update conflict; only the time it took tells it from a row that
// another workstation has just committed, which a new attempt would get.
DbError afterWait(const DbError &error, const QElapsedTimer &clock)
{
    // A conflict that took at least the full lock wait minus 300 ms becomes LockTimeoutError.
    // Faster conflicts are returned unchanged.
    if (error.isConflict() && clock.elapsed() >= LockWaitSeconds * 1000 - 300) {
        return LockTimeoutError(error);
    }
    return error;
}
constexpr int DdlStatementType = 5;

std::function<void(const QString &)> &afterCommitErrorHandler()
{
    // One handler for the whole process, created on first use.
    static std::function<void(const QString &)> handler;
    return handler;
}

// Never throws, so every queued callback runs even if an earlier one fails. A failure goes to the
// handler; with no handler, or a handler that throws, it is logged with qWarning.
void runAfterCommit(const std::function<void()> &callback) noexcept
{
    const std::optional<QString> message = FailureOf(callback);
    if (!message) {
        return;
    }
    if (afterCommitErrorHandler()) {
        try {
            afterCommitErrorHandler()(*message);
            return;
        } catch (...) {
        }
    }
    qWarning("after commit: %s", qPrintable(*message));
}
} // namespace

// Turns any exception from action into a message: a DbError's message, a std::exception's what()
// read as UTF-8, or a fixed text for anything else. Gives nullopt on success.
std::optional<QString> FailureOf(const std::function<void()> &action)
{
    try {
        action();
        return std::nullopt;
    } catch (const DbError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Erro inesperado: a operação não foi concluída.");
    }
}

void SetAfterCommitErrorHandler(std::function<void(const QString &message)> handler)
{
    afterCommitErrorHandler() = std::move(handler);
}

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open(const ConnectionParams &params)
{
    // Any earlier attachment is closed first, which rolls back a pending action.
    close();
    m_params = params;
    m_attachment.attach(params.database, params.user, params.password, params.role);
}

void Connection::close()
{
    // Transactions and statements are ended before the attachment is detached. They depend on it,
    // and the depth reset leaves no scope pretending to be open.
    if (m_action) {
        m_action->rollback();
        m_action.reset();
    }
    dropReadTransaction();
    m_depth = 0;
    clearStatementCache();
    m_attachment.detach();
}

void Connection::afterCommit(std::function<void()> callback)
{
    // Outside an action the callback runs at once. Inside, it waits for the outermost commit, and
    // a rollback discards it.
    if (m_depth == 0) {
        runAfterCommit(callback);
    } else {
        m_onCommit.push_back(std::move(callback));
    }
}

void Connection::afterRollback(std::function<void()> callback)
{
    // Outside an action there is nothing to roll back, so the callback is dropped.
    if (m_depth > 0) {
        m_onRollback.push_back(std::move(callback));
    }
}

FbTransaction &Connection::readTransaction()
{
    // Created on first use and restarted whenever it is no longer active, for instance after
    // dropReadTransaction.
    if (!m_reader) {
        m_reader = std::make_unique<FbTransaction>(m_attachment);
    }
    if (!m_reader->isActive()) {
        m_reader->start(FbTransaction::Mode::ReadOnly);
    }
    return *m_reader;
}

void Connection::dropReadTransaction() noexcept
{
    if (m_reader) {
        // Only reads happened in it; its handle may already be gone with the
        // attachment.
        m_reader->rollback();
    }
}

std::unique_ptr<FbStatement> Connection::takeStatement(const QString &sql)
{
    // A pooled statement is removed while in use, so two queries never hold the same one. On a
    // miss the new statement is unprepared, and exec and describe prepare it when its sql()
    // differs from the query's text.
    auto found = m_statementPool.find(sql);
    if (found != m_statementPool.end()) {
        std::unique_ptr<FbStatement> statement(found.value());
        m_statementPool.erase(found);
        return statement;
    }
    return std::make_unique<FbStatement>(m_attachment);
}

void Connection::returnStatement(std::unique_ptr<FbStatement> statement)
{
    // Only statements that were prepared, on an open connection, go back to the pool, with their
    // cursor closed.
    if (!statement || statement->sql().isEmpty() || !isOpen()) {
        return;
    }
    statement->closeCursor();
    if (m_statementPool.size() >= StatementPoolLimit) {
        clearStatementCache();
    }
    const QString sql = statement->sql();
    m_statementPool.insert(sql, statement.release());
}

void Connection::clearStatementCache()
{
    qDeleteAll(m_statementPool);
    m_statementPool.clear();
}

SqlQuery::SqlQuery(Connection &connection) : m_connection(connection) {}

SqlQuery::SqlQuery(Connection &connection, const QString &sql) : m_connection(connection)
{
    prepare(sql);
}

SqlQuery::~SqlQuery()
{
    finish();
}

void SqlQuery::prepare(const QString &sql)
{
    finish();
    m_sql = sql;
    // The monitoring tables are a snapshot taken once per transaction: read
    // through the shared one they would never change.
    m_readsMonitoring = sql.contains(QLatin1String("MON$"), Qt::CaseInsensitive);
    m_names.clear();
    ConvertNamedPlaceholders(sql, &m_names);
    // One value slot per placeholder, so named and positional binding fill the same list.
    m_values = QVariantList(m_names.size());
    m_nextPositional = 0;
}

void SqlQuery::bindValue(const QString &name, const QVariant &value)
{
    // Matched in upper case, with or without a leading colon. A name used twice binds every
    // occurrence; an unknown name throws DbError.
    const QString wanted =
        name.startsWith(QLatin1Char(':')) ? name.mid(1).toUpper() : name.toUpper();
    bool found = false;
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i) == wanted) {
            m_values[i] = value;
            found = true;
        }
    }
    if (!found) {
        throw DbError(QStringLiteral("Parâmetro %1 inexistente em: %2").arg(name, m_sql));
    }
}

void SqlQuery::bindValue(int index, const QVariant &value)
{
    if (index < 0 || index >= m_values.size()) {
        throw DbError(QStringLiteral("Parâmetro %1 inexistente em: %2").arg(index).arg(m_sql));
    }
    m_values[index] = value;
}

void SqlQuery::addBindValue(const QVariant &value)
{
    // Fills slots in order since the last prepare; one value too many throws through bindValue.
    bindValue(m_nextPositional++, value);
}

void SqlQuery::exec()
{
    if (m_statement) {
        m_statement->closeCursor();
    }
    // Ends the previous run's cursor and own transaction before this run picks a new one.
    endOwnTransaction(true);
    m_rowsAffected = -1;
    if (m_connection.inAction() && ShutdownRequested()) {
        // The program is ending: the action stops here and rolls back.
        throw DbError(QString::fromUtf8(ShutdownMessage()));
    }
    m_returned.clear();
    m_shared = false;
    FbTransaction *transaction = m_connection.actionTransaction();
    try {
        if (!m_statement) {
            m_statement = m_connection.takeStatement(m_sql);
        }
        const bool prepared = m_statement->sql() == m_sql;
        // Transaction choice: the action's if one is open. Otherwise a select already prepared and
        // not reading MON$ tables uses the shared reader. Anything else gets its own transaction.
        // A statement's first run is not yet known as a select, so it runs read-write; from the
        // pool on a later run, a select moves to the shared reader.
        if (!transaction && prepared && m_statement->isSelect() && !m_readsMonitoring) {
            transaction = &m_connection.readTransaction();
            m_shared = true;
        } else if (!transaction) {
            // A write, or not yet known to be a select (its first run): a
            // transaction of its own.
            const bool reads = prepared && m_statement->isSelect();
            m_own = std::make_unique<FbTransaction>(m_connection.attachment());
            m_own->start(reads ? FbTransaction::Mode::ReadOnly : FbTransaction::Mode::ReadWrite);
            transaction = m_own.get();
        }
        if (!prepared) {
            m_statement->prepare(*transaction, m_sql);
        }
        for (int i = 0; i < m_values.size(); ++i) {
            m_statement->bindValue(i, m_values.at(i));
        }
        QElapsedTimer waited;
        waited.start();
        try {
            m_statement->execute(*transaction, m_singleRow);
        } catch (const DbError &error) {
            throw afterWait(error, waited);
        }
        if (m_statement->statementType() == DdlStatementType) {
            // A DDL statement can change what pooled statements were prepared against, so all of
            // them are freed.
            m_connection.clearStatementCache();
        }
        // A write in its own transaction commits right away. Its row count and any returned
        // columns are copied first, because value() and numRowsAffected() must still answer once
        // the statement has lost its transaction.
        if (m_own && !m_statement->isSelect()) {
            m_rowsAffected = m_statement->rowsAffected();
            for (int i = 0; i < m_statement->columnCount(); ++i) {
                m_returned << m_statement->value(i);
            }
            m_own->commit();
            m_own.reset();
            m_statement->forgetTransaction();
        }
    } catch (const DbError &error) {
        // On failure, the query's own transaction is rolled back and the shared reader is dropped
        // only for a broken connection. The statement is discarded.
        if (m_own) {
            m_own->rollback();
            m_own.reset();
        }
        dropSharedAfterError(error);
        // A failed statement is not reused: its state is unknown.
        m_statement.reset();
        throw;
    }
}

QList<FbColumn> SqlQuery::describe()
{
    // Gives the columns without executing. Preparation runs in the action, or in a read-only
    // transaction that lives only for this call. The prepared statement stays in m_statement, so a
    // following exec of the same text skips preparation.
    finish();
    m_statement = m_connection.takeStatement(m_sql);
    if (m_statement->sql() != m_sql) {
        FbTransaction *transaction = m_connection.actionTransaction();
        std::unique_ptr<FbTransaction> own;
        if (!transaction) {
            own = std::make_unique<FbTransaction>(m_connection.attachment());
            own->start(FbTransaction::Mode::ReadOnly);
            transaction = own.get();
        }
        try {
            m_statement->prepare(*transaction, m_sql);
        } catch (const DbError &) {
            m_statement.reset();
            throw;
        }
    }
    QList<FbColumn> columns;
    for (int i = 0; i < m_statement->columnCount(); ++i) {
        columns << m_statement->column(i);
    }
    return columns;
}

void SqlQuery::exec(const QString &sql, const QVariantList &values)
{
    prepare(sql);
    for (const QVariant &value : values) {
        addBindValue(value);
    }
    exec();
}

bool SqlQuery::next()
{
    if (!m_statement) {
        return false;
    }
    bool hasRow = false;
    try {
        QElapsedTimer waited;
        waited.start();
        try {
            hasRow = m_statement->fetch();
        } catch (const DbError &error) {
            throw afterWait(error, waited);
        }
    } catch (const DbError &error) {
        // A failed fetch rolls back the query's own transaction. An exhausted cursor commits it,
        // ending the read.
        endOwnTransaction(false);
        dropSharedAfterError(error);
        throw;
    }
    if (!hasRow) {
        endOwnTransaction(true);
    }
    return hasRow;
}

void SqlQuery::finish()
{
    m_returned.clear();
    if (m_statement) {
        m_statement->closeCursor();
        if (m_connection.isOpen()) {
            // On a closed connection the statement is not pooled, and the reset below frees it.
            m_connection.returnStatement(std::move(m_statement));
        }
        m_statement.reset();
    }
    endOwnTransaction(true);
}

void SqlQuery::dropSharedAfterError(const DbError &error) noexcept
{
    // Only a query that ran in the shared reader can have broken it.
    if (!m_shared) {
        return;
    }
    m_shared = false;
    // An ordinary error leaves the shared transaction as it was, with the
    // cursors of other readers open in it. A lost connection or transaction
    // leaves it unusable: a new one is started at the next read.
    static const long broken[] = {isc_bad_trans_handle,   isc_trans_invalid, isc_bad_db_handle,
                                  isc_network_error,      isc_net_read_err,  isc_net_write_err,
                                  isc_lost_db_connection, isc_shutdown,      isc_att_shutdown};
    if (std::none_of(std::begin(broken), std::end(broken),
                     [&error](long code) { return error.hasCode(code); })) {
        return;
    }
    if (m_statement) {
        m_statement->closeCursor();
        m_statement->forgetTransaction();
    }
    m_connection.dropReadTransaction();
}

void SqlQuery::endOwnTransaction(bool commit)
{
    if (!m_own) {
        return;
    }
    if (m_statement) {
        m_statement->closeCursor();
        m_statement->forgetTransaction();
    }
    if (commit) {
        // Only reads can remain in it at this point, so a failed commit changes nothing and is
        // ignored.
        try {
            m_own->commit();
        } catch (const DbError &) {
            // Only reads happened in it.
        }
    } else {
        m_own->rollback();
    }
    m_own.reset();
}

int SqlQuery::columnCount() const
{
    return m_statement ? m_statement->columnCount() : 0;
}

FbColumn SqlQuery::column(int index) const
{
    return m_statement->column(index);
}

int SqlQuery::columnIndex(const QString &name) const
{
    return m_statement ? m_statement->columnIndex(name) : -1;
}

QVariant SqlQuery::value(int index) const
{
    // Set only for a write committed in its own transaction; those values stay readable after the
    // commit.
    if (!m_returned.isEmpty()) {
        return m_returned.value(index);
    }
    return m_statement->value(index);
}

QVariant SqlQuery::value(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0) {
        throw DbError(QStringLiteral("Campo %1 inexistente").arg(name));
    }
    return value(index);
}

int SqlQuery::numRowsAffected()
{
    // Set by exec for writes in their own transaction; otherwise the statement is asked.
    if (m_rowsAffected >= 0) {
        return m_rowsAffected;
    }
    return m_statement ? m_statement->rowsAffected() : 0;
}

bool SqlQuery::isSelect() const
{
    return m_statement && m_statement->isSelect();
}

TransactionScope::TransactionScope(Connection &connection)
    : m_connection(connection), m_outermost(connection.m_depth == 0)
{
    // Only the outermost scope starts the action and resets rollback-only and both callback lists;
    // every scope raises the depth.
    if (m_outermost) {
        connection.m_action = std::make_unique<FbTransaction>(connection.attachment());
        connection.m_action->start(FbTransaction::Mode::ReadWrite);
        connection.m_rollbackOnly = false;
        connection.m_onCommit.clear();
        connection.m_onRollback.clear();
    }
    ++connection.m_depth;
}

TransactionScope::~TransactionScope()
{
    // Leaving without commit rolls back the outermost scope. An inner scope only marks the action
    // rollback-only, so the outermost commit later rolls back and throws.
    if (!m_done) {
        if (m_outermost) {
            finishRollback();
        } else {
            m_connection.m_rollbackOnly = true;
            --m_connection.m_depth;
        }
    }
}

void TransactionScope::commit()
{
    if (m_done) {
        return;
    }
    m_done = true;
    if (!m_outermost) {
        --m_connection.m_depth;
        return;
    }
    // The action is rolled back and commit throws when an inner scope failed, when shutdown was
    // requested, or when the commit itself fails.
    if (m_connection.m_rollbackOnly) {
        finishRollback();
        throw DbError(QStringLiteral("A operação foi cancelada e nada foi gravado."));
    }
    if (ShutdownRequested()) {
        finishRollback();
        throw DbError(QString::fromUtf8(ShutdownMessage()));
    }
    try {
        m_connection.m_action->commit();
    } catch (const DbError &) {
        finishRollback();
        throw;
    }
    m_connection.m_action.reset();
    m_connection.m_depth = 0;
    // State is cleared before callbacks run, so a callback can start a new action on this
    // connection.
    auto callbacks = std::move(m_connection.m_onCommit);
    m_connection.m_onCommit.clear();
    m_connection.m_onRollback.clear();
    for (auto &callback : callbacks) {
        runAfterCommit(callback);
    }
}

void TransactionScope::finishRollback() noexcept
{
    m_done = true;
    if (m_connection.m_action) {
        m_connection.m_action->rollback();
        m_connection.m_action.reset();
    }
    m_connection.m_depth = 0;
    // Depth and action are reset before the rollback callbacks run, and commit callbacks are
    // discarded.
    auto callbacks = std::move(m_connection.m_onRollback);
    m_connection.m_onRollback.clear();
    m_connection.m_onCommit.clear();
    for (auto &callback : callbacks) {
        callback();
    }
}

void RunAction(Connection &connection, const std::function<void()> &action, int attempts)
{
    // Inside an action the body runs once with no retry; errors reach the outer scope, which
    // decides.
    if (connection.inAction()) {
        action();
        return;
    }
    // attempts is the total number of tries. With 3, a conflict sleeps 5 ms and then 10 ms, and
    // the third conflict is thrown. With 1 or less, there is a single try.
    for (int attempt = 1;; ++attempt) {
        try {
            TransactionScope scope(connection);
            action();
            scope.commit();
            return;
        } catch (const DbError &error) {
            if (!error.isConflict() || attempt >= attempts) {
                throw;
            }
            // The other workstation has committed by now; a short pause
            // keeps two retrying copies from colliding again at once.
            QThread::msleep(static_cast<unsigned long>(5 * attempt));
        }
    }
}

void ExecSql(Connection &connection, const QString &sql, const QVariantList &values)
{
    // The query's destructor calls finish, which commits any transaction of its own.
    SqlQuery query(connection);
    query.exec(sql, values);
}

// First column of the first row, or a null QVariant when there is no row.
QVariant SelectValue(Connection &connection, const QString &sql, const QVariantList &values)
{
    SqlQuery query(connection);
    query.exec(sql, values);
    if (query.next()) {
        return query.value(0);
    }
    return QVariant();
}

QVariant SelectSingleRow(Connection &connection, const QString &sql, const QVariantList &values)
{
    SqlQuery query(connection);
    // The single-row flag is passed to execute with the statement.
    query.setSingleRow(true);
    query.exec(sql, values);
    if (query.next()) {
        return query.value(0);
    }
    return QVariant();
}
