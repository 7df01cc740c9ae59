#pragma once
// A thin layer over fbclient's C API. We talk to Firebird directly rather than
// through Qt's IBASE driver because that driver only starts snapshot
// transactions, while every write of this system expects read committed, and
// it cannot hand us RETURNING values or records-affected counts reliably.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

class DbError : public std::runtime_error
{
public:
    DbError(const QString &message, long sqlCode = 0, long gdsCode = 0,
            const QList<long> &codes = {});
    QString message() const { return m_message; }
    long sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    // Every error code of the engine's status, the first one included.
    QList<long> codes() const { return m_codes; }
    bool hasCode(long code) const { return m_codes.contains(code); }
    // A concurrent transaction changed the same row and has ended: the action
    // may be run again from the start.
    bool isConflict() const;
    // Another workstation still holds the row after the lock wait.
    bool isLockTimeout() const;

private:
    QString m_message;
    long m_sqlCode;
    long m_gdsCode;
    QList<long> m_codes;
};

// The same error told as a row held by another workstation: what it is when
// a conflict came only after the whole lock wait.
DbError LockTimeoutError(const DbError &error);

// How long a connection to a server may take, and how long a write waits for
// a row another workstation holds, before the user is told.
constexpr int ConnectTimeoutSeconds = 10;
constexpr int LockWaitSeconds = 4;

struct FbColumn
{
    QString name;     // alias as the statement gives it, upper case when unquoted
    QString relation; // table it comes from, empty for expressions
    QMetaType::Type type = QMetaType::UnknownType;
    int size = 0; // characters for text columns
    int scale = 0;
    bool nullable = true;
};

class FbAttachment
{
public:
    FbAttachment();
    ~FbAttachment();
    FbAttachment(const FbAttachment &) = delete;
    FbAttachment &operator=(const FbAttachment &) = delete;

    // A plain path opens the file with the embedded engine; "host:path" goes
    // through the server on host.
    void attach(const QString &database, const QString &user, const QString &password,
                const QString &role = {});
    static void createDatabase(const QString &database, const QString &user,
                               const QString &password, int pageSize = 8192);
    void detach();
    bool isAttached() const { return m_handle != 0; }
    unsigned int *handle() { return &m_handle; }

private:
    unsigned int m_handle = 0;
};

class FbTransaction
{
public:
    enum class Mode { ReadWrite, ReadOnly };
    explicit FbTransaction(FbAttachment &attachment);
    ~FbTransaction();
    FbTransaction(const FbTransaction &) = delete;
    FbTransaction &operator=(const FbTransaction &) = delete;

    void start(Mode mode = Mode::ReadWrite);
    void commit();
    void rollback() noexcept;
    bool isActive() const { return m_handle != 0; }
    unsigned int *handle() { return &m_handle; }
    FbAttachment &attachment() { return m_attachment; }

private:
    FbAttachment &m_attachment;
    unsigned int m_handle = 0;
};

class FbStatement
{
public:
    FbStatement(FbAttachment &attachment);
    ~FbStatement();
    FbStatement(const FbStatement &) = delete;
    FbStatement &operator=(const FbStatement &) = delete;

    // Accepts ? and :name placeholders; a name may appear several times.
    void prepare(FbTransaction &transaction, const QString &sql);
    QString sql() const { return m_sql; }
    int parameterCount() const;
    QStringList parameterNames() const { return m_parameterNames; }
    void bindValue(int index, const QVariant &value);
    void bindValue(const QString &name, const QVariant &value);
    void clearBindings();

    // singleRow: a select known to give exactly one row gets it with the
    // execution itself, in one round trip through a server.
    void execute(FbTransaction &transaction, bool singleRow = false);
    bool isSelect() const;
    int statementType() const { return m_type; }
    bool fetch(); // next row of a select; false at the end
    void closeCursor() noexcept;
    int rowsAffected();

    int columnCount() const;
    const FbColumn &column(int index) const;
    int columnIndex(const QString &name) const; // -1 when absent; case-insensitive
    QVariant value(int index) const;
    // The transaction it ran in has ended: a blob can no longer be read.
    void forgetTransaction() { m_transaction = nullptr; }

private:
    struct Sqlda;
    QVariant readValue(int index) const;
    void writeParameter(int index, const QVariant &value);

    FbAttachment &m_attachment;
    FbTransaction *m_transaction = nullptr;
    unsigned int m_handle = 0;
    QString m_sql;
    int m_type = 0;
    bool m_cursorOpen = false;
    bool m_singletonRow = false;  // RETURNING / procedure output waiting to be read
    QStringList m_parameterNames; // one per positional parameter; empty names for ?
    std::unique_ptr<Sqlda> m_in;
    std::unique_ptr<Sqlda> m_out;
    QList<FbColumn> m_columns;
    QList<QVariant> m_parameterValues;
    QList<QByteArray> m_parameterBuffers;
};

// Turns :name placeholders outside quotes and comments into ?, listing the
// names in order (an empty name for a plain ?).
QString ConvertNamedPlaceholders(const QString &sql, QStringList *names);
