#pragma once
// The connection every window shares, queries on it, and the scope that makes
// one user action one transaction.

#include "data/firebird.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ConnectionParams
{
    QString database; // a file path (embedded) or host:path (server)
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
};

class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const ConnectionParams &params);
    void close();
    bool isOpen() const { return m_attachment.isAttached(); }
    QString databaseName() const { return m_params.database; }
    // What it was opened with, for a second connection to the same database.
    const ConnectionParams &params() const { return m_params; }
    FbAttachment &attachment() { return m_attachment; }

    // The transaction of the action in progress, or nullptr between actions.
    FbTransaction *actionTransaction() { return m_depth > 0 ? m_action.get() : nullptr; }
    bool inAction() const { return m_depth > 0; }
    // Runs now when no action is in progress, otherwise once the action commits.
    void afterCommit(std::function<void()> callback);
    // Runs if the action in progress rolls back.
    void afterRollback(std::function<void()> callback);

    // The read-only transaction that selects share between actions. Read
    // committed, it sees each commit as it happens, and being read-only it
    // holds back no garbage collection, so it stays open while the
    // connection does: a lookup then costs no start and commit of a
    // transaction of its own (two round trips more through a server).
    FbTransaction &readTransaction();
    // After an error in it: the next read starts a new one.
    void dropReadTransaction() noexcept;

    std::unique_ptr<FbStatement> takeStatement(const QString &sql);
    void returnStatement(std::unique_ptr<FbStatement> statement);
    void clearStatementCache();

private:
    friend class TransactionScope;
    ConnectionParams m_params;
    FbAttachment m_attachment;
    std::unique_ptr<FbTransaction> m_action;
    // Kept for the connection's life: statements that read through it refer
    // to it, so it is restarted in place, never replaced.
    std::unique_ptr<FbTransaction> m_reader;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    std::vector<std::function<void()>> m_onCommit;
    std::vector<std::function<void()>> m_onRollback;
    QMultiHash<QString, FbStatement *> m_statementPool;
};

// One statement. Outside an action a select reads in the connection's
// read-only transaction, and any other statement commits on its own.
class SqlQuery
{
public:
    explicit SqlQuery(Connection &connection);
    SqlQuery(Connection &connection, const QString &sql);
    ~SqlQuery();
    SqlQuery(const SqlQuery &) = delete;
    SqlQuery &operator=(const SqlQuery &) = delete;

    void prepare(const QString &sql);
    void bindValue(const QString &name, const QVariant &value);
    void bindValue(int index, const QVariant &value);
    void addBindValue(const QVariant &value);
    void exec();
    // Prepares without running, to learn the columns a select gives.
    QList<FbColumn> describe();
    // Convenience: prepare, bind in order, run.
    void exec(const QString &sql, const QVariantList &values = {});
    // For a select that gives exactly one row (an execute block that
    // suspends once): the row comes with the execution, one round trip
    // through a server where a select takes two. More rows are an error.
    void setSingleRow(bool singleRow) { m_singleRow = singleRow; }
    bool next();
    void finish();

    int columnCount() const;
    FbColumn column(int index) const;
    int columnIndex(const QString &name) const;
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    int numRowsAffected();
    bool isSelect() const;

private:
    void endOwnTransaction(bool commit);
    void dropSharedAfterError(const DbError &error) noexcept;

    Connection &m_connection;
    QString m_sql;
    QStringList m_names;
    QVariantList m_values;
    int m_nextPositional = 0;
    std::unique_ptr<FbStatement> m_statement;
    std::unique_ptr<FbTransaction> m_own;
    bool m_shared = false; // running in the connection's read transaction
    bool m_readsMonitoring = false;
    bool m_singleRow = false;
    // What a RETURNING gave when the statement committed on its own: read
    // before the commit, since its blobs cannot be read after it.
    QVariantList m_returned;
    int m_rowsAffected = -1;
};

// Opens the action's transaction, or joins the one already open. Writes
// commit together when the outermost scope commits; a scope left without
// commit() rolls the whole action back.
class TransactionScope
{
public:
    explicit TransactionScope(Connection &connection);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    void commit();
    bool isOutermost() const { return m_outermost; }

private:
    void finishRollback() noexcept;
    Connection &m_connection;
    bool m_outermost;
    bool m_done = false;
};

// Runs a user action to its end: the message of the error it threw (a
// database error's own, or a plain text for anything else), or nothing when
// it ran through. What the windows' action guard and the print preview show.
std::optional<QString> FailureOf(const std::function<void()> &action);

// Where the error of an after-commit callback goes. The action has committed
// by then, so the error is reported, never thrown back as the action's
// failure, and the other callbacks still run. The window layer shows it.
void SetAfterCommitErrorHandler(std::function<void(const QString &message)> handler);

// Runs an action in one transaction. When the action meets a row that
// another workstation changed at the same moment, it is rolled back and run
// again, so neither change is lost and the user sees no error.
void RunAction(Connection &connection, const std::function<void()> &action, int attempts = 5);

// Shorthands for one statement with values bound in order.
void ExecSql(Connection &connection, const QString &sql, const QVariantList &values = {});
QVariant SelectValue(Connection &connection, const QString &sql, const QVariantList &values = {});
// The first value of the one row a statement gives (SqlQuery::setSingleRow).
QVariant SelectSingleRow(Connection &connection, const QString &sql,
                         const QVariantList &values = {});
