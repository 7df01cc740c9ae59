// The payroll on the generated database: the window opened as the menu
// opens it, the summary of every employee for the last month among the
// 100,000 bills to pay, and the settlement of 50 employees, each beside the
// form that reads every open row of each employee and filters it in memory.
// Every run's writes are rolled back.
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_payroll [RUNS]

#include "accounts/billoperations.h"
#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "bench/datagenerator.h"
#include "bench/generatorcontext.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "payroll/payrolldata.h"
#include "payroll/payrollwindows.h"

#include <QApplication>

#include <cstdio>

namespace {

// Debits, credits, INSS and family allowance are all enabled, and the fast and naive forms share
// these options, so their totals can be compared.
const PayrollOptions AllFigures{
    .debits = true, .credits = true, .inss = true, .familyAllowance = true};

// The window's way: every open credit and discount of each employee read
// whole, one employee after the other, the period kept in memory.
qint64 NaiveSummary(Connection &connection, const QList<int> &employees,
                    const PayrollPeriod &period)
{
    // The result is the sum in cents of every employee's amount to pay.
    qint64 total = 0;
    for (const int id : employees) {
        const EmployeePay employee = ReadEmployeePay(connection, id);
        qint64 credits = 0;
        SqlQuery bills(connection);
        // Open bills are matched on both ID_RESP and the name as BillNameOf renders it.
        bills.exec(QStringLiteral("select * from CONTASAPAGAR where ID_RESP = ? and NOME = ? "
                                  "and STATUS = 0 order by VENC"),
                   {id, BillNameOf(employee.name)});
        while (bills.next()) {
            const QDate due = bills.value(QStringLiteral("VENC")).toDate();
            // Both ends of the period are inclusive, so a bill due on the last day counts.
            if (due >= period.start && due <= period.end) {
                credits += MoneyCents(bills.value(QStringLiteral("VALOR")).toString());
            }
        }
        qint64 debits = 0;
        SqlQuery discounts(connection);
        // Every open discount of the employee is read, and the period is checked only in memory.
        discounts.exec(QStringLiteral("select * from DESC_FUNCIONARIO where ID_FUN = ? and "
                                      "STATUS = 0"),
                       {id});
        while (discounts.next()) {
            const QDate day = discounts.value(QStringLiteral("DATA")).toDate();
            if (day >= period.start && day <= period.end) {
                debits += MoneyCents(discounts.value(QStringLiteral("VALOR")).toString());
            }
        }
        // The same AmountToPay with the same options turns credits and debits into the employee's
        // amount.
        total += AmountToPay(employee, credits, debits, AllFigures).total();
    }
    return total;
}

// Each row read whole and written back one statement each, the cash row
// numbered by reading the highest ID.
int NaiveSettlement(Connection &connection, const QList<int> &employees,
                    const PayrollPeriod &period, const QDate &paid)
{
    // Counts only bills closed; discounts are left open in this form.
    int rows = 0;
    for (const int id : employees) {
        const EmployeePay employee = ReadEmployeePay(connection, id);
        QList<int> credits;
        SqlQuery bills(connection);
        bills.exec(QStringLiteral("select * from CONTASAPAGAR where ID_RESP = ? and NOME = ? "
                                  "and STATUS = 0 order by VENC"),
                   {id, BillNameOf(employee.name)});
        while (bills.next()) {
            const QDate due = bills.value(QStringLiteral("VENC")).toDate();
            if (due >= period.start && due <= period.end) {
                credits << bills.value(QStringLiteral("ID")).toInt();
            }
        }
        // One update statement per bill, each paid on the given date.
        for (const int bill : std::as_const(credits)) {
            ExecSql(connection,
                    QStringLiteral("update CONTASAPAGAR set STATUS = 1, DT_PGTO = ? where ID = ?"),
                    {paid, bill});
            ++rows;
        }
        // The number is read again for every employee; an empty CAIXA gives null, which toInt
        // makes 0, so the first ID is 1.
        const int cash =
            SelectValue(connection, QStringLiteral("select max(ID) from CAIXA")).toInt() + 1;
        ExecSql(connection,
                QStringLiteral("insert into CAIXA (ID, ID_OP, CAIXA, TIPO, ORIGEM, DATA, "
                               "HISTORICO, VALOR) values (?, ?, 'Financeiro', 'DEBITO', "
                               "'Salario', ?, ?, '-0')"),
                {cash, id, paid, employee.name.left(70)});
    }
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    return RunBenchProgram(
        argc, argv, {.user = QStringLiteral("benchfolha")}, [](BenchSession &session) {
            Connection &connection = session.connection;
            const int runs = session.runs;

            // A database generated without the piece-work step has no employees:
            // they are added to this copy, with the payroll's rows, once.
            if (SelectValue(connection, "select count(*) from FUNC").toInt() == 0) {
                GeneratorContext context(connection, 1.0, 21);
                RunAction(connection, [&] {
                    // Adds 200 employees with IDs 1 to 200, all in the Produção sector with status
                    // 1, in one action.
                    for (int id = 1; id <= 200; ++id) {
                        ExecSql(connection,
                                QStringLiteral("insert into FUNC (ID, NOME, SETOR, STATUS) values "
                                               "(?, ?, 'Produção', 1)"),
                                {id, QStringLiteral("Funcionário de produção %1").arg(id)});
                    }
                });
                GeneratePayroll(context);
                // Committed, so unlike the measured runs these rows stay in the copy and the next
                // start skips this step.
                context.commit();
                std::printf("200 employees and their payroll rows added to the copy\n");
            }
            QList<int> employees;
            {
                SqlQuery query(connection);
                query.exec(QStringLiteral("select ID from FUNC order by ID"));
                while (query.next()) {
                    employees << query.value(0).toInt();
                }
            }
            const QDate last = GeneratedLandmarks::lastDay();
            // The period runs from the first of the last generated day's month to that day: day 17
            // gives days 1 to 17.
            const PayrollPeriod month{QDate(last.year(), last.month(), 1), last};
            // The first 50 employees by ID, or every employee when there are fewer.
            const QList<int> fifty = employees.mid(0, 50);
            std::printf(
                "%lld employees, %d bills to pay (%d open), %d discounts\n",
                qlonglong(employees.size()),
                SelectValue(connection, "select count(*) from CONTASAPAGAR").toInt(),
                SelectValue(connection, "select count(*) from CONTASAPAGAR where STATUS = 0")
                    .toInt(),
                SelectValue(connection, "select count(*) from DESC_FUNCIONARIO").toInt());

            MeasureRolledBack(connection, runs, "TfrmFolha", 100, Nothing, [] {
                TfrmFolha window;
                window.show();
                // Events are processed so the work queued by opening the window is counted in the
                // time.
                QApplication::processEvents();
                return QString();
            });
            MeasureRolledBack(connection, runs, "payroll summary of every employee", 200, Nothing,
                              [&] {
                                  qint64 total = 0;
                                  for (const PayrollLine &line :
                                       ComputePayroll(connection, employees, month, AllFigures)) {
                                      total += line.amount.total();
                                  }
                                  return QStringLiteral("total %1").arg(CentsNumberText(total));
                              });
            MeasureRolledBack(
                connection, runs, "payroll summary, employee by employee (naive)", 0, Nothing,
                [&] {
                    return QStringLiteral("total %1")
                        .arg(CentsNumberText(NaiveSummary(connection, employees, month)));
                });
            // Payment date and today are both the last generated day.
            MeasureRolledBack(connection, runs, "settling 50 employees", 300, Nothing, [&] {
                int closed = 0;
                for (const SettledEmployee &settled :
                     SettlePayroll(connection, {.employeeIds = fifty,
                                               .period = month,
                                               .paymentDate = last,
                                               .cashType = QStringLiteral("Financeiro"),
                                               .options = AllFigures,
                                               .today = last})) {
                    // Counts both closed credits and closed discounts, while the naive form
                    // reports credits only, so the two reported numbers measure different things.
                    closed += settled.creditsClosed + settled.discountsClosed;
                }
                return QStringLiteral("%1 rows closed").arg(closed);
            });
            MeasureRolledBack(connection, runs, "settling 50 employees, row by row (naive)", 0,
                              Nothing, [&] {
                                  // The naive settlement reports only the credits it closed.
                                  return QStringLiteral("%1 credits closed")
                                      .arg(NaiveSettlement(connection, fifty, month, last));
                              });
        });
}
