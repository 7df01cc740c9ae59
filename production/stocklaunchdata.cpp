/*
 * Moves received production pieces into stock. LaunchIntoStock locks one reference line. For a
 * product with colours it moves each colour's pending TRANSFER into that colour's stock and zeroes
 * it; otherwise it moves RECEBIDA minus LANCADO_ESTOQUE into the product's stock. Either way it
 * logs "PRODUÇÃO" movements and raises LANCADO_ESTOQUE. LaunchProductionIntoStock wraps it and
 * also credits the launched pieces to the operation's colour lines. ProductionTransfers works out
 * what each colour still has to launch, and AddProductionColour creates a COR row whose TRANSFER
 * waits for the next launch.
 */
#include "production/stocklaunchdata.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "production/productionnames.h"
#include "production/productionnumber.h"
#include "stock/stockdata.h"

#include <QSet>

StockLaunchRefused::StockLaunchRefused(const QString &message) : DbError(message) {}

namespace {

// Common fields of a production movement; these "PRODUÇÃO" lines are what ProductionPieces sums.
StockLogLine productionLog(const QDate &today, int operationId, const QString &ref,
                           const QString &item, int pieces)
{
    StockLogLine log;
    log.operation = operationId;
    log.ref = ref;
    log.item = item;
    log.type = QStringLiteral("PRODUÇÃO");
    log.date = BrazilianDateText(today);
    log.quantity = pieces;
    log.status = 1;
    log.filterDate = FilterDateText(today);
    return log;
}

} // namespace

StockLaunch LaunchIntoStock(Connection &connection, int refLineId, const QDate &today)
{
    StockLaunch launch;
    RunAction(connection, [&] {
        launch = {};
        SqlQuery line(connection);
        line.exec(QStringLiteral("select ID_OP, ID_PROD, RECEBIDA, LANCADO_ESTOQUE from REF_OP "
                                 "where ID = ? with lock"),
                  {refLineId});
        if (!line.next()) {
            throw StockLaunchRefused(QStringLiteral("Referência da operação não encontrada"));
        }
        const int operationId = line.value(0).toInt();
        const int productId = line.value(1).toInt();
        const QString received = line.value(2).toString();
        const int launched = line.value(3).toInt();
        line.finish();
        SqlQuery operation(connection);
        operation.exec(QStringLiteral("select TIPO, DT_EV_PROD from OPERACAO where ID = ?"),
                       {operationId});
        // A cutting operation with DT_EV_PROD set is refused; other types, or a missing operation
        // row, go on.
        if (operation.next() && operation.value(0).toString() == CuttingType &&
            !operation.value(1).isNull()) {
            throw StockLaunchRefused(
                QStringLiteral("Essa operação ja foi enviada para a produção: suas peças estão "
                               "no estoque de peças cortadas"));
        }
        operation.finish();
        SqlQuery product(connection);
        product.exec(QStringLiteral("select REF, ITEM from ESTOQUE where ID = ?"), {productId});
        if (!product.next()) {
            throw StockLaunchRefused(QStringLiteral("Produto não encontrado"));
        }
        const QString ref = product.value(0).toString();
        const QString item = product.value(1).toString();
        product.finish();
        launch.hasColours = ProductHasColours(connection, productId);
        // In the colour path RECEBIDA is not read; what goes in is each colour's TRANSFER.
        if (launch.hasColours) {
            QList<int> colours;
            SqlQuery list(connection);
            // Colour IDs are gathered first, then each row is locked and read on its own.
            list.exec(QStringLiteral("select ID from COR where ID_PROD = ? order by ID"),
                      {productId});
            while (list.next()) {
                colours << list.value(0).toInt();
            }
            for (int colourId : colours) {
                SqlQuery colour(connection);
                colour.exec(QStringLiteral("select TRANSFER, COR, TAM, PESO from COR where ID = ? "
                                           "with lock"),
                            {colourId});
                colour.next();
                const int transfer = colour.value(0).toInt();
                const QString colourName = colour.value(1).toString();
                const QString name =
                    colourName + QStringLiteral(" - ") + colour.value(2).toString();
                const QString weight = colour.value(3).toString();
                colour.finish();
                // A colour with nothing to transfer is passed over, with no stock change and no
                // log line.
                if (transfer == 0) {
                    continue;
                }
                ChangeColourStock(connection, colourId, {.pieces = transfer}, StockGuard::None);
                StockLogLine log = productionLog(today, operationId, ref, item, transfer);
                log.colourId = colourId;
                // The log's colour text joins COR and TAM, while launch.colours keeps COR alone,
                // which LaunchProductionIntoStock groups by.
                log.colour = name;
                log.weight = weight;
                AppendStockLog(connection, log);
                // Zeroing TRANSFER keeps a second launch from adding the same pieces again.
                ExecSql(connection, QStringLiteral("update COR set TRANSFER = 0 where ID = ?"),
                        {colourId});
                launch.added += transfer;
                // Each entry carries the colour's QTD read after the change, so callers see the
                // new stock.
                launch.colours.append(
                    {colourId, colourName, transfer,
                     SelectValue(connection, QStringLiteral("select QTD from COR where ID = ?"),
                                 {colourId})
                         .toInt()});
            }
            // DT_ENVIO_ESTOQUE is set even when no colour had anything to transfer;
            // LANCADO_ESTOQUE then stays as it was.
            ExecSql(connection,
                    QStringLiteral("update REF_OP set DT_ENVIO_ESTOQUE = ?, LANCADO_ESTOQUE = ? "
                                   "where ID = ?"),
                    {BrazilianDateText(today), launched + launch.added, refLineId});
            return;
        }
        if (!IsWholeNumber(received)) {
            throw StockLaunchRefused(QStringLiteral("'") + received +
                                     QStringLiteral("' não é uma quantidade de peças válida"));
        }
        // Only what was received beyond earlier launches goes in. Example: RECEBIDA "120" with
        // LANCADO_ESTOQUE 100 adds 20 pieces and leaves LANCADO_ESTOQUE at 120; a result of 0 or
        // less writes nothing.
        const int pieces = ProductionWholeNumber(received) - launched;
        if (pieces <= 0) {
            return;
        }
        ChangeProductStock(connection, productId, {.pieces = pieces}, StockGuard::None);
        AppendStockLog(connection, productionLog(today, operationId, ref, item, pieces));
        ExecSql(connection, QStringLiteral("update REF_OP set LANCADO_ESTOQUE = ? where ID = ?"),
                {launched + pieces, refLineId});
        launch.added = pieces;
    });
    return launch;
}

