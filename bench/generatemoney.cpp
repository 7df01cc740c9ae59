// The cash book, day by day, and bills to pay and to receive.

#include "bench/datagenerator.h"
#include "bench/generatorcontext.h"
#include "data/money.h"

namespace {

// One cash book row before it is turned into CAIXA columns. Rows are built with braces, so the
// first six fields go by position, and person, name and opening stay empty QVariants unless they
// are set.
struct CashRow
{
    QVariant operation;
    QString origin;
    QString history;
    QString value;
    QString cashType;
    QString type;
    QVariant person;
    QVariant name;
    QVariant opening;
    bool withdrawal = false;
};

// The rows one day of the shop posts, in the forms each source writes.
CashRow PostingOfDay(GeneratorContext &context, int saleId)
{
    BenchRandom &random = context.random;
    CashRow row;
    // The roll over 0 to 99 splits the postings: 55 sales, 10 direct credits, 12 direct debits, 10
    // purchases from suppliers, 8 sales on credit and 5 stock entries.
    const int roll = random.below(100);
    if (roll < 55) {
        row = {saleId,
               "VENDAS",
               QStringLiteral("Venda de Produtos nº %1").arg(saleId),
               NumberText(random.amount(15, 900)),
               "Loja",
               "CREDITO"};
        if (random.chance(0.3)) {
            // 30% of sales get a customer ID between 1 and the number of customers.
            row.person = random.between(1, int(context.customers.size()));
        }
    } else if (roll < 65) {
        row = {{},
               "Credito Direto",
               "Reforço de troco",
               FormatMoney(random.amount(20, 500)),
               random.pick(context.cashTypes),
               "CREDITO"};
    } else if (roll < 77) {
        row = {{},
               "Debito Direto",
               random.pick(QStringList{"Café", "Material de limpeza", "Correios", "Motoboy"}),
               FormatMoney(-random.amount(5, 300)),
               random.pick(context.cashTypes),
               "DEBITO"};
    } else if (roll < 87) {
        // The full name goes into the name field; only its first 30 characters go into the origin.
        const QString name = random.pick(context.suppliers);
        const double value = random.amount(80, 6000);
        row = {random.between(1, 100000),
               name.left(30),
               "Compra de tecidos",
               QStringLiteral("-") + MoneyForm(value, random.below(4)),
               random.pick(context.cashTypes),
               "DEBITO",
               random.between(1, 100),
               name};
    } else if (roll < 95) {
        const QString name = random.pick(context.customers);
        row = {random.between(1, 100000),
               name.left(30),
               "Venda a prazo",
               MoneyForm(random.amount(50, 1500), random.below(4)),
               random.pick(context.cashTypes),
               "CREDITO",
               random.between(1, int(context.customers.size())),
               name};
    } else {
        row = {{},
               "ENTRADA NO ESTOQUE",
               "ENTRADA NO ESTOQUE - Compras",
               QStringLiteral("-") + NumberText(random.amount(100, 4000)),
               random.pick(context.cashTypes),
               "DEBITO"};
    }
    return row;
}

} // namespace

