/*
 * Data side of the quick sale: PONTOVENDA rows for sales and LISTAVENDA rows for their lines, with
 * ESTOQUE, COR and VENDEDOR read for products, colour stock and sellers. Writes that touch several
 * rows are wrapped in RunAction, and lines are always returned sorted by ID, which is the order
 * they were entered. The sale total follows one rule throughout: SavedSaleResult makes it the
 * lines' VALOR_TOTALs less the percent discount, and SaveSale writes it. PreviewFinishSale gathers
 * in one read what finishing needs: the seller, what saving would write, and the first line whose
 * quantity, colour or stock is wrong.
 */
#include "sales/saledata.h"

#include "data/money.h"
#include "data/sharedops.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QVariant nullableInt(const std::optional<int> &value)
{
    // A missing value becomes a null of integer type, so the parameter is bound as a typed null.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

std::optional<int> positiveInt(const QVariant &value)
{
    // A null, unreadable, zero or negative value all become nullopt, so a zero key reads the same
    // as no key.
    if (value.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok && number > 0 ? std::optional<int>(number) : std::nullopt;
}

std::optional<SaleProduct> findProduct(Connection &connection, const QString &column,
                                       const QString &value)
{
    // `column` is pasted into the SQL text and is only ever REF or COD_BARRAS from the two callers
    // below; the value itself is bound. Among several matches the lowest positive ID wins, and
    // rows with ID 0 or below are never found.
    SqlQuery query(connection);
    query.exec(QStringLiteral("select first 1 ID, REF, ITEM, PRECO_VENDA from ESTOQUE "
                              "where %1 = ? and ID > 0 order by ID")
                   .arg(column),
               {value});
    if (!query.next()) {
        return std::nullopt;
    }
    SaleProduct product{query.value(0).toInt(), query.value(1).toString(),
                        query.value(2).toString(), query.value(3).toString(), false};
    query.finish();
    // hasColours is true when at least one COR row points at the product. The first query is
    // finished before this second select runs on the same connection.
    product.hasColours =
        SelectValue(connection, QStringLiteral("select first 1 1 from COR where ID_PROD = ?"),
                    {product.id})
            .isValid();
    return product;
}

void writeSaleTotal(Connection &connection, int saleId, const QString &total)
{
    ExecSql(connection, QStringLiteral("update PONTOVENDA set TOTAL = ? where ID = ?"),
            {total, saleId});
}

} // namespace

QStringList QuickPaymentForms()
{
    return {CashPaymentForm, ChequePaymentForm, CardPaymentForm};
}

QString SaleOrigin(int saleId)
{
    return QStringLiteral("Venda de Produtos nº %1").arg(saleId);
}

QString CommissionOrigin(int saleId)
{
    return QStringLiteral("Comição de venda nº %1").arg(saleId);
}

int NewSale(Connection &connection, const QDate &today)
{
    // Creates the sale row and returns its new ID. The row gets the next PONTOVENDA ID, type
    // "Venda", today as day/month/year text, STATUS 0 (not finished) and cash as the payment form.
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("PONTOVENDA"));
        ExecSql(connection,
                QStringLiteral("insert into PONTOVENDA (ID, TIPO, DT_SAIDA, STATUS, FORMA_PGTO) "
                               "values (?, ?, ?, ?, ?)"),
                {id, QStringLiteral("Venda"), BrazilianDateText(today), 0, CashPaymentForm});
    });
    return id;
}

std::optional<SaleProduct> FindSaleProduct(Connection &connection, const QString &ref)
{
    return findProduct(connection, QStringLiteral("REF"), ref);
}

std::optional<SaleProduct> FindSaleProductByBarcode(Connection &connection, const QString &code)
{
    return findProduct(connection, QStringLiteral("COD_BARRAS"), code);
}

int AddSaleLine(Connection &connection, int saleId, const SaleLineInput &line)
{
    // Inserts the line, then refreshes every line's total and the sale's TOTAL within the same
    // RunAction. Text fields are cut to 20 characters, and the item to 70. The VALOR_TOTAL
    // inserted is quantity times unit price, for example "3" × "9,90" gives 29.7. The TOTAL
    // written afterwards is the plain sum of the lines, without the discount.
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("LISTAVENDA"));
        const double total = ParseMoney(line.quantity) * ParseMoney(line.unitPrice);
        const QVariant product =
            line.productId > 0 ? QVariant(line.productId) : QVariant(QMetaType(QMetaType::Int));
        ExecSql(connection,
                QStringLiteral("insert into LISTAVENDA (ID, REF, ID_COMPRA, QUANT, ITEM, ID_COR, "
                               "COR, VALOR_UNI, VALOR_TOTAL, ID_PROD) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, line.ref.left(20), saleId, line.quantity.left(20), line.item.left(70),
                 nullableInt(line.colourId), line.colour.left(20), line.unitPrice.left(20),
                 NumberText(total), product});
        const double sum = RecomputeSaleLineTotals(connection, saleId);
        writeSaleTotal(connection, saleId, FormatMoney(sum));
    });
    return id;
}

