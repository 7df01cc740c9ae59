/*
 * Keeps an operation's stored lines in step with each other: raw material in MATERIAPRIMA,
 * reference lines in REF_OP, colour lines in COR_OP, and the totals on the OPERACAO row. Each
 * writing function does its work inside a RunAction lambda that first resets its result, so
 * nothing from an earlier run of that lambda carries over. RecalculateOperation derives forecasts,
 * yields and pay from the raw weight and each reference's percentage, and for cutting hands off to
 * RebuildColourLines. That function splits each reference's received pieces over the raw
 * material's colours by weight. SendToProduction rebuilds those colour lines, stamps the operation
 * as sent and feeds each colour's pieces into the cut pool.
 */
#include "production/operationdata.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "production/cutpool.h"
#include "production/productionnumber.h"

#include <QList>

#include <algorithm>
#include <cmath>

OperationRefused::OperationRefused(const QString &message) : DbError(message) {}

namespace {

// MATERIAPRIMA.ID_OP holds the operation's ID as text.
QString rawMaterialKey(int operationId)
{
    return QString::number(operationId);
}

struct RawLine
{
    QString colour;
    double kilograms = 0;
};

// Ordered by ID, so the list's order is the same on every read; RebuildColourLines relies on this
// to match weights, shares and colours by index.
QList<RawLine> readRawLines(Connection &connection, int operationId)
{
    QList<RawLine> lines;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select COR, DB_PESO from MATERIAPRIMA where ID_OP = ? order by ID"),
               {rawMaterialKey(operationId)});
    while (query.next()) {
        lines.append({query.value(0).toString(),
                      ProductionNumber(query.value(1).toString(), DecimalPoint::AsComma)});
    }
    return lines;
}

// Percentage, received and unit value are kept as the stored text and parsed only where they are
// used, each with its own decimal rule.
struct RefLine
{
    int id = 0;
    int productId = 0;
    QString percentage;
    QString received;
    int yield = 0; // RENDIMENTO, pieces per kilogram
    int forecast = 0;
    QString unitValue;
    QString ref;
};

QList<RefLine> readRefLines(Connection &connection, int operationId)
{
    QList<RefLine> lines;
    SqlQuery query(connection);
    // The left join keeps a reference whose product row is gone; its RENDIMENTO and REF come back
    // null, giving a yield of 0 and an empty ref.
    query.exec(QStringLiteral("select R.ID, R.ID_PROD, R.PORCENTAGEM, R.RECEBIDA, E.RENDIMENTO, "
                              "R.QUANTPREV, R.V_UNI, E.REF from REF_OP R left join ESTOQUE E on "
                              "E.ID = R.ID_PROD where R.ID_OP = ? order by R.ID"),
               {operationId});
    while (query.next()) {
        RefLine line;
        line.id = query.value(0).toInt();
        line.productId = query.value(1).toInt();
        line.percentage = query.value(2).toString();
        line.received = query.value(3).toString();
        line.yield = query.value(4).toInt();
        line.forecast = query.value(5).toInt();
        line.unitValue = query.value(6).toString();
        line.ref = query.value(7).toString();
        lines.append(line);
    }
    return lines;
}

// Whole shares of total in proportion to the weights, adding up to total:
// each gets the whole part of its share, and what is left goes one by one to
// the largest remainders (the first line among equal ones).
QList<int> splitByWeight(int total, const QList<double> &weights)
{
    double sum = 0;
    for (double weight : weights) {
        sum += weight;
    }
    QList<int> shares(weights.size(), 0);
    // With no positive weight nothing can be shared, so every share stays 0 and the pieces go
    // nowhere.
    if (sum <= 0) {
        return shares;
    }
    QList<std::pair<double, int>> remainders;
    int given = 0;
    for (int i = 0; i < weights.size(); ++i) {
        const double exact = total * weights.at(i) / sum;
        shares[i] = int(std::floor(exact));
        given += shares.at(i);
        remainders.append({exact - shares.at(i), i});
    }
    // Worked case: total 10 over weights 1, 1, 1 gives exact shares of 3.33 and floors of 3, 3, 3
    // with 9 given. The three remainders are equal, the stable sort keeps their order, and the one
    // piece left goes to the first line: 4, 3, 3.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (int k = 0; given < total && k < remainders.size(); ++k, ++given) {
        ++shares[remainders.at(k).second];
    }
    return shares;
}