void GenerateCashBook(GeneratorContext &context)
{
    BenchRandom &random = context.random;
    // At scale 1 this is 500,000 cash rows spread over the history, alongside 200,000 sales.
    const qint64 count = context.count(500000);
    const int days = context.historyDays();
    const int sales = context.count(200000);
    const QDate lastDay = GeneratedLandmarks::lastDay();
    BulkInserter cash(context, "CAIXA",
                      {"ID", "ID_OP", "ORIGEM", "HISTORICO", "VALOR", "CAIXA", "TIPO", "DATA",
                       "ID_USUARIO", "NOME", "ENTRADA", "STATUS", "VALOR_FECHAMENTO",
                       "DATA_FECHAMENTO"});
    int id = 0;
    for (int day = 0; day < days; ++day) {
        // Splits the rows across days by integer division. With 500000 rows over 1825 days, day 0
        // gets 0 to 273 (273 rows) and day 1 ends at 547 (274 rows). At small scales a day can get
        // nothing and is skipped.
        const qint64 first = count * day / days;
        const qint64 end = count * (day + 1) / days;
        if (end <= first) {
            continue;
        }
        // Day 0 is the first day of the history and day days - 1 is the last day.
        const QDate date = lastDay.addDays(day - (days - 1));
        QList<CashRow> rows;
        const double opening = random.amount(100, 300);
        CashRow openingRow{{},
                           "Saldo inicial do caixa",
                           "Saldo inicial do caixa",
                           FormatMoney(opening),
                           QString(),
                           "CREDITO"};
        // The opening amount is stored in one of two text forms, chosen at random.
        openingRow.opening = random.chance(0.5) ? NumberText(opening) : TwoDecimals(opening);
        rows << openingRow;
        // Keeps each day's sale numbers near that day's share of the sales. Each posting then adds
        // 0 to 99 to the first sale of the day.
        const int saleOfDay = int(qint64(sales) * day / days) + 1;
        // Fills up to one row short of the day's share, opening row included, and leaves the last
        // slot for the withdrawal. A share of 273 gives 272 rows here plus the withdrawal. A share
        // of 1 gives only the opening row.
        while (rows.size() < end - first - 1) {
            rows << PostingOfDay(context, saleOfDay + random.below(100));
        }
        // Closed days share the amount confirmed at closing; the last month
        // is still open, and closed days end with a withdrawal.
        const bool closed = date < lastDay.addDays(-30);
        double balance = 0;
        for (const CashRow &row : std::as_const(rows)) {
            // The balance covers the opening row and the postings, before the withdrawal. Debit
            // rows carry negative texts, so it depends on ParseMoney reading back each form
            // written above.
            balance += ParseMoney(row.value);
        }
        if (end - first > 1) {
            // The withdrawal is 80% of that balance, so a balance of 1000 gives 800.
            CashRow last{
                {},           "Saque do caixa", "Saque do caixa", FormatMoney(balance * 0.8),
                "Financeiro", "DEBITO"};
            last.withdrawal = true;
            rows << last;
        }
        for (const CashRow &row : std::as_const(rows)) {
            // Every row of a closed day, and each day's withdrawal, gets STATUS 1, the
            // pre-withdrawal balance as its closing value and the day as its closing date. Any
            // other row leaves these columns empty.
            const bool rowClosed = closed || row.withdrawal;
            // IDs run from 1 across all days. An empty cash type, which only the opening row has,
            // becomes an empty QVariant.
            cash.add({++id, row.operation, row.origin, row.history, row.value,
                      row.cashType.isEmpty() ? QVariant() : QVariant(row.cashType), row.type, date,
                      row.person, row.name, row.opening, rowClosed ? QVariant(1) : QVariant(),
                      rowClosed ? QVariant(FormatMoney(balance)) : QVariant(),
                      rowClosed ? QVariant(date) : QVariant()});
        }
    }
    // Commits the remaining rows and reports the total.
    cash.finish();
}