SaleLine SaleLineAt(const SqlQuery &query, int first)
{
    // Reads nine columns starting at `first`, in the order ID, REF, ITEM, QUANT, VALOR_UNI,
    // VALOR_TOTAL, ID_COR, COR, ID_PROD, so any select passed in must list them in that order. A
    // null or zero colour key or product key becomes nullopt.
    SaleLine line;
    line.id = query.value(first).toInt();
    line.ref = query.value(first + 1).toString();
    line.item = query.value(first + 2).toString();
    line.quantity = query.value(first + 3).toString();
    line.unitPrice = query.value(first + 4).toString();
    line.total = query.value(first + 5).toString();
    line.colourId = positiveInt(query.value(first + 6));
    line.colour = query.value(first + 7).toString();
    line.productId = positiveInt(query.value(first + 8));
    return line;
}

QList<SaleLine> ReadSaleLines(Connection &connection, int saleId)
{
    QList<SaleLine> lines;
    SqlQuery query(connection);
    // Sorted here: an "order by ID" walks the whole table along its key
    // instead of taking the sale's few lines from the ID_COMPRA index.
    query.exec(QStringLiteral("select ID, REF, ITEM, QUANT, VALOR_UNI, VALOR_TOTAL, ID_COR, COR, "
                              "ID_PROD from LISTAVENDA where ID_COMPRA = ?"),
               {saleId});
    while (query.next()) {
        lines << SaleLineAt(query, 0);
    }
    std::sort(lines.begin(), lines.end(),
              [](const SaleLine &a, const SaleLine &b) { return a.id < b.id; });
    return lines;
}

double RecomputeSaleLineTotals(Connection &connection, int saleId)
{
    // RecomputeLineTotals receives the select of the sale's lines and the names of the quantity,
    // price and total columns and of the table. The stored VALOR_TOTALs are then read back and
    // summed as money. sum is reset inside the action so each run of its body starts from zero.
    double sum = 0;
    RunAction(connection, [&] {
        RecomputeLineTotals(connection,
                            QStringLiteral("select ID, QUANT, VALOR_UNI from LISTAVENDA "
                                           "where ID_COMPRA = ?"),
                            {saleId}, QStringLiteral("QUANT"), QStringLiteral("VALOR_UNI"),
                            QStringLiteral("VALOR_TOTAL"), QStringLiteral("LISTAVENDA"));
        sum = 0;
        SqlQuery totals(connection);
        totals.exec(QStringLiteral("select VALOR_TOTAL from LISTAVENDA where ID_COMPRA = ?"),
                    {saleId});
        while (totals.next()) {
            sum += ParseMoney(totals.value(0).toString());
        }
    });
    return sum;
}

int DeleteSaleLinesOfRef(Connection &connection, int saleId, const QString &ref)
{
    // Deletes every line of that ref in the sale, not just one, and returns how many rows went; 0
    // when none matched.
    int deleted = 0;
    RunAction(connection, [&] {
        SqlQuery query(connection);
        query.exec(QStringLiteral("delete from LISTAVENDA where REF = ? and ID_COMPRA = ?"),
                   {ref, saleId});
        deleted = query.numRowsAffected();
    });
    return deleted;
}