// True only when colour lines exist, the reference has received pieces and the typed RECEBIDO
// values add up to exactly that count. For example, 12 received split as 5 and 7 is kept as typed,
// while 5 and 6 is rebuilt.
bool typedReceiptsAddUp(Connection &connection, int refLineId, int received)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select RECEBIDO from COR_OP where ID_REF_OP = ?"), {refLineId});
    bool any = false;
    int sum = 0;
    while (query.next()) {
        any = true;
        sum += ProductionWholeNumber(query.value(0).toString());
    }
    return any && received > 0 && sum == received;
}

// A blank percentage counts as 0. Text that does not parse throws with the reference named, which
// ends the whole recalculation.
double percentageOf(const RefLine &line)
{
    if (line.percentage.trimmed().isEmpty()) {
        return 0;
    }
    const std::optional<double> value = ReadProductionNumber(line.percentage);
    if (!value) {
        throw OperationRefused(QStringLiteral("A porcentagem da referência ") + line.ref +
                               QStringLiteral(" não é um número: ") + line.percentage.trimmed());
    }
    return *value;
}

} // namespace

double TotalRawMaterialWeight(Connection &connection, int operationId)
{
    double sum = 0;
    for (const RawLine &line : readRawLines(connection, operationId)) {
        sum += line.kilograms;
    }
    return sum;
}

// Throws when the product does not exist. ESTOQUE is written only when the product's QTD is
// positive and is null otherwise. V_UNI takes the cutter's CUSTO only when it parses above zero.
// Without a cutter the lookup uses ID 0. When no supplier row is found, cutterMissing is set, but
// the line is still inserted.
AddedReference AddReference(Connection &connection, int operationId, int productId,
                            std::optional<int> cutterId)
{
    AddedReference added;
    RunAction(connection, [&] {
        added = {};
        QVariant stock;
        {
            SqlQuery product(connection);
            product.exec(QStringLiteral("select QTD from ESTOQUE where ID = ?"), {productId});
            if (!product.next()) {
                throw OperationRefused(QStringLiteral("Produto não encontrado"));
            }
            if (product.value(0).toInt() > 0) {
                stock = product.value(0).toInt();
            }
        }
        QVariant unitValue;
        SqlQuery cutter(connection);
        cutter.exec(QStringLiteral("select CUSTO from FORNECEDOR where ID = ?"),
                    {cutterId.value_or(0)});
        if (cutter.next()) {
            const double cost = ParseMoney(cutter.value(0).toString());
            if (cost > 0) {
                unitValue = NumberText(cost);
            }
        } else {
            added.cutterMissing = true;
        }
        // Closes the supplier query before NextId and the insert issue their own statements on the
        // same connection.
        cutter.finish();
        added.lineId = NextId(connection, QStringLiteral("REF_OP"));
        ExecSql(connection,
                QStringLiteral("insert into REF_OP (ID, ID_OP, ID_PROD, ESTOQUE, V_UNI) values "
                               "(?, ?, ?, ?, ?)"),
                {added.lineId, operationId, productId, stock, unitValue});
    });
    return added;
}

// Receipts the user already split correctly are left alone. Every other reference loses its colour
// lines and gets one new line per raw-material line.
void RebuildColourLines(Connection &connection, int operationId)
{
    RunAction(connection, [&] {
        const QList<RawLine> raw = readRawLines(connection, operationId);
        QList<double> weights;
        for (const RawLine &line : raw) {
            weights << line.kilograms;
        }
        const double total = TotalRawMaterialWeight(connection, operationId);
        for (const RefLine &line : readRefLines(connection, operationId)) {
            const int received = ProductionWholeNumber(line.received);
            if (typedReceiptsAddUp(connection, line.id, received)) {
                continue;
            }
            ExecSql(connection, QStringLiteral("delete from COR_OP where ID_REF_OP = ?"),
                    {line.id});
            // A reference without a percentage, or an operation without raw weight, ends up with
            // no colour lines, because they were deleted just above.
            if (line.percentage.trimmed().isEmpty() || total <= 0) {
                continue;
            }
            const double percentage = ProductionNumber(line.percentage);
            // A negative received count is shared as 0.
            const QList<int> shares = splitByWeight(std::max(received, 0), weights);
            for (int i = 0; i < raw.size(); ++i) {
                // Forecast per colour is the colour's kilograms times the percentage times the
                // pieces per kilogram. For example, 20 kg at 25% with a yield of 4 gives 20 / 100
                // * 25 * 4 = 20 pieces.
                const double forecast = raw.at(i).kilograms / 100 * percentage * line.yield;
                ExecSql(connection,
                        QStringLiteral("insert into COR_OP (ID, COR, ID_REF_OP, ID_OP, ID_PROD, "
                                       "QTD_PREV, RECEBIDO) values (?, ?, ?, ?, ?, ?, ?)"),
                        {NextId(connection, QStringLiteral("COR_OP")), raw.at(i).colour, line.id,
                         operationId, line.productId, NumberText(forecast),
                         QString::number(shares.at(i))});
            }
        }
    });
}

