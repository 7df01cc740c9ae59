/*
 * Records the raw material an operation takes and later takes it out of stock. IssueRawMaterial
 * only inserts a MATERIAPRIMA row. WriteOffRawMaterial lists an operation's rows by ID and passes
 * each to writeOffLine. In its own action, writeOffLine locks the row, skips it when DT_BAIXA_EST
 * is filled, lowers a colour's or product's stock under a guard, logs a "SAIDA" movement and
 * stamps the row and the operation with today. The first refusal by the stock guard ends the run.
 */
#include "production/rawmaterialdata.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "production/productionnumber.h"
#include "stock/stockdata.h"

namespace {

const QString OverStockMessage =
    QStringLiteral("A quantidade atual é maior que seu estoque disponível ");

// Empty text is stored as SQL null, not as an empty string.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// An absent optional is stored as SQL null.
QVariant optionalInt(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// What one line's write-off came to; WriteOffRawMaterial counts it, lists it or stops on it.
enum class LineOutcome { WrittenOff, AlreadyDone, OverStock, Missing };

// One line in its own transaction, its row locked so that two workstations
// cannot both write it off.
LineOutcome writeOffLine(Connection &connection, int lineId, int operationId, const QDate &today)
{
    LineOutcome outcome = LineOutcome::WrittenOff;
    RunAction(connection, [&] {
        outcome = LineOutcome::WrittenOff;
        SqlQuery line(connection);
        line.exec(QStringLiteral("select DT_BAIXA_EST, IDCOR, ID_PROD, DB, DB_PESO, DESCRICAO, "
                                 "COR from MATERIAPRIMA where ID = ? with lock"),
                  {lineId});
        if (!line.next()) {
            outcome = LineOutcome::Missing;
            return;
        }
        // A filled DT_BAIXA_EST is the mark written at the end of a successful write-off, so a
        // line carrying it is not taken out twice; text of only spaces counts as empty.
        if (!line.value(0).toString().trimmed().isEmpty()) {
            outcome = LineOutcome::AlreadyDone;
            return;
        }
        const int colourId = line.value(1).toInt();
        const int productId = ProductionWholeNumber(line.value(2).toString());
        // An empty DB or DB_PESO takes nothing out.
        const QVariant pieces = line.value(3);
        const QString kilograms = line.value(4).toString();
        const QString description = line.value(5).toString();
        const QString colourName = line.value(6).toString();
        // Closes the locked read before the same connection runs the stock change and updates
        // below.
        line.finish();
        StockChange change;
        // Both amounts are negated to take stock out; with DB null, toInt gives 0, so no pieces
        // leave.
        change.pieces = -pieces.toInt();
        change.weight = -ProductionNumber(kilograms, DecimalPoint::AsComma);
        StockResult result = StockResult::Done;
        // A line with a colour moves that colour's stock, otherwise the product's; both calls are
        // guarded on pieces and weight, and any result other than Done stops the whole write-off.
        if (colourId > 0) {
            // A colour without a registered weight keeps none: it is not
            // refused for weight.
            const QString colourWeight =
                SelectValue(connection, QStringLiteral("select PESO from COR where ID = ?"),
                            {colourId})
                    .toString();
            if (ParseMoney(colourWeight) <= 0) {
                change.weight = 0;
            }
            result = ChangeColourStock(connection, colourId, change, StockGuard::PiecesAndWeight);
        } else {
            result =
                ChangeProductStock(connection, productId, change, StockGuard::PiecesAndWeight);
        }
        if (result != StockResult::Done) {
            outcome = LineOutcome::OverStock;
            return;
        }
        StockLogLine log;
        log.operation = operationId;
        // The movement's REF comes from the product even when the stock that moved was a colour's.
        log.ref = SelectValue(connection, QStringLiteral("select REF from ESTOQUE where ID = ?"),
                              {productId})
                      .toString();
        log.item = description;
        log.type = QStringLiteral("SAIDA");
        log.date = BrazilianDateText(today);
        // The log quantity stays unset when DB is null, while the weight keeps DB_PESO's text as
        // stored.
        if (!pieces.isNull()) {
            log.quantity = pieces.toInt();
        }
        log.colourId = colourId > 0 ? colourId : 0;
        log.colour = colourName;
        log.weight = kilograms;
        log.status = 1;
        log.filterDate = FilterDateText(today);
        AppendStockLog(connection, log);
        ExecSql(connection,
                QStringLiteral("update MATERIAPRIMA set DT_BAIXA_EST = ? where ID = ?"),
                {BrazilianDateText(today), lineId});
        // Every written-off line sets DATA_ENVIO again, so it ends as today whenever at least one
        // line went out.
        ExecSql(connection, QStringLiteral("update OPERACAO set DATA_ENVIO = ? where ID = ?"),
                {today, operationId});
    });
    return outcome;
}

} // namespace

int IssueRawMaterial(Connection &connection, const RawMaterialIssue &issue)
{
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("MATERIAPRIMA"));
        // ID_PROD and ID_OP are written as text, matching the text parameter WriteOffRawMaterial
        // uses to find an operation's lines.
        ExecSql(
            connection,
            QStringLiteral("insert into MATERIAPRIMA (ID, ID_PROD, ID_REF, DESCRICAO, QTD, PESO, "
                           "DB, DB_PESO, IDCOR, COR, ID_OP) values "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, QString::number(issue.productId), optionalInt(issue.referenceLine),
             issue.description, optionalInt(issue.quantity), textOrNull(issue.weight),
             optionalInt(issue.outQuantity), textOrNull(issue.outWeight),
             optionalInt(issue.colourId), textOrNull(issue.colour),
             QString::number(issue.operationId)});
    });
    return id;
}

std::optional<int> LastReferenceLine(Connection &connection, int operationId)
{
    const QVariant id = SelectValue(
        connection, QStringLiteral("select max(ID) from REF_OP where ID_OP = ?"), {operationId});
    if (id.isNull()) {
        return std::nullopt;
    }
    return id.toInt();
}

WriteOffResult WriteOffRawMaterial(Connection &connection, int operationId, const QDate &today)
{
    WriteOffResult result;
    QList<std::pair<int, QString>> lines;
    SqlQuery query(connection);
    // The IDs are read in full before any write-off, so no cursor stays open while each line runs
    // its own action; ordering by ID fixes which lines come before a stop.
    query.exec(
        QStringLiteral("select ID, DESCRICAO from MATERIAPRIMA where ID_OP = ? order by ID"),
        {QString::number(operationId)});
    while (query.next()) {
        lines.append({query.value(0).toInt(), query.value(1).toString()});
    }
    for (const auto &[id, description] : lines) {
        switch (writeOffLine(connection, id, operationId, today)) {
        case LineOutcome::WrittenOff:
            ++result.writtenOff;
            break;
        case LineOutcome::AlreadyDone:
            result.alreadyDone << description;
            break;
        // A line gone between the listing and its locked read is passed over and leaves no trace
        // in the result.
        case LineOutcome::Missing:
            break;
        case LineOutcome::OverStock:
            // Returns at once, so writtenOff counts only the lines before this one.
            result.stoppedAt = description;
            result.stoppedMessage = OverStockMessage;
            return result;
        }
    }
    return result;
}
