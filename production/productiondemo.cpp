/*
 * Fills the demo database with production data inside one RunAction call. It finds or makes a
 * cutting supplier, adds a fabric held in two colours, a rib fabric and two sale products, then
 * builds three operations: a cutting one still being planned, a cutting one carried through
 * write-off and sending, and a sewing one drawing pieces from the cut pool. Each file-local helper
 * takes the next ID from NextId, inserts one row and returns that ID so later steps can link to
 * it. The order matters: colours come before totals are recomputed, references before raw material
 * is issued, and the sent operation precedes the draws.
 */
#include "production/productiondemo.h"

#include "data/database.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "production/cutpool.h"
#include "production/operationdata.h"
#include "production/pooldrawdata.h"
#include "production/rawmaterialdata.h"
#include "production/receivingdata.h"
#include "stock/stockdata.h"

#include <QDate>

namespace {

// Reuses the lowest-ID supplier of category Corte, so a database that already has one keeps a
// single cutter; only when none exists is one inserted.
int cutter(Connection &connection)
{
    const QVariant found =
        SelectValue(connection, QStringLiteral("select first 1 ID from FORNECEDOR where "
                                               "CATEGORIA = 'Corte' order by ID"));
    if (!found.isNull()) {
        return found.toInt();
    }
    const int id = NextId(connection, QStringLiteral("FORNECEDOR"));
    ExecSql(connection,
            QStringLiteral("insert into FORNECEDOR (ID, CATEGORIA, NOME, CUSTO, STATUS) values "
                           "(?, 'Corte', 'Oficina de Corte', '1,20', 0)"),
            {id});
    return id;
}

int supplier(Connection &connection, const QString &category, const QString &name)
{
    const int id = NextId(connection, QStringLiteral("FORNECEDOR"));
    ExecSql(connection,
            QStringLiteral("insert into FORNECEDOR (ID, CATEGORIA, NOME, STATUS) values "
                           "(?, ?, ?, 0)"),
            {id, category, name});
    return id;
}

// Category and unit follow the sector: Produção gives Tecido in KG, and any other sector gives
// Camiseta in PC. The minimum is always 0.
int product(Connection &connection, const QString &ref, const QString &item, const QString &sector,
            int pieces, const QString &kilograms, int yield)
{
    const int id = NextId(connection, QStringLiteral("ESTOQUE"));
    ExecSql(connection,
            QStringLiteral("insert into ESTOQUE (ID, REF, ITEM, SETOR, CATEGORIA, QTD, T_KG, "
                           "MINIMO, RENDIMENTO, UN) values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
            {id, ref, item, sector,
             sector == QStringLiteral("Produção") ? QStringLiteral("Tecido")
                                                  : QStringLiteral("Camiseta"),
             pieces, kilograms, yield, sector == QStringLiteral("Produção") ? "KG" : "PC"});
    return id;
}

// Each colour row has size U and holds its own pieces and weight; the product's totals are not
// touched here.
int colour(Connection &connection, int productId, const QString &name, int pieces,
           const QString &kilograms)
{
    const int id = NextId(connection, QStringLiteral("COR"));
    ExecSql(connection,
            QStringLiteral("insert into COR (ID, ID_PROD, COR, TAM, QTD, PESO) values "
                           "(?, ?, ?, 'U', ?, ?)"),
            {id, productId, name, pieces, kilograms});
    return id;
}

// The responsible ID and name are copied from the supplier row by the insert-select. With no
// matching supplier, no row is inserted, while the new ID is still returned.
int operation(Connection &connection, int cutterId, const QString &description, const QDate &sent)
{
    const int id = NextId(connection, QStringLiteral("OPERACAO"));
    ExecSql(connection,
            QStringLiteral("insert into OPERACAO (ID, TIPO, DESCRICAO, ID_RESP, RESPONSAVEL, "
                           "STATUS_PG, DATA_ENVIO) select ?, 'CORTE', ?, ID, NOME, 0, ? from "
                           "FORNECEDOR where ID = ?"),
            {id, description, sent, cutterId});
    return id;
}

// The out quantity and weight equal the issued ones. The line is tied to the reference line
// LastReferenceLine gives for the operation, so references must exist first.
void issue(Connection &connection, int operationId, int fabric, int colourId,
           const QString &colourName, int pieces, const QString &kilograms)
{
    RawMaterialIssue line;
    line.operationId = operationId;
    line.productId = fabric;
    line.description = QStringLiteral("Malha Penteada");
    line.quantity = pieces;
    line.outQuantity = pieces;
    line.weight = kilograms;
    line.outWeight = kilograms;
    line.colourId = colourId;
    line.colour = colourName;
    line.referenceLine = LastReferenceLine(connection, operationId);
    IssueRawMaterial(connection, line);
}

} // namespace

void FillProductionDemoData(Connection &connection)
{
    RunAction(connection, [&] {
        const int cutterId = cutter(connection);
        const int fabric =
            product(connection, QStringLiteral("MP-MALHA"), QStringLiteral("Malha Penteada"),
                    QStringLiteral("Produção"), 0, QString(), 0);
        // The fabric was inserted with 0 pieces and an empty weight, so RecomputeProductTotals is
        // asked to derive its totals from these two colours (12 pieces and 48 kg, 10 pieces and 40
        // kg).
        const int navy = colour(connection, fabric, QStringLiteral("Marinho"), 12, "48");
        const int white = colour(connection, fabric, QStringLiteral("Branco"), 10, "40");
        RecomputeProductTotals(connection, fabric);
        // Ribana gets its 8 pieces and 6,5 kg directly and has no colour rows.
        product(connection, QStringLiteral("MP-RIB"), QStringLiteral("Ribana"),
                QStringLiteral("Produção"), 8, QStringLiteral("6,5"), 0);
        // The sale products carry the yields 4 and 3; the fabrics carry 0.
        const int tee =
            product(connection, QStringLiteral("CM-200"), QStringLiteral("Camiseta Básica"),
                    QStringLiteral("Vendas"), 0, QString(), 4);
        const int polo = product(connection, QStringLiteral("PL-300"), QStringLiteral("Polo"),
                                 QStringLiteral("Vendas"), 0, QString(), 3);
        const QDate today = QDate::currentDate();

        // Being planned: two references over two colours of fabric.
        const int planned =
            operation(connection, cutterId, QStringLiteral("Polos e camisetas"), today);
        // The tee and the polo split the planned operation 60 and 40, which sums to 100; the
        // percentage is written as text after AddReference creates each line.
        for (const auto &[productId, percentage] : {std::pair(tee, "60"), std::pair(polo, "40")}) {
            const int planLine = AddReference(connection, planned, productId, cutterId).lineId;
            ExecSql(connection, QStringLiteral("update REF_OP set PORCENTAGEM = ? where ID = ?"),
                    {QString::fromLatin1(percentage), planLine});
        }
        // Both issues come after both references exist, so each is tied to whichever line
        // LastReferenceLine then returns.
        issue(connection, planned, fabric, navy, QStringLiteral("Marinho"), 3,
              QStringLiteral("12,5"));
        issue(connection, planned, fabric, white, QStringLiteral("Branco"), 2,
              QStringLiteral("7,5"));
        RecalculateOperation(connection, planned);

        // Cut, written off, received and sent to the pool.
        const int sent = operation(connection, cutterId, QStringLiteral("Camisetas de verão"),
                                   today.addDays(-10));
        // A single reference takes 100 percent, with 38 pieces already marked as received.
        const int line = AddReference(connection, sent, tee, cutterId).lineId;
        ExecSql(connection,
                QStringLiteral("update REF_OP set PORCENTAGEM = '100', RECEBIDA = '38' where "
                               "ID = ?"),
                {line});
        issue(connection, sent, fabric, navy, QStringLiteral("Marinho"), 2, QStringLiteral("5"));
        issue(connection, sent, fabric, white, QStringLiteral("Branco"), 1, QStringLiteral("5"));
        // The dates keep the steps in order: sent 10 days ago, written off 9 days ago, sent to
        // production 2 days ago.
        WriteOffRawMaterial(connection, sent, today.addDays(-9));
        RecalculateOperation(connection, sent);
        SendToProduction(connection, sent, today.addDays(-2));

        // A printing shop, and a workshop sewing pieces drawn from the pool,
        // some of them back already.
        supplier(connection, QStringLiteral("Estamparia"), QStringLiteral("Estamparia Arte"));
        const int workshop =
            supplier(connection, QStringLiteral("Facção"), QStringLiteral("Oficina Costura Lima"));
        // Inserted directly rather than through operation(), because its type is FACÇÃO and the
        // responsible name is given as text instead of being read from the supplier.
        const int sewing = NextId(connection, QStringLiteral("OPERACAO"));
        ExecSql(connection,
                QStringLiteral("insert into OPERACAO (ID, TIPO, DESCRICAO, ID_RESP, RESPONSAVEL, "
                               "STATUS_PG, DATA_ENVIO) values (?, 'FACÇÃO', ?, ?, ?, 0, ?)"),
                {sewing, QStringLiteral("Costura de camisetas"), workshop,
                 QStringLiteral("Oficina Costura Lima"), today.addDays(-1)});
        // Draws 12 Marinho and 8 Branco pieces of the tee into the sewing operation; a colour with
        // no pool row is skipped.
        for (const auto &[name, pieces] : {std::pair("Marinho", "12"), std::pair("Branco", "8")}) {
            const std::optional<CutPoolRow> row =
                FindCutPoolRow(connection, tee, QString::fromLatin1(name));
            if (row) {
                DrawIntoOperation(connection, sewing, row->id, QString::fromLatin1(pieces));
            }
        }
        // Every reference line of the sewing operation gets the unit value 2,5.
        ExecSql(connection, QStringLiteral("update REF_OP set V_UNI = '2,5' where ID_OP = ?"),
                {sewing});
        const QVariant navyLine =
            SelectValue(connection,
                        QStringLiteral("select first 1 ID from COR_OP where ID_OP = "
                                       "? and COR = 'Marinho'"),
                        {sewing});
        // 10 of the 12 Marinho pieces come back, so some are still out; when the lookup yields no
        // valid ID, nothing is received.
        if (navyLine.isValid()) {
            ReceiveColourPieces(connection, navyLine.toInt(), QStringLiteral("10"));
        }
    });
}
