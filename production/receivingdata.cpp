/*
 * Stores received pieces on an operation's reference and colour lines and works out each
 * reference's yield against the raw material's weight. The receive calls lock the row they change
 * inside one action and report through a bool whether they wrote. ReadYields feeds both YieldText,
 * for display, and WriteYields, which writes the whole part back into ESTOQUE.RENDIMENTO.
 * ProductionPieces sums the "PRODUÇÃO" movement lines.
 */
#include "production/receivingdata.h"

#include "data/money.h"
#include "production/operationdata.h"
#include "production/productionnumber.h"

#include <cmath>

bool ReceiveByReference(Connection &connection, int refLineId, const QString &typed)
{
    if (!IsWholeNumber(typed)) {
        return false;
    }
    const int added = ProductionWholeNumber(typed);
    bool written = false;
    RunAction(connection, [&] {
        written = false;
        SqlQuery line(connection);
        line.exec(QStringLiteral("select QUANTPREV, RECEBIDA from REF_OP where ID = ? with lock"),
                  {refLineId});
        if (!line.next()) {
            return;
        }
        const int sent = line.value(0).toInt();
        // The typed amount adds to what is stored. Example: QUANTPREV 100, RECEBIDA "30", typed
        // "20": RECEBIDA becomes 50 and A_RECEBER 50.
        const int received = ProductionWholeNumber(line.value(1).toString()) + added;
        line.finish();
        // A total below 0 leaves the row as it was, and the call returns false.
        if (received < 0) {
            return;
        }
        ExecSql(connection,
                QStringLiteral("update REF_OP set RECEBIDA = ?, A_RECEBER = ? where ID = ?"),
                {QString::number(received), QString::number(sent - received), refLineId});
        written = true;
    });
    return written;
}

bool ReceiveColourPieces(Connection &connection, int colourLineId, const QString &typed)
{
    // Unlike ReceiveByReference, zero or negative entries are refused before any read.
    if (!IsWholeNumber(typed) || ProductionWholeNumber(typed) <= 0) {
        return false;
    }
    const int added = ProductionWholeNumber(typed);
    bool written = false;
    RunAction(connection, [&] {
        written = false;
        SqlQuery colour(connection);
        colour.exec(QStringLiteral("select QTD_PREV, RECEBIDO, ID_REF_OP, ID_OP from COR_OP "
                                   "where ID = ? with lock"),
                    {colourLineId});
        if (!colour.next()) {
            return;
        }
        const int forecast = ProductionWholeNumber(colour.value(0).toString());
        const int received = ProductionWholeNumber(colour.value(1).toString()) + added;
        const int refLine = colour.value(2).toInt();
        const int operation = colour.value(3).toInt();
        colour.finish();
        ExecSql(connection,
                QStringLiteral("update COR_OP set RECEBIDO = ?, DISPONIVEL = ? where ID = ?"),
                {QString::number(received), QString::number(forecast - received), colourLineId});
        // The sum reads every colour line of the reference, including the row just updated in this
        // action, and each stored RECEBIDO below 0 counts as 0. Example: with colours at 10 and 15
        // and 5 added to the first, RECEBIDA becomes 30.
        int sum = 0;
        SqlQuery lines(connection);
        lines.exec(QStringLiteral("select RECEBIDO from COR_OP where ID_REF_OP = ?"), {refLine});
        while (lines.next()) {
            sum += std::max(0, ProductionWholeNumber(lines.value(0).toString()));
        }
        lines.finish();
        ExecSql(connection, QStringLiteral("update REF_OP set RECEBIDA = ? where ID = ?"),
                {QString::number(sum), refLine});
        // Recalculated only after both the colour line and the reference line hold the new counts.
        RecalculateOperation(connection, operation, RecalculationKind::Production);
        written = true;
    });
    return written;
}

QList<YieldLine> ReadYields(Connection &connection, int operationId)
{
    // Each line's share is its PORCENTAGEM of this total. Example: a 50 kg total and PORCENTAGEM
    // "20" give 10 kg, and 45 pieces received give a yield of 4.5.
    const double total = TotalRawMaterialWeight(connection, operationId);
    QList<YieldLine> lines;
    SqlQuery query(connection);
    // The inner join drops reference lines whose product is not in ESTOQUE.
    query.exec(QStringLiteral("select R.ID, R.ID_PROD, E.REF, E.RENDIMENTO, R.PORCENTAGEM, "
                              "R.RECEBIDA from REF_OP R join ESTOQUE E on E.ID = R.ID_PROD "
                              "where R.ID_OP = ? order by R.ID"),
               {operationId});
    while (query.next()) {
        YieldLine line;
        line.refLineId = query.value(0).toInt();
        line.productId = query.value(1).toInt();
        line.ref = query.value(2).toString();
        line.previous = query.value(3).toString();
        line.weight = ProductionNumber(query.value(4).toString()) * total / 100;
        line.received = query.value(5).toString();
        // With no weight share the yield stays empty, which also avoids dividing by zero.
        if (line.weight > 0) {
            line.yield = ProductionNumber(line.received) / line.weight;
        }
        lines.append(line);
    }
    return lines;
}

QString YieldText(const YieldLine &line)
{
    if (!line.yield) {
        return QString();
    }
    // Blank RECEBIDA shows the weight instead of a yield of 0; numbers use the Brazilian locale
    // with two decimals, so 4.5 shows as "4,50".
    if (line.received.trimmed().isEmpty()) {
        return BrazilLocale().toString(line.weight, 'f', 2);
    }
    return BrazilLocale().toString(*line.yield, 'f', 2);
}

int WriteYields(Connection &connection, int operationId)
{
    int written = 0;
    RunAction(connection, [&] {
        written = 0;
        for (const YieldLine &line : ReadYields(connection, operationId)) {
            // Lines without a yield, or with nothing received, are skipped and keep their previous
            // RENDIMENTO.
            if (!line.yield || ProductionNumber(line.received) <= 0) {
                continue;
            }
            ExecSql(connection, QStringLiteral("update ESTOQUE set RENDIMENTO = ? where ID = ?"),
                    {int(std::floor(*line.yield)), line.productId});
            ++written;
        }
    });
    return written;
}

qint64 ProductionPieces(Connection &connection, const QDate &start, const QDate &end)
{
    // coalesce gives 0 when no line matches; both bounds go through FilterDateText so they compare
    // like the stored DT_FILTRO.
    return SelectValue(connection,
                       QStringLiteral("select coalesce(sum(QTD), 0) from ACOMPANHAMENTO where "
                                      "TIPO = ? and DT_FILTRO >= ? and DT_FILTRO <= ?"),
                       {QStringLiteral("PRODUÇÃO"), FilterDateText(start), FilterDateText(end)})
        .toLongLong();
}