QString DiscountedTotalText(double sum, const QString &discount)
{
    // The sum less its percent discount, to two decimals with a comma: sum 100 with "10" gives 90,
    // written "90,00". A result that rounds to minus zero is written as "0,00".
    const double total = sum - sum / 100 * ParseMoney(discount);
    QString text = QString::number(total, 'f', 2);
    if (text == QLatin1String("-0.00")) {
        text = QStringLiteral("0.00");
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

SaveSaleResult SaveSale(Connection &connection, int saleId, const SaveSaleInput &input)
{
    // An unreadable or out-of-range discount is refused before anything is written, with the
    // message the screen shows.
    if (!SaleDiscount(input.discount)) {
        throw SaleRefused(InvalidDiscountMessage());
    }
    SaveSaleResult result;
    RunAction(connection, [&] {
        // Inside the action, the totals come from the stored lines and SavedSaleResult decides
        // TOTAL. The update always writes TOTAL, DESCONTO and VENDEDOR. DT_FILTRO and ID_VEND keep
        // their stored values when the input has no readable date or no seller key, because the
        // coalesce receives a typed null.
        result = SaveSaleResult();
        QStringList totals;
        for (const SaleLine &line : ReadSaleLines(connection, saleId)) {
            totals << line.total;
        }
        result = SavedSaleResult(totals, input);
        ExecSql(connection,
                QStringLiteral("update PONTOVENDA set TOTAL = ?, DESCONTO = ?, VENDEDOR = ?, "
                               "DT_FILTRO = coalesce(cast(? as varchar(30)), DT_FILTRO), "
                               "ID_VEND = coalesce(cast(? as integer), ID_VEND) where ID = ?"),
                QVariantList{result.total} << SavedSaleValues(input) << saleId);
    });
    return result;
}

SaveSaleResult SavedSaleResult(const QStringList &lineTotals, const SaveSaleInput &input)
{
    // Works out what SaveSale would write without touching the database, so PreviewFinishSale can
    // apply it to lines it read itself. There are three cases: no lines gives "0,00"; an empty
    // last total gives the plain sum; otherwise the discount applies. For example, totals "50,00"
    // and "50,00" with discount "10" give "90,00". Callers pass totals sorted by ID, so the last
    // one belongs to the line entered most recently.
    SaveSaleResult result;
    double sum = 0;
    for (const QString &total : lineTotals) {
        sum += ParseMoney(total.trimmed());
    }
    if (lineTotals.isEmpty()) {
        result.total = QStringLiteral("0,00");
    } else if (lineTotals.constLast().trimmed().isEmpty()) {
        // A line still being priced: the plain sum, no discount yet.
        result.total = NumberText(sum);
    } else {
        result.total = DiscountedTotalText(sum, input.discount);
    }
    // These two flags only report what the boxes hold; SaveSale writes regardless of them.
    result.dateReadable = ParseBrazilianDate(input.dateText.trimmed()).isValid();
    result.sellerChosen = !input.seller.trimmed().isEmpty() || input.sellerId.has_value();
    return result;
}

QVariantList SavedSaleValues(const SaveSaleInput &input)
{
    const QDate date = ParseBrazilianDate(input.dateText.trimmed());
    // The values bound after TOTAL in SaveSale, in placeholder order DESCONTO, VENDEDOR,
    // DT_FILTRO, ID_VEND. The discount is cut to 15 characters and the seller to 50. An unreadable
    // date becomes a typed null string, so the coalesce keeps the stored DT_FILTRO.
    return {input.discount.left(15), input.seller.left(50),
            date.isValid() ? QVariant(FilterDateText(date))
                           : QVariant(QMetaType(QMetaType::QString)),
            nullableInt(input.sellerId)};
}

std::optional<QString> ChangeText(const QString &paid, const QString &total)
{
    // Returns nullopt when nothing was typed as paid. Otherwise it returns paid minus total,
    // negative when the payment falls short: "100" against "87,50" gives 12.5 passed through
    // NumberText.
    if (paid.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return NumberText(ParseMoney(paid) - ParseMoney(total));
}

std::optional<QString> RecordChange(Connection &connection, int saleId)
{
    // Reads the stored V_PAGO and TOTAL and writes the change into TROCO. When no sale row exists
    // or V_PAGO is empty, TROCO is left untouched and nullopt is returned.
    std::optional<QString> change;
    RunAction(connection, [&] {
        SqlQuery sale(connection);
        sale.exec(QStringLiteral("select V_PAGO, TOTAL from PONTOVENDA where ID = ?"), {saleId});
        if (!sale.next()) {
            return;
        }
        change = ChangeText(sale.value(0).toString(), sale.value(1).toString());
        sale.finish();
        if (change) {
            ExecSql(connection, QStringLiteral("update PONTOVENDA set TROCO = ? where ID = ?"),
                    {*change, saleId});
        }
    });
    return change;
}

// Example: a total of "10,00" is covered by "9,996" (9.996 + 0.005 is at least 10) but not by
// "9,99" (9.995).
bool PaidCoversTotal(const QString &paid, const QString &total)
{
    // Amounts are in cents; a rounding remainder is no shortfall.
    return ParseMoney(paid) + 0.005 >= ParseMoney(total);
}

std::optional<int> WholeQuantity(const QString &text)
{
    // Accepts any whole number, zero and negatives included; "2,5" or an empty text gives nullopt.
    bool ok = false;
    const int quantity = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(quantity) : std::nullopt;
}

std::optional<int> SaleQuantity(const QString &text)
{
    // Keeps only positive whole numbers, so "0" and "-1" give nullopt.
    const std::optional<int> quantity = WholeQuantity(text);
    return quantity && *quantity > 0 ? quantity : std::nullopt;
}

std::optional<double> SaleDiscount(const QString &text)
{
    // One trailing % is allowed and an empty text means 0. The Brazilian form ("7,5") is tried
    // first, then the C form ("7.5"). The result must be finite and within 0..100: "12,5 %" gives
    // 12.5, while "101" gives nullopt.
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%'))) {
        number.chop(1);
        number = number.trimmed();
    }
    if (number.isEmpty()) {
        return 0.0;
    }
    bool ok = false;
    double discount = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(number, &ok);
    if (!ok) {
        discount = QLocale::c().toDouble(number, &ok);
    }
    if (!ok || !std::isfinite(discount) || discount < 0 || discount > 100) {
        return std::nullopt;
    }
    return discount;
}

QString InvalidQuantityMessage()
{
    return QStringLiteral("Quantidade inválida: informe um número inteiro maior que zero");
}

QString InvalidLineQuantityMessage(const QString &ref)
{
    return QStringLiteral("A ref.: ") + ref +
           QStringLiteral(" está sem quantidade válida: informe um número inteiro maior que zero");
}

QString InvalidDiscountMessage()
{
    return QStringLiteral("Desconto inválido: informe um percentual de 0 a 100");
}

namespace {

// A sale line as read for the stock check, paired with its colour row's stock.
struct CheckedLine
{
    SaleLine line;
    std::optional<int> colourStock; // the colour row's QTD, when it exists
};

// The lines with their colours' stock in one read, in the order they were
// entered, and the seller of that key when there is one: through a server
// each read is a round trip.
QList<CheckedLine> readCheckedLines(Connection &connection, int saleId,
                                    const std::optional<int> &sellerKey = std::nullopt,
                                    std::optional<SaleSeller> *seller = nullptr)
{
    // The block always yields a first row. Only the select depends on SELLER; the suspend after it
    // does not. That row's S_ fields are null when the key is null or names no seller.
    QList<CheckedLine> checked;
    SqlQuery query(connection);
    // First row the seller (empty without one), then a row per line.
    query.exec(
        QStringLiteral(
            "execute block (SALE integer = ?, SELLER integer = ?) returns ("
            "S_ID type of column VENDEDOR.ID, S_NOME type of column VENDEDOR.NOME, "
            "S_COMISSAO type of column VENDEDOR.COMISSAO, L_ID type of column LISTAVENDA.ID, "
            "L_REF type of column LISTAVENDA.REF, L_QUANT type of column LISTAVENDA.QUANT, "
            "L_ID_COR type of column LISTAVENDA.ID_COR, C_ID type of column COR.ID, "
            "C_QTD type of column COR.QTD, L_TOTAL type of column LISTAVENDA.VALOR_TOTAL) as "
            "begin "
            "if (SELLER is not null) then "
            "select ID, NOME, COMISSAO from VENDEDOR where ID = :SELLER "
            "into :S_ID, :S_NOME, :S_COMISSAO; "
            "suspend; "
            "S_ID = null; S_NOME = null; S_COMISSAO = null; "
            "for select l.ID, l.REF, l.QUANT, l.ID_COR, c.ID, c.QTD, l.VALOR_TOTAL "
            "from LISTAVENDA l left join COR c on c.ID = l.ID_COR where l.ID_COMPRA = :SALE "
            "into :L_ID, :L_REF, :L_QUANT, :L_ID_COR, :C_ID, :C_QTD, :L_TOTAL do suspend; "
            "end"),
        {saleId, sellerKey ? QVariant(*sellerKey) : QVariant(QMetaType(QMetaType::Int))});
    // The seller row is consumed here even when no seller is wanted, so the loop below sees only
    // line rows.
    if (query.next() && seller && !query.value(0).isNull()) {
        *seller = SaleSeller{query.value(0).toInt(), query.value(1).toString(),
                             query.value(2).toString()};
    }
    while (query.next()) {
        CheckedLine entry;
        entry.line.id = query.value(3).toInt();
        entry.line.ref = query.value(4).toString();
        entry.line.quantity = query.value(5).toString();
        entry.line.colourId = positiveInt(query.value(6));
        // A null C_ID means the left join found no COR row for the line's colour key. colourStock
        // then stays empty, and firstShortage reports that as ColourUnreadable.
        if (!query.value(7).isNull()) {
            entry.colourStock = query.value(8).toInt();
        }
        entry.line.total = query.value(9).toString();
        checked << entry;
    }
    // Sorted by ID so that the first problem reported is that of the earliest line entered.
    std::sort(checked.begin(), checked.end(),
              [](const CheckedLine &a, const CheckedLine &b) { return a.line.id < b.line.id; });
    return checked;
}

std::optional<StockShortage> firstShortage(Connection &connection,
                                           const QList<CheckedLine> &checked)
{
    // Returns only the first problem, so one message at a time. Each line's quantity must be a
    // positive whole number. A coloured line needs its colour row and enough QTD there. A line
    // without a colour must not belong to a product that has colours, and it needs enough
    // ESTOQUE.QTD. For example, quantity "3" against a colour QTD of 2 gives NotEnough.
    for (const CheckedLine &entry : std::as_const(checked)) {
        const SaleLine &line = entry.line;
        const std::optional<int> quantity = SaleQuantity(line.quantity);
        // Every kind starts as NotEnough and carries whether the line has a colour, which the
        // screen uses to decide whether to offer the stock window.
        StockShortage shortage{StockShortage::Kind::NotEnough, line.id, line.ref,
                               line.colourId.has_value()};
        if (!quantity) {
            shortage.kind = StockShortage::Kind::QuantityInvalid;
            return shortage;
        }
        if (line.colourId) {
            if (!entry.colourStock) {
                shortage.kind = StockShortage::Kind::ColourUnreadable;
                return shortage;
            }
            if (*quantity > *entry.colourStock) {
                return shortage;
            }
            continue;
        }
        // Each line without a colour costs two more reads here: the product by REF and then its
        // QTD.
        const std::optional<SaleProduct> product = FindSaleProduct(connection, line.ref);
        if (product && product->hasColours) {
            shortage.kind = StockShortage::Kind::ColourMissing;
            return shortage;
        }
        const QString stock = LookupProductColumn(connection, QStringLiteral("ESTOQUE"), line.ref,
                                                  QStringLiteral("QTD"));
        // A ref with no product counts as short. Stock text that toInt cannot read counts as 0, so
        // any positive quantity is then short.
        if (!product || stock.toInt() < *quantity) {
            return shortage;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<StockShortage> CheckSaleStock(Connection &connection, int saleId)
{
    // Checks stock with no seller wanted; the seller row is still read and skipped.
    return firstShortage(connection, readCheckedLines(connection, saleId));
}

SaleFinishPreview PreviewFinishSale(Connection &connection, int saleId, const SaveSaleInput &input,
                                    const QVariant &sellerKey)
{
    // A single read gives the seller, the lines and their colour stock. The saved result is
    // computed from those lines' totals, and a sellerKey that is not a positive number asks for no
    // seller.
    SaleFinishPreview preview;
    const QList<CheckedLine> checked =
        readCheckedLines(connection, saleId, positiveInt(sellerKey), &preview.seller);
    QStringList totals;
    for (const CheckedLine &entry : checked) {
        totals << entry.line.total;
    }
    preview.saved = SavedSaleResult(totals, input);
    preview.shortage = firstShortage(connection, checked);
    return preview;
}

// The stockShort flag tells the screen to run the stock check again rather than only show the
// message.
SaleRefused::SaleRefused(const QString &message, const QString &ref, bool stockShort)
    : DbError(message), m_ref(ref), m_stockShort(stockShort)
{
}

std::optional<SaleSeller> FindSaleSeller(Connection &connection, const QVariant &sellerId)
{
    // An unreadable or non-positive key returns nullopt without any query. A key with no seller
    // still gets a row of nulls, which also becomes nullopt.
    const std::optional<int> id = positiveInt(sellerId);
    if (!id) {
        return std::nullopt;
    }
    // A row even when there is no such seller: one round trip through a
    // server, where a select takes two.
    SqlQuery query(connection);
    query.setSingleRow(true);
    query.exec(QStringLiteral("execute block (KEY integer = ?) returns (ID type of column "
                              "VENDEDOR.ID, NOME type of column VENDEDOR.NOME, COMISSAO type of "
                              "column VENDEDOR.COMISSAO) as begin "
                              "select ID, NOME, COMISSAO from VENDEDOR where ID = :KEY "
                              "into :ID, :NOME, :COMISSAO; suspend; end"),
               {*id});
    if (!query.next() || query.value(0).isNull()) {
        return std::nullopt;
    }
    return SaleSeller{query.value(0).toInt(), query.value(1).toString(),
                      query.value(2).toString()};
}

double SaleCommission(double total, const QString &rate)
{
    // `rate` is read as a percent of the total: a total of 200 with rate "5" gives 5 × 2 = 10.
    return ParseMoney(rate) * (total / 100);
}
