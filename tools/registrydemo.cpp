/*
 * Adds demo records to an open database on top of what it already holds. First every existing
 * customer and supplier is marked active. Then it inserts a customer, a supplier category and a
 * cutting supplier, two purchase orders and two cash-book debits, and three employees, each with a
 * deduction. Every insert goes through insertRow, which takes the next ID from NextId and binds
 * every value as a parameter. Some rows point at records found by query rather than created here:
 * the lowest positive supplier ID, the first two CUSTOS_ALL IDs and the lowest ESTOQUE ID.
 */
#include "tools/registrydemo.h"

#include "data/database.h"
#include "data/money.h"
#include "data/sharedops.h"

#include <QDate>

namespace {

// Inserts one row under a fresh ID and returns that ID. marks holds one "?" per column plus one
// for ID. So for columns {NOME, CIDADE} the statement is "insert into T (ID, NOME, CIDADE) values
// (?, ?, ?)", bound to {id, nome, cidade}. Table and column names go into the SQL text as they
// are, and values only as parameters. columns and values must have the same length and order.
int insertRow(Connection &connection, const QString &table, const QStringList &columns,
              const QVariantList &values)
{
    const int id = NextId(connection, table);
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    QVariantList bound{id};
    bound << values;
    ExecSql(connection,
            QStringLiteral("insert into %1 (ID, %2) values (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            bound);
    return id;
}

} // namespace

void FillRegistryDemoData(Connection &connection)
{
    const QDate today = QDate::currentDate();
    // Every customer, and on the next line every supplier, already in the database gets STATUS 1
    // before the new ones are added.
    ExecSql(connection, QStringLiteral("update CLIENTES set STATUS = 1"));
    ExecSql(connection, QStringLiteral("update FORNECEDOR set STATUS = 1"));
    // DT_NASC is 29 February 1996, a date that only leap years have. DATA is 30 days before today.
    insertRow(connection, QStringLiteral("CLIENTES"),
              {QStringLiteral("NOME"), QStringLiteral("CIDADE"), QStringLiteral("ESTADO"),
               QStringLiteral("CELULAR"), QStringLiteral("EMAIL"), QStringLiteral("STATUS"),
               QStringLiteral("DT_NASC"), QStringLiteral("DATA")},
              {QStringLiteral("Bissexta Amaral"), QStringLiteral("Itajubá"), QStringLiteral("MG"),
               QStringLiteral("(35) 9.9222-2902"), QStringLiteral("bissexta@exemplo.com.br"), 1,
               QDate(1996, 2, 29), today.addDays(-30)});
    // The sale rows of the cash book belong to the sale's customer.
    ExecSql(connection,
            QStringLiteral("update CAIXA set ID_USUARIO = (select ID_CLIENTE from PONTOVENDA "
                           "where PONTOVENDA.ID = CAIXA.ID_OP) where ORIGEM = 'VENDAS'"));

    // The category row comes before the supplier, whose CATEGORIA column names it by the same
    // text, "Corte".
    insertRow(connection, QStringLiteral("CAT_FORN"), {QStringLiteral("CATEGORIA")},
              {QStringLiteral("Corte")});
    // cutter keeps the new supplier's ID for the second cash debit below. Its CUSTO is stored as
    // the text "0,85", with a comma for the decimal point.
    const int cutter =
        insertRow(connection, QStringLiteral("FORNECEDOR"),
                  {QStringLiteral("CATEGORIA"), QStringLiteral("NOME"), QStringLiteral("CIDADE"),
                   QStringLiteral("ESTADO"), QStringLiteral("TELEFONE"), QStringLiteral("STATUS"),
                   QStringLiteral("CUSTO"), QStringLiteral("OBS"), QStringLiteral("DATA")},
                  {QStringLiteral("Corte"), QStringLiteral("Oficina de Corte Boa Vista"),
                   QStringLiteral("Itajubá"), QStringLiteral("MG"),
                   QStringLiteral("(35) 3622-9000"), 1, QStringLiteral("0,85"),
                   QStringLiteral("Corta às segundas e quintas."), today.addDays(-120)});
    // The lowest positive supplier ID. When no earlier supplier exists, this is the cutter just
    // inserted. Both orders and the first debit belong to it.
    const int fabric =
        SelectValue(connection, QStringLiteral("select min(ID) from FORNECEDOR where ID > 0"))
            .toInt();
    // The name is copied into the order and debit rows as text, beside the ID.
    const QString fabricName =
        SelectValue(connection, QStringLiteral("select NOME from FORNECEDOR where ID = ?"),
                    {fabric})
            .toString();
    // Column order shared by both PEDIDO inserts; each value list below must follow it.
    const QStringList order = {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("FORNECEDOR"),
                               QStringLiteral("PREVISAO"),      QStringLiteral("PRAZO_PAG"),
                               QStringLiteral("TOTAL"),         QStringLiteral("N_DOC"),
                               QStringLiteral("STATUS"),        QStringLiteral("DATA"),
                               QStringLiteral("DT_ENTREGA")};
    // An open order (STATUS 0), placed 5 days ago and due in 10. PREVISAO holds the due date as
    // text from BrazilianDateText, while DT_ENTREGA holds the same day as a date.
    insertRow(connection, QStringLiteral("PEDIDO"), order,
              {fabric, fabricName, BrazilianDateText(today.addDays(10)), QStringLiteral("30"),
               QStringLiteral("R$ 1.850,00"), 1021, 0, today.addDays(-5), today.addDays(10)});
    // A second order, STATUS 1, placed 40 days ago and due 20 days ago. Its N_DOC 987 matches the
    // "Pedido 987" debit below.
    insertRow(connection, QStringLiteral("PEDIDO"), order,
              {fabric, fabricName, BrazilianDateText(today.addDays(-20)), QStringLiteral("30"),
               QStringLiteral("R$ 920,40"), 987, 1, today.addDays(-40), today.addDays(-20)});
    // Shared by both CAIXA inserts. ID_USUARIO takes the supplier's ID and NOME its name.
    const QStringList cash = {QStringLiteral("ORIGEM"),     QStringLiteral("HISTORICO"),
                              QStringLiteral("VALOR"),      QStringLiteral("CAIXA"),
                              QStringLiteral("TIPO"),       QStringLiteral("DATA"),
                              QStringLiteral("ID_USUARIO"), QStringLiteral("NOME")};
    // Payment of order 987, dated 10 days ago. VALOR is the order's TOTAL written as negative
    // text.
    insertRow(connection, QStringLiteral("CAIXA"), cash,
              {fabricName, QStringLiteral("Pedido 987"), QStringLiteral("-R$ 920,40"),
               QStringLiteral("Financeiro"), QStringLiteral("DEBITO"), today.addDays(-10), fabric,
               fabricName});
    // A debit for the cutter 2 days ago, tied to it by the ID kept in cutter.
    insertRow(connection, QStringLiteral("CAIXA"), cash,
              {QStringLiteral("Oficina de Corte Boa Vista"), QStringLiteral("Corte OP 12"),
               QStringLiteral("-R$ 340,00"), QStringLiteral("Financeiro"),
               QStringLiteral("DEBITO"), today.addDays(-2), cutter,
               QStringLiteral("Oficina de Corte Boa Vista")});

    const QStringList employee = {
        QStringLiteral("NOME"),    QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),
        QStringLiteral("UF"),      QStringLiteral("FONE"),     QStringLiteral("FUNCAO"),
        QStringLiteral("SALARIO"), QStringLiteral("INSS"),     QStringLiteral("SALFAM"),
        QStringLiteral("SETOR"),   QStringLiteral("STATUS"),   QStringLiteral("COMISSAO"),
        QStringLiteral("ADMISSAO")};
    // Texts are UTF-8 literals, converted with QString::fromUtf8 at insert time. Salaries and INSS
    // are stored as given, some with the "R$" prefix and some without. Only the sales employee has
    // a commission; the others get an empty text.
    const struct
    {
        const char *name, *street, *job, *salary, *inss, *sector, *commission;
    } employees[] = {
        {"CARLA MENDES", "Rua das Flores, 10", "Auxiliar administrativa", "R$ 1.800,00",
         "R$ 144,00", "Administração", ""},
        {"PEDRO ALVES", "Rua do Porto, 77", "Costureiro", "1.500,00", "120,00", "Produção", ""},
        {"LUANA ROCHA", "Av. Brasil, 300", "Vendedora", "R$ 1.650,00", "R$ 132,00", "Vendas", "3"},
    };
    const QStringList deduction = {QStringLiteral("ID_FUN"), QStringLiteral("TIPO"),
                                   QStringLiteral("ORIGEM"), QStringLiteral("VALOR"),
                                   QStringLiteral("STATUS"), QStringLiteral("DATA")};
    // At most two CUSTOS_ALL IDs, in ascending order. If the table holds fewer, the loop below
    // inserts that many functions, possibly none.
    const QList<int> costs = [&] {
        QList<int> ids;
        SqlQuery query(connection);
        query.exec(QStringLiteral("select first 2 ID from CUSTOS_ALL where ID > 0 order by ID"));
        while (query.next()) {
            ids << query.value(0).toInt();
        }
        return ids;
    }();
    // 0 when ESTOQUE has no positive ID, because the null from min() converts to 0. The check
    // below then skips the functions.
    const int product =
        SelectValue(connection, QStringLiteral("select min(ID) from ESTOQUE where ID > 0"))
            .toInt();
    // number counts employees from 0. It gives phone suffixes 4010, 4011 and 4012, admissions 1, 2
    // and 3 years ago, and deductions of 100, 200 and 300.
    int number = 0;
    for (const auto &row : employees) {
        const int id = insertRow(
            connection, QStringLiteral("FUNC"), employee,
            {QString::fromUtf8(row.name), QString::fromUtf8(row.street), QStringLiteral("Itajubá"),
             QStringLiteral("MG"), QStringLiteral("(35) 3622-40%1").arg(10 + number),
             QString::fromUtf8(row.job), QString::fromUtf8(row.salary),
             QString::fromUtf8(row.inss), QStringLiteral("0"), QString::fromUtf8(row.sector), 1,
             QString::fromUtf8(row.commission), BrazilianDateText(today.addYears(-1 - number))});
        insertRow(connection, QStringLiteral("DESC_FUNCIONARIO"), deduction,
                  {id, QStringLiteral("DEBITO"), QStringLiteral("Vale"),
                   FormatMoney(100.0 * (number + 1)), 0, today.addDays(-3)});
        // Only the employee in "Produção" gets functions: one FUNCOES_FUNC row per cost ID, each
        // tying the employee to that cost and to the product.
        if (QLatin1String(row.sector) == QLatin1String("Produção") && product > 0) {
            for (const int cost : costs) {
                insertRow(connection, QStringLiteral("FUNCOES_FUNC"),
                          {QStringLiteral("ID_FUNC"), QStringLiteral("ID_CUSTO"),
                           QStringLiteral("ID_REF")},
                          {id, cost, product});
            }
        }
        ++number;
    }
}