Recalculation RecalculateOperation(Connection &connection, int operationId, RecalculationKind kind)
{
    Recalculation result;
    RunAction(connection, [&] {
        result = {};
        const double weight = TotalRawMaterialWeight(connection, operationId);
        const QList<RefLine> lines = readRefLines(connection, operationId);
        bool anyReceived = false;
        double totalToPay = 0;
        double received = 0;
        for (const RefLine &line : lines) {
            const double percentage = percentageOf(line);
            result.percentageSum += percentage;
            int forecast = line.forecast;
            // The forecast is derived only when both the percentage and the yield are positive;
            // otherwise the stored QUANTPREV stands. For example, 40 kg at 25% with a yield of 3
            // gives int(3 * 10) = 30.
            if (percentage > 0 && line.yield > 0) {
                forecast = int(line.yield * (weight / 100 * percentage));
            }
            const double receivedHere = ProductionNumber(line.received);
            QVariant difference;
            QString yield;
            double total = 0;
            if (receivedHere > 0) {
                anyReceived = true;
                received += receivedHere;
                const int gap = forecast - ProductionWholeNumber(line.received);
                // Yield as a percentage of the forecast. With a forecast of 30 and 27 received,
                // the gap is 3 and the yield is 100 - 3 / 30 * 100 = 90. Receiving more than
                // forecast makes the gap negative and the yield above 100. A zero forecast counts
                // as 100.
                yield = NumberText(forecast > 0 ? 100.0 - double(gap) / forecast * 100 : 100);
                difference = QString::number(std::abs(gap));
                // Production reads a dot in the unit value as a decimal comma, while cutting
                // accepts only the comma.
                const double unit =
                    ProductionNumber(line.unitValue, kind == RecalculationKind::Production
                                                         ? DecimalPoint::AsComma
                                                         : DecimalPoint::CommaOnly);
                if (unit > 0) {
                    total = unit * receivedHere;
                }
            } else {
                yield = QStringLiteral("0");
            }
            totalToPay += std::max(total, 0.0);
            // Only production stores what is still to come: forecast minus received, never below
            // 0.
            if (kind == RecalculationKind::Production) {
                ExecSql(
                    connection, QStringLiteral("update REF_OP set A_RECEBER = ? where ID = ?"),
                    {QString::number(std::max(0, forecast - ProductionWholeNumber(line.received))),
                     line.id});
            }
            // DIFERENCA is written only for a reference with pieces received; otherwise its stored
            // value is left as it was.
            if (difference.isValid()) {
                ExecSql(connection,
                        QStringLiteral("update REF_OP set QUANTPREV = ?, DIFERENCA = ?, "
                                       "APROVENTAMENTO = ?, TOTAL = ? where ID = ?"),
                        {forecast, difference, yield, NumberText(total), line.id});
            } else {
                ExecSql(connection,
                        QStringLiteral("update REF_OP set QUANTPREV = ?, APROVENTAMENTO = ?, "
                                       "TOTAL = ? where ID = ?"),
                        {forecast, yield, NumberText(total), line.id});
            }
        }
        // Colour lines are rebuilt only for cutting and only once some reference has received
        // pieces.
        if (anyReceived && kind == RecalculationKind::Cutting) {
            RebuildColourLines(connection, operationId);
        }
        // The received sum is truncated to a whole number for ENTREGUES and for the caller.
        result.received = int(received);
        result.totalToPay = NumberText(totalToPay);
        ExecSql(connection,
                QStringLiteral("update OPERACAO set ENTREGUES = ?, TOTAL_PAGAR = ? where ID = ?"),
                {result.received, result.totalToPay, operationId});
    });
    return result;
}