QMap<int, int> ProductionTransfers(Connection &connection, int refLineId)
{
    QMap<int, int> transfers;
    SqlQuery colours(connection);
    colours.exec(QStringLiteral("select C.ID, C.COR from COR C join REF_OP R on R.ID_PROD = "
                                "C.ID_PROD where R.ID = ? order by C.ID"),
                 {refLineId});
    // Colours are keyed by ID but COR_OP lines by colour name, so only the first colour with a
    // name takes the sum. Example: colours 3 and 7 both named "AZUL", with one line at RECEBIDO
    // "30" and LANCADO_ESTOQUE 10, give 3 → 20 and 7 → 0.
    QSet<QString> named;
    QList<std::pair<int, QString>> list;
    while (colours.next()) {
        list.append({colours.value(0).toInt(), colours.value(1).toString()});
    }
    colours.finish();
    for (const auto &[colourId, name] : list) {
        int pieces = 0;
        if (!named.contains(name)) {
            named.insert(name);
            SqlQuery lines(connection);
            lines.exec(QStringLiteral("select RECEBIDO, LANCADO_ESTOQUE from COR_OP where "
                                      "ID_REF_OP = ? and COR = ?"),
                       {refLineId, name});
            while (lines.next()) {
                // A line launched beyond its received count adds 0 rather than lowering the sum.
                pieces += std::max(0, ProductionWholeNumber(lines.value(0).toString()) -
                                          lines.value(1).toInt());
            }
        }
        transfers.insert(colourId, pieces);
    }
    return transfers;
}

StockLaunch LaunchProductionIntoStock(Connection &connection, int refLineId, const QDate &today)
{
    StockLaunch launch;
    RunAction(connection, [&] {
        // The credit below uses the colours this launch returned; the product path returns none,
        // so only stock and LANCADO_ESTOQUE change then.
        launch = LaunchIntoStock(connection, refLineId, today);
        QMap<QString, int> byName;
        for (const LaunchedColour &colour : std::as_const(launch.colours)) {
            byName[colour.colour] += colour.pieces;
        }
        for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
            // All pieces of a name go to the first COR_OP line with that name under this
            // reference, the one with the lowest ID; a name with no line is credited nowhere.
            const QVariant line = SelectValue(
                connection,
                QStringLiteral("select first 1 ID from COR_OP where ID_REF_OP = ? and COR = ? "
                               "order by ID"),
                {refLineId, it.key()});
            if (line.isValid()) {
                // coalesce lets a line whose LANCADO_ESTOQUE is still null start from 0.
                ExecSql(connection,
                        QStringLiteral("update COR_OP set LANCADO_ESTOQUE = "
                                       "coalesce(LANCADO_ESTOQUE, 0) + ? where ID = ?"),
                        {it.value(), line});
            }
        }
    });
    return launch;
}

int AddProductionColour(Connection &connection, int productId, const QString &colour,
                        const QString &received)
{
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("COR"));
        // The received text becomes TRANSFER, the pieces the next LaunchIntoStock moves into this
        // colour's stock.
        ExecSql(connection,
                QStringLiteral("insert into COR (ID, ID_PROD, COR, TRANSFER) values (?, ?, ?, ?)"),
                {id, productId, colour, ProductionWholeNumber(received)});
    });
    return id;
}

bool DeleteEmptyColour(Connection &connection, int colourId)
{
    bool deleted = false;
    RunAction(connection, [&] {
        deleted = false;
        SqlQuery colour(connection);
        colour.exec(QStringLiteral("select QTD, ID_PROD from COR where ID = ? with lock"),
                    {colourId});
        // Only a colour whose QTD is null is deleted; a QTD of 0 keeps the row, as does a missing
        // ID, and both return false.
        if (!colour.next() || !colour.value(0).isNull()) {
            return;
        }
        const int productId = colour.value(1).toInt();
        colour.finish();
        ExecSql(connection, QStringLiteral("delete from COR where ID = ?"), {colourId});
        // The product's totals are recomputed once the row is gone.
        RecomputeProductTotals(connection, productId);
        deleted = true;
    });
    return deleted;
}
