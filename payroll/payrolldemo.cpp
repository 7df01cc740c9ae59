/*
 * Seeds the demonstration database's standard-entry catalogue with one credit and one debit inside
 * a single RunAction call. An entry whose description is already present is skipped, so running
 * the seeding again adds no duplicates.
 */
#include "payroll/payrolldemo.h"

#include "data/database.h"
#include "data/sharedops.h"

void FillPayrollDemoData(Connection &connection)
{
    RunAction(connection, [&] {
        const QList<QPair<QString, QString>> entries = {
            {QStringLiteral("Bonificação por produção"), QStringLiteral("80,00")},
            {QStringLiteral("Vale transporte"), QStringLiteral("-50,00")},
        };
        for (const auto &[description, value] : entries) {
            // Presence is judged by DESCRICAO alone, so a row with the same text but another value
            // still counts as present.
            if (SelectValue(connection,
                            QStringLiteral("select count(*) from LISTA_LANCAMENTO_FUNC where "
                                           "DESCRICAO = ?"),
                            {description})
                    .toInt() > 0) {
                continue;
            }
            ExecSql(
                connection,
                QStringLiteral("insert into LISTA_LANCAMENTO_FUNC (ID, DESCRICAO, VALOR) "
                               "values (?, ?, ?)"),
                {NextId(connection, QStringLiteral("LISTA_LANCAMENTO_FUNC")), description, value});
        }
    });
}
