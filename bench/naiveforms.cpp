/*
 * Runs the store's stock and sale workflows with one plain query per row or per step. Next IDs
 * come from sorting a table by ID descending and reading the first row, and each insert asks
 * again. Product costs are recomputed by summing each product's attached items separately and
 * rewriting only costs that differ. A sale is finished by writing its total, checking and lowering
 * stock colour by colour, and adding the cash, commission and log rows. PrepareOpenSale builds the
 * open sale and stock that such a finishing step needs.
 */
#include "bench/naiveforms.h"

#include "data/money.h"
#include "data/sharedops.h"

#include <QDate>

namespace {

// One LISTAVENDA row as read, with the quantity and amounts kept as their stored text.
struct SaleLine
{
    QVariant id;
    QString ref;
    QString item;
    QString quantity;
    QVariant colourId;
    QString colour;
    QString unit;
    QString total;
};

// Returns every line of the sale in the order the query yields them; a sale without lines gives an
// empty list.
QList<SaleLine> ReadSaleLines(Connection &connection, int saleId)
{
    QList<SaleLine> lines;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select * from LISTAVENDA where ID_COMPRA = ?"), {saleId});
    while (query.next()) {
        lines.append({query.value("ID"), query.value("REF").toString(),
                      query.value("ITEM").toString(), query.value("QUANT").toString(),
                      query.value("ID_COR"), query.value("COR").toString(),
                      query.value("VALOR_UNI").toString(), query.value("VALOR_TOTAL").toString()});
    }
    return lines;
}

} // namespace

// The table name is spliced into the SQL text, so it is checked as an identifier first and
// rejected with DbError otherwise.
int NaiveNextId(Connection &connection, const QString &table, bool withoutDescendingIndex)
{
    if (!IsSqlIdentifier(table)) {
        throw DbError(QStringLiteral("Nome inválido: %1").arg(table));
    }
    // When the flag is set, a PLAN clause forces a sort over a natural scan instead of using a
    // descending index on ID.
    const QString plan =
        withoutDescendingIndex ? QStringLiteral(" PLAN SORT (%1 NATURAL)").arg(table) : QString();
    SqlQuery query(connection);
    query.exec(QStringLiteral("SELECT * FROM %1 where id>0%2 order by id DESC").arg(table, plan));
    // Only the first row is read, giving the highest positive ID plus one. An empty table, or one
    // with no positive IDs, gives 1.
    return query.next() ? query.value(0).toInt() + 1 : 1;
}

// Returns how many products had their CUSTO rewritten.
int NaiveRecomputeProductCosts(Connection &connection)
{
    QList<QPair<QVariant, QString>> products;
    {
        // Every product is read in full and this query closed before the per-product queries and
        // updates start.
        SqlQuery all(connection);
        all.exec(QStringLiteral("select * from ESTOQUE where ID>0"));
        while (all.next()) {
            products.append({all.value("ID"), all.value("CUSTO").toString()});
        }
    }
    int changed = 0;
    for (const auto &[id, cost] : std::as_const(products)) {
        double sum = 0;
        SqlQuery items(connection);
        items.exec(QStringLiteral("select CUSTOS_ALL.VALOR from CUSTOS inner join CUSTOS_ALL "
                                  "ON CUSTOS.ID_CUSTO = CUSTOS_ALL.ID where ID_PROD=?"),
                   {id});
        while (items.next()) {
            sum += ParseMoney(items.value(0).toString());
        }
        const QString wanted = NumberText(sum);
        // Both sides are compared as number text, so a stored cost is rewritten only when its
        // amount differs from the sum of its items. Only those rewrites are counted.
        if (MoneyTextToNumberText(cost) != wanted) {
            ExecSql(connection, QStringLiteral("update ESTOQUE set CUSTO=? where ID=?"),
                    {wanted, id});
            ++changed;
        }
    }
    return changed;
}

