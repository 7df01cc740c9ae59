#pragma once
// An in-memory copy of one query's rows with a current row, edit states, a
// client-side filter and a change log applied to its table by key.

#include "data/database.h"
#include "data/filter.h"

#include <QObject>

#include <functional>
#include <optional>

struct FieldInfo
{
    QString name;
    QMetaType::Type type = QMetaType::QString;
    int size = 0;     // characters, for text
    QString relation; // table the column comes from; empty for expressions
};

struct ApplyResult
{
    int errors = 0;
    QString firstError;
    bool ok() const { return errors == 0; }
    // For a caller whose action fails with the refused row: throws DbError
    // with the first refusal, which the action's guard shows.
    void throwIfRefused() const
    {
        if (!ok()) {
            throw DbError(firstError);
        }
    }
};

class ClientDataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class UpdateMode { WhereKeyOnly, WhereAll };
    enum class RowStatus { Unmodified, Modified, Inserted };
    enum class AggregateKind { Sum, Count, Min, Max };
    // Errors allowed when applying: none (nothing is written unless every
    // row is accepted) or any (every accepted row is written).
    static constexpr int NoErrorAllowed = 0;
    static constexpr int ErrorsTolerated = -1;

    explicit ClientDataSet(Connection *connection = nullptr, QObject *parent = nullptr);
    ~ClientDataSet() override;

    Connection *connection() const { return m_connection; }
    void setConnection(Connection *connection) { m_connection = connection; }
    void setCommandText(const QString &sql);
    QString commandText() const { return m_sql; }
    // The table changes are written to; found from the query when not set.
    void setTableName(const QString &table) { m_table = table.toUpper(); }
    QString tableName() const;
    void setKeyFields(const QStringList &fields);
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    UpdateMode updateMode() const { return m_updateMode; }
    // Large tables: rows are fetched as they are reached instead of at open.
    void setFetchOnDemand(bool onDemand) { m_fetchOnDemand = onDemand; }

    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    // Filtering. An unparsable filter text is kept but selects nothing new:
    // applyFilter() leaves the dataset as it was.
    void setFilterText(const QString &text);
    QString filterText() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

    void open();
    void close();
    void refresh(); // close and open, keeping the filter
    // Refresh with the row of this key (single key field) current, as a
    // refresh and a locate of the key would leave it. When the select ends
    // in a plain ORDER BY whose last column is the key, the database counts
    // the rows before it and only those around it are read; the ones further
    // up are read when first reached. False when the row is not shown.
    bool refreshAt(const QVariant &key);
    // Rows written elsewhere: refreshes now when something shows the dataset
    // (a grid or control is connected to it), otherwise at its next use, so a
    // posting nobody watches costs no read.
    void refreshWhenUsed();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // In-memory datasets (scratch tables): define fields, then create.
    void addField(const QString &name, QMetaType::Type type, int size = 0);
    void createDataSet();
    bool saveToFile(const QString &path) const;
    bool loadFromFile(const QString &path);

    const QList<FieldInfo> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Rows as the filter shows them.
    int recordCount();
    int fetchedCount() const;
    bool canFetchMore() const;
    void fetchMore(int rows = 200);
    int recNo() const; // 0-based, -1 when empty
    bool isEmpty();
    bool bof() const;
    bool eof() const;
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int row);
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = false,
                bool partialKey = false);

    QVariant value(const QString &field) const;
    QVariant value(int row, const QString &field) const;
    QVariant valueAt(int row, int column) const;
    QString text(const QString &field) const { return value(field).toString(); }
    void setValue(const QString &field, const QVariant &value);
    RowStatus rowStatus(int row) const;

    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();

    int changeCount() const;
    // Refused rows stay in the change log; every caller says what it does then.
    [[nodiscard]] ApplyResult applyUpdates(int maxErrors);
    void cancelUpdates();

    void addAggregate(const QString &name, AggregateKind kind, const QString &field);
    QVariant aggregate(const QString &name);

    std::function<void(ClientDataSet &)> beforePost;
    std::function<void(ClientDataSet &)> afterPost;
    std::function<void(ClientDataSet &)> afterApplyUpdates;

signals:
    // Each change of the rows shown is announced before it is made, so a
    // model over them can tell its views while the old rows still stand.
    // Rows fetched are only ever added after the last one, and only told.
    void aboutToReset();
    void reset();
    void rowsAppended(int first, int count);
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void stateChanged();

private:
    struct Row
    {
        quint64 uid = 0;
        QVariantList values;
        QVariantList original;
        RowStatus status = RowStatus::Unmodified;
    };
    struct Aggregate
    {
        QString name;
        AggregateKind kind;
        QString field;
    };

    void requireActive() const;
    bool isShown() const;
    void catchUp() const;
    void requireEditing(const char *what) const;
    void readColumns(const QList<FbColumn> &columns);
    void describeColumns();
    // The select as run: the filter's condition added when SQL can express
    // it, with its values; complete tells whether the filter went whole.
    QString selectToRun(const QString &extraCondition, const QVariantList &extraValues,
                        QVariantList *values, bool *complete) const;
    void bindParameters(SqlQuery &query, const QString &sql, const QVariantList &values) const;
    bool openAround(const QVariant &key);
    void readSkipped() const;
    std::optional<SqlCondition> filterCondition(const FilterExpression &filter) const;
    QString sqlWithCondition(const QString &condition) const;
    bool fetchRows(int count);
    void closeCursor();
    bool rowMatches(const QVariantList &values) const;
    void rebuildVisible();
    void setCurrent(int row);
    Row &currentRow();
    const Row &currentRowConst() const;
    QVariant converted(int column, const QVariant &value) const;
    void writeRow(const Row &row, bool deleted);
    void mergeApplied(const QSet<quint64> &applied);

    Connection *m_connection;
    QString m_sql;
    QString m_table;
    QStringList m_keyFields = {QStringLiteral("ID")};
    UpdateMode m_updateMode = UpdateMode::WhereKeyOnly;
    bool m_fetchOnDemand = false;
    QHash<QString, QVariant> m_params;
    QString m_filterText;
    bool m_filtered = false;
    std::optional<FilterExpression> m_filter;

    QList<FieldInfo> m_fields;
    QList<Row> m_rows;
    QList<Row> m_deleted;
    QList<int> m_visible; // indexes into m_rows, in order
    int m_current = -1;   // index into m_visible
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    QVariantList m_editBuffer; // values before edit(), for cancel()
    bool m_memoryOnly = false;
    bool m_stale = false; // rows written elsewhere since the last read
    std::unique_ptr<SqlQuery> m_cursor;
    QList<Aggregate> m_aggregates;
    quint64 m_nextUid = 0;
    // Rows 0 .. m_skipped-1 were not read yet (a refresh around a row): they
    // are read together, by this select with its values, when one is reached.
    int m_skipped = 0;
    QString m_skippedSql;
    QVariantList m_skippedValues;
};