void GenerateBills(GeneratorContext &context)
{
    BenchRandom &random = context.random;
    const QStringList categories = {"ALIMENTAÇÃO",   "EDUCAÇÃO",   "IMPOSTOS",
                                    "INVESTIMENTOS", "LAZER",      "MORADIA",
                                    "SAÚDE",         "TRANSPORTE", "OUTROS PAGAMENTOS"};
    const QStringList forms = {"DINHEIRO / TRANSF. ELETRÔNICA",
                               "BOLETO",
                               "DOC / TED",
                               "DÉBITO AUTOMÁTICO",
                               "CARTÃO DE CRÉDITO",
                               "CHEQUE",
                               "INTERNET( ex. paypal)",
                               "OUTROS"};
    // "Mensal" appears twice, so it is drawn in 2 of 5 picks.
    const QStringList frequencies = {"Semanal", "Quinzenal", "Mensal", "Bimestral", "Mensal"};
    const QDate lastDay = GeneratedLandmarks::lastDay();
    // Payable bills come first, and receivable ones continue the same random stream, so their
    // values depend on how many draws the payable loop made.
    for (const bool payable : {true, false}) {
        const QString table = payable ? "CONTASAPAGAR" : "CONTASARECEBER";
        QStringList columns = {"ID",     "ID_RESP",   "TIPO",       "DESPESA", "NOME",
                               "ORIGEM", "N_DOC",     "DT_ENTRADA", "VALOR",   "QTD_PARCELA",
                               "FREQ",   "PARCELA_N", "VENC",       "DT_PGTO", "FORMA_PAG",
                               "CAIXA",  "MULTA",     "JUROS",      "STATUS",  "CATEGORIA"};
        if (!payable) {
            // The receivable table has one more column, filled with the open amount.
            columns << "A_RECEBER";
        }
        BulkInserter bills(context, table, columns);
        const int count = context.count(100000);
        int id = 0;
        while (id < count) {
            const QDate entered = context.dayOf(id, count);
            const int roll = random.below(100);
            // Payable bills: 40 Única, 40 Parcelado, 10 Fixa and 10 Recorrente out of 100.
            // Receivable bills have no Fixa, so Recorrente takes the top 20.
            const QString kind = roll < 40              ? "Única"
                                 : roll < 80            ? "Parcelado"
                                 : payable && roll < 90 ? "Fixa"
                                                        : "Recorrente";
            const int instalments = kind == QLatin1String("Parcelado")    ? random.between(2, 12)
                                    : kind == QLatin1String("Recorrente") ? random.between(2, 6)
                                                                          : 1;
            const bool person = random.chance(0.6);
            // 40% of bills have 0 as the responsible party.
            const int resp = person ? random.between(1, payable ? int(context.suppliers.size())
                                                                : int(context.customers.size()))
                                    : 0;
            const QString name =
                payable ? random.pick(context.suppliers) : random.pick(context.customers);
            const QString origin = payable
                                       ? random.pick(QStringList{"Compra de tecidos", "Aluguel",
                                                                 "Energia", "Facção", "Impostos"})
                                       : QStringLiteral("Venda a prazo");
            const double value = random.amount(40, 5000);
            const QString valueText = MoneyForm(value, random.below(4));
            const QString frequency = random.pick(frequencies);
            const QString document = RandomDigits(random, 6);
            // The id < count test can cut the last bill short, so the table gets exactly count
            // rows. With count 100000 and id at 99998, only two of five instalments are written.
            for (int n = 1; n <= instalments && id < count; ++n) {
                // Instalment n falls due 30 * n days after entry.
                const QDate due = entered.addDays(30 * n);
                // Only instalments due more than 10 days before the last day can be paid, 95% of
                // them. A paid instalment is paid 0 to 4 days before its due date.
                const bool paid = due < lastDay.addDays(-10) && random.chance(0.95);
                // A partly paid bill keeps what is still open as plain number text.
                const bool partly = !paid && random.chance(0.05);
                // Each instalment carries the whole bill's value text. A partly paid one instead
                // carries half the value as NumberText.
                const QString open = partly ? NumberText(value / 2) : valueText;
                QVariantList values = {++id,
                                       resp,
                                       "SAIDA",
                                       kind,
                                       name.left(70),
                                       origin,
                                       document,
                                       entered,
                                       open,
                                       instalments,
                                       frequency,
                                       QString::number(n),
                                       due,
                                       paid ? QVariant(due.addDays(-random.below(5))) : QVariant(),
                                       random.pick(forms),
                                       random.pick(context.cashTypes),
                                       payable ? QVariant() : QVariant("0"),
                                       payable ? QVariant() : QVariant("0"),
                                       paid ? 1 : 0,
                                       random.pick(categories)};
                if (!payable) {
                    values << open;
                }
                bills.add(values);
            }
        }
        bills.finish();
    }
}
