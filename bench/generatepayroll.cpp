// The payroll's credits and debits: for each employee the generator has (in
// FUNC), a year of monthly piece-work credits and advances, paid except in
// the last month, and the pay figures an employee without them lacks.
#include "bench/datagenerator.h"
#include "bench/generatorcontext.h"
#include "data/money.h"

namespace {

// One FUNC row as read back. hasSalary is true when SALARIO holds anything besides blanks.
struct Employee
{
    int id = 0;
    QString name;
    bool hasSalary = false;
};

// Returns the highest ID in use, or 0 for an empty table, because one is added and then taken away
// again. Callers pre-increment, so the first new row gets max + 1.
int nextId(Connection &connection, const QString &table)
{
    return SelectValue(connection, QStringLiteral("select coalesce(max(ID), 0) + 1 from ") + table)
               .toInt() -
           1;
}

} // namespace

void GeneratePayroll(GeneratorContext &context)
{
    Connection &connection = context.connection;
    BenchRandom &random = context.random;
    QList<Employee> employees;
    {
        SqlQuery query(connection);
        // Every employee in FUNC is read, those of earlier generators included, in ID order.
        query.exec(QStringLiteral("select ID, NOME, SALARIO from FUNC order by ID"));
        while (query.next()) {
            employees << Employee{query.value(0).toInt(), query.value(1).toString(),
                                  !query.value(2).toString().trimmed().isEmpty()};
        }
    }
    // The catalogue of launch types is seeded only into an empty table, so its fixed IDs 1–4
    // cannot collide and reruns add nothing. The values are typed in several textual forms.
    if (SelectValue(connection, QStringLiteral("select count(*) from LISTA_LANCAMENTO_FUNC"))
            .toInt() == 0) {
        BulkInserter catalogue(
            context, QStringLiteral("LISTA_LANCAMENTO_FUNC"),
            {QStringLiteral("ID"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR")});
        const QList<QPair<QString, QString>> entries = {{"Bonificação", "80,00"},
                                                        {"Prêmio assiduidade", "R$ 120,00"},
                                                        {"Vale transporte", "-50,00"},
                                                        {"Adiantamento", "-200.00"}};
        int id = 0;
        for (const auto &[description, value] : entries) {
            catalogue.add({++id, description, value});
        }
        catalogue.finish();
    }
    // Returns only after the catalogue, so the catalogue is written even when FUNC is empty.
    if (employees.isEmpty()) {
        return;
    }

    for (const Employee &employee : std::as_const(employees)) {
        // Only employees whose salary is blank get pay figures; existing figures are left alone.
        // INSS is 8% of the salary, so a salary of 2000 gives 160.
        if (!employee.hasSalary) {
            const double salary = random.amount(1400, 3200);
            context.beginRow();
            ExecSql(
                connection,
                QStringLiteral("update FUNC set SALARIO = ?, INSS = ?, SALFAM = ? where ID = ?"),
                {MoneyForm(salary, random.below(4)), MoneyForm(salary * 0.08, 1),
                 random.chance(0.3) ? QStringLiteral("R$ 52,00") : QStringLiteral("0"),
                 employee.id});
            context.rowWritten();
        }
    }
    context.commit();
    // Reports every employee read, including those whose figures were kept.
    context.report(QStringLiteral("FUNC (pay figures)"), employees.size());

    // A year of months ending with the generated history's last one, which
    // stays open for the payroll to settle.
    const QDate last = GeneratedLandmarks::lastDay();
    // The first day of the generated history's last month. Every bill month is counted back from
    // it.
    const QDate lastMonth(last.year(), last.month(), 1);
    constexpr int Months = 12;
    // Bill and debit IDs continue after whatever those tables already hold.
    int billId = nextId(connection, QStringLiteral("CONTASAPAGAR"));
    int discountId = nextId(connection, QStringLiteral("DESC_FUNCIONARIO"));
    BulkInserter bills(context, QStringLiteral("CONTASAPAGAR"),
                       {"ID", "ID_RESP", "TIPO", "DESPESA", "NOME", "ORIGEM", "DT_ENTRADA",
                        "VALOR", "QTD_PARCELA", "PARCELA_N", "VENC", "DT_PGTO", "CAIXA",
                        "STATUS"});
    BulkInserter discounts(
        context, QStringLiteral("DESC_FUNCIONARIO"),
        {"ID", "ID_FUN", "TIPO", "ORIGEM", "VALOR", "STATUS", "DATA", "DT_QUITACAO"});
    const QStringList functions = {"Costura", "Arremate", "Overloque", "Travete", "Embalagem"};
    for (const Employee &employee : std::as_const(employees)) {
        const QString billName = employee.name.left(70);
        // Counts down from eleven to zero, so the months are written oldest first. Month 0 is the
        // last month, which stays open.
        for (int month = Months - 1; month >= 0; --month) {
            const QDate first = lastMonth.addMonths(-month);
            const bool open = month == 0;
            // A closed month is settled on the fifth day of the following month.
            const QDate paid = first.addMonths(1).addDays(4);
            const int credits = random.between(1, 3);
            for (int n = 0; n < credits; ++n) {
                const QString function = random.pick(functions);
                // 85% of the credits are piece-work typed with the function name. The rest are
                // direct payroll launches typed "Bonus".
                const bool piecework = random.chance(0.85);
                const QDate due = first.addDays(random.between(5, 25));
                // The due day falls from the 6th to the 26th of the month. DT_ENTRADA is 15 days
                // earlier, so it can land in the previous month. Open months get no DT_PGTO and
                // STATUS 0.
                bills.add({++billId, employee.id, piecework ? function : QStringLiteral("Bonus"),
                           piecework ? QStringLiteral("PRODUÇÃO") : QStringLiteral("LANÇAMENTO"),
                           billName,
                           piecework ? QStringLiteral("Produção - ") + function
                                     : QStringLiteral("Lançamento Direto Folha de Pagamento"),
                           due.addDays(-15), MoneyForm(random.amount(20, 600), random.below(4)), 1,
                           QStringLiteral("1"), due, open ? QVariant() : QVariant(paid),
                           QStringLiteral("Financeiro"), open ? 0 : 1});
            }
            // Each month has a 60% chance of one debit, dated between the 2nd and the 28th and
            // settled like the credits.
            if (random.chance(0.6)) {
                discounts.add({++discountId, employee.id, QStringLiteral("DEBITO"),
                               random.pick(QStringList{"Vale", "Adiantamento", "Farmácia"}),
                               MoneyForm(random.amount(20, 300), random.below(4)), open ? 0 : 1,
                               first.addDays(random.between(1, 27)),
                               open ? QVariant() : QVariant(paid)});
            }
        }
    }
    bills.finish();
    discounts.finish();
}
