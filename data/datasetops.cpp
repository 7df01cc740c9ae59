#include "data/datasetops.h"

#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"

#include <QPair>
#include <QRegularExpression>
#include <QSet>

double SumMoneyColumn(ClientDataSet &dataset, const QString &column)
{
    double sum = 0;
    try {
        dataset.first();
        const int field = dataset.fieldIndex(column);
        if (field < 0) {
            throw DbError(QStringLiteral("Campo %1 inexistente").arg(column));
        }
        // Read by position: walking the rows would repaint every grid on it.
        const int rows = dataset.recordCount();
        for (int row = 0; row < rows; ++row) {
            sum += ParseMoney(dataset.valueAt(row, field).toString());
        }
        if (rows == 0) {
            dataset.append();
        } else {
            dataset.moveTo(rows - 1);
            dataset.edit();
        }
    } catch (const DbError &) {
        // What was summed so far stands.
    }
    return sum;
}

void ApplyFilter(ClientDataSet &dataset, const QString &filter)
{
    try {
        // A row being edited is posted first, as leaving it would.
        dataset.post();
        dataset.setFiltered(false);
        dataset.setFilterText(filter);
        dataset.setFiltered(true);
        dataset.close();
        dataset.open();
    } catch (const DbError &) {
        // An invalid filter leaves the dataset unfiltered and as it was.
    }
}

QString FilterLiteral(const QVariant &value)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    QString text;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::QDate:
        text = value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    default:
        text = value.toString();
        if (number.match(text).hasMatch()) {
            return text;
        }
    }
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

void DeleteRowsWhere(ClientDataSet &dataset, const QString &column, const QVariant &value)
{
    if (!IsSqlIdentifier(column)) {
        // Anything else could make a filter of its own and select other rows.
        throw DbError(QStringLiteral("Nome inválido: %1").arg(column));
    }
    ApplyFilter(dataset, column + QLatin1Char('=') + FilterLiteral(value));
    if (!dataset.isFiltered()) {
        return; // not a filter this dataset can take: nothing is deleted
    }
    while (!dataset.isEmpty()) {
        dataset.first();
        dataset.deleteRecord();
        const ApplyResult result = dataset.applyUpdates(ClientDataSet::NoErrorAllowed);
        if (!result.ok()) {
            dataset.cancelUpdates();
            throw DbError(result.firstError);
        }
    }
}

void FilterLike(ClientDataSet &dataset, const QString &column, const QString &text,
                const QString &fallbackFilter)
{
    if (text.isEmpty()) {
        ApplyFilter(dataset, fallbackFilter);
        return;
    }
    ApplyFilter(dataset,
                QStringLiteral("Upper(%1) Like Upper(%2)")
                    .arg(column, FilterLiteral(QStringLiteral("%") + text + QStringLiteral("%"))));
    if (dataset.isActive() && dataset.hasField(column)) {
        dataset.locate(column, text, true, true);
    }
}

void RefreshAllDatasets(const QList<ClientDataSet *> &datasets)
{
    for (ClientDataSet *dataset : datasets) {
        try {
            dataset->close();
        } catch (const DbError &) {
        }
    }
    for (ClientDataSet *dataset : datasets) {
        try {
            dataset->open();
        } catch (const DbError &) {
        }
    }
}

void RefreshSharedAfterCommit(Connection &connection, const QString &datasetName)
{
    // An action that posts many rows reopens each dataset once, at its end.
    static QSet<QPair<const Connection *, QString>> pending;
    const QPair<const Connection *, QString> key(&connection, datasetName.toUpper());
    if (pending.contains(key)) {
        return;
    }
    pending.insert(key);
    connection.afterRollback([key] { pending.remove(key); });
    connection.afterCommit([&connection, datasetName, key] {
        pending.remove(key);
        DMconexao *module = DMconexao::currentOrNull();
        if (!module || &module->conexao != &connection || !module->has(datasetName)) {
            return;
        }
        ClientDataSet &dataset = module->dataset(datasetName);
        if (!dataset.isActive() || dataset.state() == ClientDataSet::State::Insert) {
            return;
        }
        // Sums leave the dataset in edit mode on its last row; posting an
        // unchanged row logs nothing, a changed one stays for the user to apply.
        dataset.post();
        if (dataset.changeCount() == 0) {
            try {
                dataset.refreshWhenUsed();
            } catch (const DbError &) {
                // The row is written; the window shows it at its next reopen.
            }
        }
    });
}