SendResult SendToProduction(Connection &connection, int operationId, const QDate &today)
{
    SendResult result = SendResult::Sent;
    RunAction(connection, [&] {
        result = SendResult::Sent;
        SqlQuery operation(connection);
        // The row is read under lock, so the sent check and the stamp below happen on the same
        // locked row.
        operation.exec(QStringLiteral("select DT_EV_PROD from OPERACAO where ID = ? with lock"),
                       {operationId});
        if (!operation.next()) {
            throw OperationRefused(
                QStringLiteral("Operação nº %1 não encontrada").arg(operationId));
        }
        const bool sent = !operation.value(0).isNull();
        operation.finish();
        // An operation already sent, or with any reference already posted to stock, returns its
        // reason without writing anything.
        if (sent) {
            result = SendResult::AlreadySent;
            return;
        }
        if (SelectValue(connection,
                        QStringLiteral("select count(*) from REF_OP where ID_OP = ? and "
                                       "LANCADO_ESTOQUE > 0"),
                        {operationId})
                .toInt() > 0) {
            result = SendResult::AlreadyInStock;
            return;
        }
        // Rebuilt first, so the colour rows read below are the current split of the received
        // pieces.
        RebuildColourLines(connection, operationId);
        ExecSql(connection, QStringLiteral("update OPERACAO set DT_EV_PROD = ? where ID = ?"),
                {today, operationId});
        struct Piece
        {
            int productId;
            QString colour;
            int received;
        };
        // All colour rows are read into the list before AddToCutPool runs, and only colours with
        // pieces received are added.
        QList<Piece> pieces;
        SqlQuery colours(connection);
        colours.exec(QStringLiteral("select ID_PROD, COR, RECEBIDO from COR_OP where ID_OP = ? "
                                    "order by ID_PROD, COR, ID"),
                     {operationId});
        while (colours.next()) {
            pieces.append({colours.value(0).toInt(), colours.value(1).toString(),
                           ProductionWholeNumber(colours.value(2).toString())});
        }
        for (const Piece &piece : pieces) {
            if (piece.received > 0) {
                AddToCutPool(connection, piece.productId, piece.colour, piece.received);
            }
        }
        // DT_ENVIO_ESTOQUE takes the date as Brazilian date text, while DT_EV_PROD above takes the
        // QDate.
        ExecSql(connection,
                QStringLiteral("update REF_OP set DT_ENVIO_ESTOQUE = ? where ID_OP = ?"),
                {BrazilianDateText(today), operationId});
    });
    return result;
}

void DeleteOperation(Connection &connection, int operationId)
{
    RunAction(connection, [&] {
        // Raw material is matched on the operation's ID as text, while the other tables are
        // matched on the integer ID.
        ExecSql(connection, QStringLiteral("delete from MATERIAPRIMA where ID_OP = ?"),
                {rawMaterialKey(operationId)});
        for (const char *table : {"REF_OP", "HIST_OPERACAO", "MOV_OPERACOES"}) {
            ExecSql(connection,
                    QStringLiteral("delete from %1 where ID_OP = ?").arg(QLatin1String(table)),
                    {operationId});
        }
        // The operation row goes last, after the rows that refer to it by ID_OP.
        ExecSql(connection, QStringLiteral("delete from OPERACAO where ID = ?"), {operationId});
    });
}

// Reads with plain queries and no action. Raw pieces are summed from DB as whole numbers, and
// kilograms are read with a dot taken as a comma. The forecast is 0 when the operation has no
// reference lines.
OperationTotals ReadOperationTotals(Connection &connection, int operationId)
{
    OperationTotals totals;
    SqlQuery raw(connection);
    raw.exec(QStringLiteral("select DB, DB_PESO from MATERIAPRIMA where ID_OP = ?"),
             {rawMaterialKey(operationId)});
    while (raw.next()) {
        totals.rawPieces += raw.value(0).toInt();
        totals.kilograms += ProductionNumber(raw.value(1).toString(), DecimalPoint::AsComma);
    }
    totals.forecast =
        SelectValue(
            connection,
            QStringLiteral("select coalesce(sum(QUANTPREV), 0) from REF_OP where ID_OP = ?"),
            {operationId})
            .toInt();
    return totals;
}
