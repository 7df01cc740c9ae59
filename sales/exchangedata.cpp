/*
 * Records, edits and applies exchange rows of HIST_TROCA_VENDA, each write inside RunAction. The
 * editing functions first lock the row through refuseApplied and refuse it once STATUS is above 0.
 * FinishExchange locks the sale row and recomputes the sale's value from its lines and their
 * exchange rows. It returns exchanged lines to stock, takes out the products of rows still at
 * STATUS 0 and marks them 1. It then spreads what is left to receive over the open bills whose
 * ORIGEM is the sale.
 */
#include "sales/exchangedata.h"

#include "accounts/accountsdata.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "sales/saledata.h"
#include "stock/stockdata.h"

#include <algorithm>

namespace {

// One exchange row, with the REF of the product taken read through a left join.
struct ExchangeRow
{
    int id = 0;
    int lineProductId = 0;
    int takenProductId = 0;
    int quantity = 0;
    QString total; // V_TOTAL
    int status = 0;
    std::optional<int> colourId;
    QString takenRef;
};

QList<ExchangeRow> readExchanges(Connection &connection, int saleId)
{
    QList<ExchangeRow> rows;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select H.ID, H.ID_PROD, H.ID_PROD_TROCA, H.QTD, H.V_TOTAL, "
                              "H.STATUS, H.ID_COR_TROCA, E.REF from HIST_TROCA_VENDA H left join "
                              "ESTOQUE E on E.ID = H.ID_PROD_TROCA where H.ID_VENDA = ? "
                              "order by H.ID"),
               {saleId});
    while (query.next()) {
        ExchangeRow row;
        row.id = query.value(0).toInt();
        row.lineProductId = query.value(1).toInt();
        row.takenProductId = query.value(2).toInt();
        row.quantity = query.value(3).toInt();
        row.total = query.value(4).toString();
        row.status = query.value(5).toInt();
        // A NULL or zero ID_COR_TROCA reads as 0 and leaves colourId empty, so stock is taken from
        // the product instead.
        const int colour = query.value(6).toInt();
        if (colour > 0) {
            row.colourId = colour;
        }
        // REF is empty when the join finds no product; it only goes into messages.
        row.takenRef = query.value(7).toString();
        rows << row;
    }
    return rows;
}

void refuseApplied(Connection &connection, int exchangeId)
{
    // The row stays locked for the rest of the action; a missing row reads as STATUS 0 and is not
    // refused.
    const QVariant status = SelectValue(
        connection, QStringLiteral("select STATUS from HIST_TROCA_VENDA where ID = ? with lock"),
        {exchangeId});
    if (status.toInt() > 0) {
        throw SaleRefused(QStringLiteral("Essa troca já foi finalizada e não pode ser alterada"));
    }
}

QString notEnough(const QString &ref)
{
    return QStringLiteral("A ref.: ") + ref +
           QStringLiteral(" não possui quantidade em estoque suficiente");
}

} // namespace

QString NoPendingExchangeMessage()
{
    return QStringLiteral("Não há troca pendente nessa venda");
}

int ExchangeQuantity(const QString &answer)
{
    bool ok = false;
    // Only text that is not a whole number falls back to 1: empty gives 1 and "3" gives 3, while
    // "0" and "-2" pass through unchanged.
    const int quantity = answer.trimmed().toInt(&ok);
    return ok ? quantity : 1;
}

