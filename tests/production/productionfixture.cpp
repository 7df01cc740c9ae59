/*
 * Builds and reads back production rows on a test database. SeedProductionData writes a cutting
 * supplier, a fabric with three colours, a thread and two products for sale in one RunAction, and
 * returns their IDs in a ProductionFixture. The insert helpers take those IDs to add an operation
 * with its product and raw-material lines. Every row gets its ID from NextId on its own table just
 * before its insert. The reading helpers return whole tables, counts or single values for the
 * tests to compare.
 */
#include "tests/production/productionfixture.h"

#include "data/sharedops.h"

#include <QDir>
#include <QTest>
#include <QWidget>

namespace {

int insertProduct(Connection &db, const QString &ref, const QString &item, const QString &sector,
                  int pieces, const QString &kilograms, int yield)
{
    const int id = NextId(db, "ESTOQUE");
    // MINIMO is always 0 and UN is always PC; RENDIMENTO takes the yield passed in.
    ExecSql(db,
            "insert into ESTOQUE (ID, REF, ITEM, SETOR, QTD, T_KG, MINIMO, RENDIMENTO, UN) "
            "values (?,?,?,?,?,?,?,?,?)",
            {id, ref, item, sector, pieces, kilograms, 0, yield, "PC"});
    return id;
}

int insertColour(Connection &db, int product, const QString &colour, int pieces,
                 const QVariant &kilograms)
{
    const int id = NextId(db, "COR");
    // TAM is always U. A null QVariant for kilograms stores a null PESO.
    ExecSql(db, "insert into COR (ID, ID_PROD, COR, TAM, QTD, PESO) values (?,?,?,?,?,?)",
            {id, product, colour, "U", pieces, kilograms});
    return id;
}

} // namespace

ProductionFixture SeedProductionData(Connection &db)
{
    ProductionFixture shop;
    RunAction(db, [&] {
        shop.cutter = NextId(db, "FORNECEDOR");
        ExecSql(db, "insert into FORNECEDOR (ID, NOME, CUSTO) values (?, ?, ?)",
                {shop.cutter, "Corte", "1,50"});
        shop.fabric = insertProduct(db, "MALHA", "Malha PV", "Produção", 30, "60", 0);
        shop.blue = insertColour(db, shop.fabric, "Azul", 10, "30");
        shop.red = insertColour(db, shop.fabric, "Vermelho", 10, "30");
        shop.green = insertColour(db, shop.fabric, "Verde", 10, QVariant());
        // Sets the fabric's totals again after its colour rows, so it holds 30 pieces and 60 kg
        // whatever the COR inserts changed. The colours hold 10 + 10 + 10 pieces and 30 + 30 kg,
        // with green's weight null.
        ExecSql(db, "update ESTOQUE set QTD = 30, T_KG = '60' where ID = ?", {shop.fabric});
        shop.thread = insertProduct(db, "LINHA", "Linha", "Produção", 5, "3", 0);
        shop.shirt = insertProduct(db, "C100", "Camiseta", "Vendas", 0, "0", 4);
        shop.trousers = insertProduct(db, "S200", "Calça", "Vendas", 0, "0", 2);
    });
    return shop;
}

int InsertCuttingOperation(Connection &db, const ProductionFixture &shop)
{
    const int id = NextId(db, "OPERACAO");
    ExecSql(db,
            "insert into OPERACAO (ID, TIPO, DESCRICAO, ID_RESP, RESPONSAVEL, STATUS_PG, "
            "DATA_ENVIO) values (?, 'CORTE', 'Corte de camisetas', ?, 'Corte', 0, ?)",
            {id, shop.cutter, QDate(2026, 12, 1)});
    return id;
}

int InsertRefLine(Connection &db, int operation, int product, const QString &percentage,
                  const QString &received, const QString &unitValue)
{
    const int id = NextId(db, "REF_OP");
    // A null QString becomes SQL null, while an empty, non-null QString is stored as empty text.
    ExecSql(db,
            "insert into REF_OP (ID, ID_OP, ID_PROD, PORCENTAGEM, RECEBIDA, V_UNI) "
            "values (?,?,?,?,?,?)",
            {id, operation, product, percentage.isNull() ? QVariant() : QVariant(percentage),
             received.isNull() ? QVariant() : QVariant(received),
             unitValue.isNull() ? QVariant() : QVariant(unitValue)});
    return id;
}

int InsertRawLine(Connection &db, int operation, int product, int colour,
                  const QString &colourName, const QVariant &pieces, const QString &kilograms)
{
    const int id = NextId(db, "MATERIAPRIMA");
    // ID_PROD and ID_OP are written as decimal text, and DESCRICAO is copied from the product's
    // ITEM. The pieces go into both QTD and DB. An empty colour name is stored as null, but the
    // kilograms become null only when the QString is null.
    ExecSql(db,
            "insert into MATERIAPRIMA (ID, ID_PROD, DESCRICAO, QTD, DB, DB_PESO, IDCOR, COR, "
            "ID_OP) values (?,?,?,?,?,?,?,?,?)",
            {id, QString::number(product),
             SelectValue(db, "select ITEM from ESTOQUE where ID = ?", {product}), pieces, pieces,
             kilograms.isNull() ? QVariant() : QVariant(kilograms), colour,
             colourName.isEmpty() ? QVariant() : QVariant(colourName),
             QString::number(operation)});
    return id;
}

QStringList TableRows(Connection &db, const QString &table)
{
    QStringList rows;
    SqlQuery query(db);
    // The table name is one of the fixed names the tests pass.
    query.exec(QStringLiteral("select * from %1 order by ID").arg(table));
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.columnCount(); ++i) {
            values << query.value(i).toString();
        }
        // Null values turn into empty text between the | separators.
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

int CountRows(Connection &db, const QString &table, const QString &where,
              const QVariantList &values)
{
    // The where clause is added only when non-empty. For example, ("COR", "ID_PROD = ?", {5}) runs
    // "select count(*) from COR where ID_PROD = ?" with 5 bound.
    return SelectValue(
               db,
               QStringLiteral("select count(*) from %1%2")
                   .arg(table, where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
               values)
        .toInt();
}

QVariant ValueOf(Connection &db, const QString &sql, const QVariantList &values)
{
    return SelectValue(db, sql, values);
}

bool SaveWindowPicture(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        // With no folder set, it saves nothing and reports success, so callers can check the
        // result either way.
        return true;
    }
    QDir().mkpath(folder);
    QTest::qWait(50);
    // name must carry its own file extension, which tells save() the image format.
    return window.grab().save(QDir(folder).filePath(name));
}