// Steps run in order and any of them can throw DbError: an unknown sale, a line short of stock, or
// a failing statement.
void NaiveFinishSale(Connection &connection, int saleId)
{
    const QDate today = QDate::currentDate();
    // "Gravar": the sale and its lines as the window holds them.
    QString discount;
    QVariant sellerId;
    QString sellerName;
    {
        SqlQuery sale(connection);
        sale.exec(QStringLiteral("select * from PONTOVENDA where ID = ?"), {saleId});
        // An unknown sale throws before anything is written.
        if (!sale.next()) {
            throw DbError(QStringLiteral("Venda %1 inexistente").arg(saleId));
        }
        discount = sale.value("DESCONTO").toString();
        sellerId = sale.value("ID_VEND");
        sellerName = sale.value("VENDEDOR").toString();
    }
    const QList<SaleLine> lines = ReadSaleLines(connection, saleId);
    double sum = 0;
    for (const SaleLine &line : lines) {
        sum += ParseMoney(line.total);
    }
    // DESCONTO is a percent. Lines summing 200 with a discount of 10 give 180, written as
    // "180,00".
    const double total = sum - sum / 100 * ParseMoney(discount);
    const QString totalText = QString::number(total, 'f', 2).replace('.', ',');
    ExecSql(connection,
            QStringLiteral("update PONTOVENDA set DT_FILTRO=?, TOTAL=?, VENDEDOR=? where ID=?"),
            {FilterDateText(today), totalText, sellerName, saleId});

    // Stock check, line by line.
    for (const SaleLine &line : lines) {
        // A missing colour row counts as no stock. Any line short of stock throws with its
        // reference.
        const std::optional<QString> stock =
            LookupValue(connection, "COR", "ID", line.colourId, "QTD");
        if (!stock || stock->toInt() < line.quantity.toInt()) {
            throw DbError(QStringLiteral("A ref.: %1 não possui quantidade em estoque "
                                         "suficiente")
                              .arg(line.ref));
        }
    }

    // The cash row of a sale paid in cash.
    ExecSql(connection,
            QStringLiteral("insert into CAIXA (ID, ID_OP, ORIGEM, HISTORICO, VALOR, CAIXA, TIPO, "
                           "DATA) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {NaiveNextId(connection, "CAIXA", false), saleId, "VENDAS",
             QStringLiteral("Venda de Produtos nº %1").arg(saleId), NumberText(total), "Loja",
             "CREDITO", today});

    // The seller's commission as a bill to pay.
    double commission = 0;
    {
        // COMISSAO is a percent of the discounted total, so 5 of 180 gives a bill of 9, due 15
        // days later. A missing seller or a zero commission writes no bill.
        SqlQuery seller(connection);
        seller.exec(QStringLiteral("select * from VENDEDOR where id=?"), {sellerId});
        if (seller.next()) {
            commission = ParseMoney(seller.value("COMISSAO").toString()) * total / 100;
        }
    }
    if (commission > 0) {
        ExecSql(connection,
                QStringLiteral("insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, "
                               "ORIGEM, DT_ENTRADA, VALOR, QTD_PARCELA, PARCELA_N, VENC, CAIXA, "
                               "STATUS) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {NaiveNextId(connection, "CONTASAPAGAR", false), sellerId, "COMICAO", "VENDA",
                 sellerName, QStringLiteral("Comição de venda nº %1").arg(saleId), today,
                 FormatMoney(commission), 1, "1", today.addDays(15), "Loja", 0});
    }

    // Stock out: read each colour's quantity, write it back lowered.
    for (const SaleLine &line : lines) {
        // Each quantity is read again at this point and the difference written back, so two lines
        // of the same colour lower it twice.
        const int stock =
            LookupValue(connection, "COR", "ID", line.colourId, "QTD").value_or(QString()).toInt();
        UpdateById(connection, "COR", {{"QTD", NumberText(stock - line.quantity.toInt())}},
                   line.colourId);
    }

    // STATUS 1 marks the sale as finished, and the commission is recorded on it even when zero.
    ExecSql(connection,
            QStringLiteral("update PONTOVENDA set STATUS=?, COMISSAO1=?, TIPO=? where ID=?"),
            {1, NumberText(commission), "Venda", saleId});

    // One log line per sale line.
    for (const SaleLine &line : lines) {
        // NaiveNextId runs again for each insert, so it sees the line inserted just before.
        ExecSql(connection,
                QStringLiteral("insert into ACOMPANHAMENTO (ID, REF, QTD, ITEM, V_UNI, COR, "
                               "ID_COR, V_TOTAL, TIPO, STATUS) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {NaiveNextId(connection, "ACOMPANHAMENTO", false), line.ref, line.quantity.toInt(),
                 line.item, line.unit, line.colour, line.colourId, line.total, "VENDA", 0});
    }
}

