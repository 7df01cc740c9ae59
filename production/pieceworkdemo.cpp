/*
 * Seeds demo piece-work for up to two active production employees and up to two pairs of a sales
 * product with a labour cost item. When no such employee exists, one is inserted first. Each
 * employee gets each product as a reference and its cost item as a function. Each pair then
 * receives three launches through LaunchPieces, which merges launches with the same reference,
 * colour and function into one open entry.
 */
#include "production/pieceworkdemo.h"

#include "data/database.h"
#include "data/sharedops.h"
#include "production/pieceworkdata.h"

#include <QDate>

void FillPieceworkDemoData(Connection &connection)
{
    struct Employee
    {
        int id;
        QString name;
    };
    QList<Employee> employees;
    SqlQuery people(connection);
    people.exec(QStringLiteral("select first 2 ID, NOME from FUNC where STATUS > 0 and "
                               "SETOR = 'Produção' order by ID"));
    while (people.next()) {
        employees.append({people.value(0).toInt(), people.value(1).toString()});
    }
    people.finish();
    // The fallback employee takes its ID from NextId and is added to the list directly, so the
    // select is not run again.
    if (employees.isEmpty()) {
        const int id = NextId(connection, QStringLiteral("FUNC"));
        ExecSql(connection,
                QStringLiteral("insert into FUNC (ID, NOME, FUNCAO, SETOR, STATUS) values "
                               "(?, 'ROSA MARIA ALVES', 'Costureira', 'Produção', 1)"),
                {id});
        employees.append({id, QStringLiteral("ROSA MARIA ALVES")});
    }
    // The sales products with their labour cost items: a reference and its rate.
    struct Work
    {
        int product;
        QString ref;
        int costItem;
        QString function;
        QString rate;
    };
    QList<Work> work;
    SqlQuery products(connection);
    products.exec(QStringLiteral(
        "select first 2 E.ID, E.REF, A.ID, A.NOME, A.VALOR from ESTOQUE E join CUSTOS C on "
        "C.ID_PROD = E.ID join CUSTOS_ALL A on A.ID = C.ID_CUSTO where E.SETOR = 'Vendas' and "
        "A.CATEGORIA = 'Mão de obra' order by E.ID"));
    while (products.next()) {
        work.append({products.value(0).toInt(), products.value(1).toString(),
                     products.value(2).toInt(), products.value(3).toString(),
                     products.value(4).toString()});
    }
    products.finish();
    // With no product and labour item pair, no piece-work is written, though a fallback employee
    // may already have been inserted above.
    if (work.isEmpty()) {
        return;
    }
    const QDate today = QDate::currentDate();
    int batch = 0;
    for (const Employee &employee : std::as_const(employees)) {
        for (const Work &piece : std::as_const(work)) {
            AddEmployeeReference(connection, employee.id, piece.product);
            AddEmployeeFunction(connection, employee.id, piece.costItem, piece.product);
            // Two batches in one colour make one entry; a second colour another.
            for (const auto &[colour, pieces] :
                 {std::pair{"Azul", 10}, std::pair{"Azul", 5}, std::pair{"Preto", 8}}) {
                PieceLaunch launch;
                launch.employeeId = employee.id;
                launch.ref = piece.ref;
                launch.colour = QString::fromUtf8(colour);
                launch.function = piece.function;
                launch.rate = piece.rate;
                // batch counts every launch across all employees and products. Pieces get 0 to 2
                // extra from batch % 3, and the date goes back 0 to 4 days from batch % 5. For
                // example, batch 3 (the first Azul of the second pair) gives 10 pieces dated 3
                // days ago, and batch 4 gives 5 + 1 = 6 pieces dated 4 days ago.
                launch.pieces = pieces + batch % 3;
                launch.today = today.addDays(-(batch % 5));
                LaunchPieces(connection, launch);
                ++batch;
            }
        }
    }
}
