/*
 * Fills demo data in one RunAction. It adds alternative price rows for two refs and writes weekly
 * production and per-piece usage for three refs, in both ESTOQUE and COR. It then refreshes
 * forecasts after those figures exist. Last, it logs a month of purchase entries for every product
 * of the Vendas sector into ACOMPANHAMENTO, the log that the movement history reads.
 */
#include "pricing/pricingdemo.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "pricing/forecastdata.h"

namespace {

// Gives the lowest ID with that REF, or an invalid or null value when none exists.
QVariant ProductId(Connection &connection, const QString &ref)
{
    return SelectValue(connection,
                       QStringLiteral("select first 1 ID from ESTOQUE where REF = ? order by ID"),
                       {ref});
}

} // namespace

void FillPricingDemoData(Connection &connection)
{
    RunAction(connection, [&] {
        const QDate today = QDate::currentDate();
        // Prices are stored as text; ref 1002 gets an empty third price.
        for (const auto &[ref, first, second, third] :
             {std::tuple{"1001", "R$ 27,90", "R$ 25,90", "R$ 23,90"},
              std::tuple{"1002", "R$ 84,90", "R$ 79,90", ""}}) {
            const QVariant product = ProductId(connection, QString::fromUtf8(ref));
            if (!product.isValid() || product.isNull()) {
                // A ref missing from ESTOQUE is skipped, not created.
                continue;
            }
            ExecSql(connection,
                    QStringLiteral("insert into PRECOS_PROD (ID, ID_PROD, PRECO1, PRECO2, PRECO3) "
                                   "values (?, ?, ?, ?, ?)"),
                    {NextId(connection, QStringLiteral("PRECOS_PROD")), product,
                     QString::fromUtf8(first), QString::fromUtf8(second),
                     QString::fromUtf8(third)});
        }
        // How much the factory makes a week and what one piece uses.
        for (const auto &[ref, weekly, perPiece] :
             {std::tuple{"MP01", "120", "0,35"}, std::tuple{"MP02", "120", "1"},
              std::tuple{"MP03", "80", "1,2"}}) {
            ExecSql(
                connection,
                QStringLiteral("update ESTOQUE set PRODUCAO_SEMANAL = ?, GASTO_PECA = ? "
                               "where REF = ?"),
                {QString::fromUtf8(weekly), QString::fromUtf8(perPiece), QString::fromUtf8(ref)});
            // The same figures go to every COR row of the first product with that REF.
            ExecSql(
                connection,
                QStringLiteral("update COR set PRODUCAO_SEMANAL = ?, GASTO_PECA = ? where "
                               "ID_PROD = (select first 1 ID from ESTOQUE where REF = ?)"),
                {QString::fromUtf8(weekly), QString::fromUtf8(perPiece), QString::fromUtf8(ref)});
        }
        // Called after the production figures are written, so the forecasts see them.
        RefreshProductForecasts(connection, {}, 14);
        // A month of launched entries of the finished products.
        SqlQuery products(connection);
        products.exec(QStringLiteral("select REF, ITEM, CUSTO from ESTOQUE where SETOR = 'Vendas' "
                                     "order by ID"));
        // All rows are read into memory before any insert runs on the same connection.
        QList<QVariantList> rows;
        while (products.next()) {
            rows << QVariantList{products.value(0), products.value(1), products.value(2)};
        }
        // Days 0, 3, …, 27: ten dates per product, going back from today.
        for (int day = 0; day < 30; day += 3) {
            const QDate date = today.addDays(-day);
            for (int index = 0; index < rows.size(); ++index) {
                const QVariantList &row = rows.at(index);
                // Quantities run from 5 to 16; for day 3 and the second product, 5 + (3 + 7) % 12
                // = 15.
                const int quantity = 5 + (day + index * 7) % 12;
                // The unit price is the product's CUSTO. With CUSTO 20,00 and quantity 15, V_TOTAL
                // is 300. DATA and DT_FILTRO hold the same date in two text forms, and the
                // movement filter compares DT_FILTRO.
                const double unit = ParseMoney(row.at(2).toString());
                ExecSql(connection,
                        QStringLiteral("insert into ACOMPANHAMENTO (ID, REF, ITEM, TIPO, "
                                       "TIPO_ENTRADA, DATA, QTD, V_UNI, V_TOTAL, STATUS, "
                                       "DT_FILTRO) values (?, ?, ?, 'ENTRADA', 'Compras', ?, ?, "
                                       "?, ?, 1, ?)"),
                        {NextId(connection, QStringLiteral("ACOMPANHAMENTO")), row.at(0),
                         row.at(1), BrazilianDateText(date), quantity, NumberText(unit),
                         NumberText(unit * quantity), FilterDateText(date)});
            }
        }
    });
}