// Reopens the whole set unfiltered with fetch on demand off and counts its rows, then applies the
// filter. The returned count is taken before filtering, so it covers every row.
int NaiveOpenFiltered(ClientDataSet &dataset, const QString &filter)
{
    dataset.close();
    dataset.setFiltered(false);
    dataset.setFetchOnDemand(false);
    dataset.open();
    const int rows = dataset.recordCount();
    dataset.setFilterText(filter);
    dataset.setFiltered(true);
    return rows;
}

// Creates an open sale with one line per product and returns its ID.
int PrepareOpenSale(Connection &connection, int lines)
{
    int saleId = 0;
    RunAction(connection, [&] {
        struct Pick
        {
            QVariant product;
            QString ref;
            QString item;
            QString price;
            QVariant colour;
            QString colourText;
        };
        QList<Pick> picks;
        {
            SqlQuery query(connection);
            // first (?) limits the result to the asked number of products. The subquery keeps only
            // each product's lowest colour ID, so each product appears once and products without
            // colours are left out.
            query.exec(
                QStringLiteral(
                    "select first (?) e.ID, e.REF, e.ITEM, e.PRECO_VENDA, c.ID, c.COR, c.TAM "
                    "from ESTOQUE e join COR c on c.ID_PROD = e.ID "
                    "where c.ID = (select min(c2.ID) from COR c2 where c2.ID_PROD = e.ID) "
                    "order by e.ID"),
                {lines});
            while (query.next()) {
                picks.append(
                    {query.value(0), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4),
                     (query.value(5).toString() + ' ' + query.value(6).toString()).left(20)});
            }
        }
        // If fewer such products exist than lines asked, this throws before any ID is taken.
        if (picks.size() < lines) {
            throw DbError(QStringLiteral("Produtos com cores insuficientes para a venda"));
        }
        saleId = NextId(connection, "PONTOVENDA");
        const QDate today = QDate::currentDate();
        double sum = 0;
        for (const Pick &pick : std::as_const(picks)) {
            // Each line sells two pieces, so a price of 30 gives a line total of 60.
            const int quantity = 2;
            const double total = quantity * ParseMoney(pick.price);
            sum += total;
            ExecSql(connection,
                    QStringLiteral("insert into LISTAVENDA (ID, REF, ID_COMPRA, QUANT, ITEM, "
                                   "ID_COR, COR, VALOR_UNI, VALOR_TOTAL, ID_PROD) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {NextId(connection, "LISTAVENDA"), pick.ref.left(20), saleId,
                     QString::number(quantity), pick.item, pick.colour, pick.colourText,
                     pick.price, NumberText(total), pick.product});
            // Enough stock that every run of the benchmark can sell it.
            ExecSql(connection, QStringLiteral("update COR set QTD = QTD + 1000 where ID = ?"),
                    {pick.colour});
        }
        // STATUS 0 leaves the sale open. V_PAGO is the sum plus 10, and the seller name comes from
        // VENDEDOR 1.
        ExecSql(connection,
                QStringLiteral("insert into PONTOVENDA (ID, TIPO, DT_SAIDA, ID_CLIENTE, "
                               "DESCONTO, VENDEDOR, ID_VEND, FORMA_PGTO, TOTAL, STATUS, "
                               "ENTRADA, V_PAGO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {saleId, "Venda", BrazilianDateText(today), 0, "0",
                 SelectValue(connection, QStringLiteral("select NOME from VENDEDOR where ID = 1")),
                 1, "1- DINHEIRO", FormatMoney(sum), 0, "0", NumberText(sum + 10)});
    });
    return saleId;
}