int RecordExchange(Connection &connection, const ExchangeInput &input)
{
    int id = 0;
    RunAction(connection, [&] {
        // The taken product's price is stored as V_UNI, and V_TOTAL is the quantity times the
        // parsed price: 2 at 19.90 gives 39.80.
        const QString price =
            SelectValue(connection, QStringLiteral("select PRECO_VENDA from ESTOQUE where ID = ?"),
                        {input.takenProductId})
                .toString();
        const int quantity = ExchangeQuantity(input.quantity);
        id = NextId(connection, QStringLiteral("HIST_TROCA_VENDA"));
        ExecSql(connection,
                QStringLiteral("insert into HIST_TROCA_VENDA (ID, ID_VENDA, ID_PROD, "
                               "ID_PROD_TROCA, QTD, V_UNI, V_TOTAL, DT_TROCA, USUARIO_RESP, "
                               "STATUS) values (?,?,?,?,?,?,?,?,?,0)"),
                {id, input.saleId, input.lineProductId, input.takenProductId, quantity, price,
                 NumberText(quantity * ParseMoney(price)), input.today, input.user});
    });
    return id;
}

void SetExchangeColour(Connection &connection, int exchangeId, int colourId)
{
    RunAction(connection, [&] {
        refuseApplied(connection, exchangeId);
        ExecSql(connection,
                QStringLiteral("update HIST_TROCA_VENDA set ID_COR_TROCA = ? where ID = ?"),
                {colourId, exchangeId});
    });
}

void UpdateExchangeQuantity(Connection &connection, int exchangeId, const QString &quantity)
{
    RunAction(connection, [&] {
        refuseApplied(connection, exchangeId);
        bool ok = false;
        // Unlike ExchangeQuantity, text that is not a whole number gives 0 here, and with it a
        // V_TOTAL of 0.
        const int pieces = quantity.trimmed().toInt(&ok);
        const QString price =
            SelectValue(connection,
                        QStringLiteral("select V_UNI from HIST_TROCA_VENDA where ID = ?"),
                        {exchangeId})
                .toString();
        ExecSql(connection,
                QStringLiteral("update HIST_TROCA_VENDA set QTD = ?, V_TOTAL = ? where ID = ?"),
                {ok ? pieces : 0, NumberText((ok ? pieces : 0) * ParseMoney(price)), exchangeId});
    });
}

void DeleteExchange(Connection &connection, int exchangeId)
{
    RunAction(connection, [&] {
        refuseApplied(connection, exchangeId);
        ExecSql(connection, QStringLiteral("delete from HIST_TROCA_VENDA where ID = ?"),
                {exchangeId});
    });
}

ExchangeResult FinishExchange(Connection &connection, int saleId)
{
    ExchangeResult result;
    constexpr int Attempts = 25;
    RunAction(
        connection,
        [&] {
            // Each run of the action body starts from an empty result, so nothing counted in an
            // earlier run is kept.
            result = ExchangeResult();
            // The sale's row lock makes a second workstation wait and then
            // find the rows applied.
            SqlQuery sale(connection);
            sale.exec(QStringLiteral("select STATUS, ENTRADA from PONTOVENDA where ID = ? "
                                     "with lock"),
                      {saleId});
            if (!sale.next()) {
                throw SaleRefused(QStringLiteral("Venda nº %1 não encontrada").arg(saleId));
            }
            // A STATUS of 0 or less means the sale was never finished.
            if (sale.value(0).toInt() <= 0) {
                throw SaleRefused(QStringLiteral("Essa venda ainda não foi finalizada!"));
            }
            // ENTRADA is read while the sale row is current; it is taken off the new value when
            // the bills are spread.
            const double downPayment = ParseMoney(sale.value(1).toString());
            sale.finish();

            const QList<SaleLine> lines = ReadSaleLines(connection, saleId);
            const QList<ExchangeRow> exchanges = readExchanges(connection, saleId);
            // Rows belong to a line by product ID alone; a line without a product ID has none and
            // counts at its own total.
            const auto ofLine = [&](const SaleLine &line) {
                QList<ExchangeRow> rows;
                for (const ExchangeRow &row : exchanges) {
                    if (line.productId && row.lineProductId == *line.productId) {
                        rows << row;
                    }
                }
                return rows;
            };
            const bool pending =
                std::any_of(exchanges.begin(), exchanges.end(),
                            [](const ExchangeRow &row) { return row.status == 0; });
            if (!pending) {
                throw SaleRefused(NoPendingExchangeMessage());
            }

            // Untouched lines count at their totals, and exchanged lines at the V_TOTAL of all
            // their rows, applied or not. Lines of 50 and 30, the second with rows of 20 and 15,
            // give 50 + 20 + 15 = 85.
            double value = 0;
            for (const SaleLine &line : lines) {
                const QList<ExchangeRow> rows = ofLine(line);
                if (rows.isEmpty()) {
                    value += ParseMoney(line.total);
                    continue;
                }
                for (const ExchangeRow &row : rows) {
                    value += ParseMoney(row.total);
                }
                // A line goes back once: at the finishing that first applies its rows.
                const bool returned =
                    std::any_of(rows.begin(), rows.end(),
                                [](const ExchangeRow &row) { return row.status > 0; });
                if (!returned) {
                    // The whole line quantity goes back without a stock guard, to the colour when
                    // the line has one; a quantity that is not whole returns 0.
                    const StockChange back{WholeQuantity(line.quantity).value_or(0), 0, 0};
                    if (line.colourId) {
                        ChangeColourStock(connection, *line.colourId, back, StockGuard::None);
                    } else if (line.productId) {
                        ChangeProductStock(connection, *line.productId, back, StockGuard::None);
                    }
                    ++result.linesReturned;
                }
                for (const ExchangeRow &row : rows) {
                    if (row.status > 0) {
                        continue;
                    }
                    // The taken product leaves with the default guard. HasColours asks for a
                    // colour, and any result other than Done refuses the whole exchange as short
                    // of stock.
                    const StockChange out{-row.quantity, 0, 0};
                    const StockResult taken =
                        row.colourId ? ChangeColourStock(connection, *row.colourId, out)
                                     : ChangeProductStock(connection, row.takenProductId, out);
                    if (taken == StockResult::HasColours) {
                        throw SaleRefused(QStringLiteral("Selecione uma COR da ref.: ") +
                                          row.takenRef);
                    }
                    if (taken != StockResult::Done) {
                        throw SaleRefused(notEnough(row.takenRef), row.takenRef, true);
                    }
                    // The STATUS = 0 condition never changes a row already applied.
                    ExecSql(connection,
                            QStringLiteral("update HIST_TROCA_VENDA set STATUS = 1 "
                                           "where ID = ? and STATUS = 0"),
                            {row.id});
                    ++result.applied;
                }
            }
            result.newValue = value;

            // Settled bills keep what was paid; the rest is spread over the open ones.
            SqlQuery bills(connection);
            bills.exec(QStringLiteral("select ID, VALOR, STATUS from CONTASARECEBER "
                                      "where ORIGEM = ? order by ID"),
                       {SaleOrigin(saleId)});
            // Bills with STATUS 1 count as settled and keep their amount; all others are open, in
            // ID order.
            double settled = 0;
            QList<int> open;
            while (bills.next()) {
                if (bills.value(2).toInt() == 1) {
                    settled += ParseMoney(bills.value(1).toString());
                } else {
                    open << bills.value(0).toInt();
                }
            }
            bills.finish();
            // With no open bill no amount changes and updatedBills stays empty.
            if (!open.isEmpty()) {
                // What is left to receive is the new value less ENTRADA and the settled sum. For
                // example, 85 less 10 down and 25 settled spreads 50 over the open bills, the i-th
                // amount going to the i-th open ID.
                const QList<double> amounts =
                    SplitIntoInstalments(value - downPayment - settled, int(open.size()));
                for (int i = 0; i < open.size(); ++i) {
                    ExecSql(connection,
                            QStringLiteral("update CONTASARECEBER set VALOR = ? where ID = ?"),
                            {FormatMoney(amounts.at(i)), open.at(i)});
                }
                result.updatedBills = open;
            }
        },
        Attempts);
    return result;
}
