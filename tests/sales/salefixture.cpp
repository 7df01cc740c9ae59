/*
 * Seeds the sale test database and reads it back. SeedSaleData writes two products, two colours of
 * the first product and two sellers inside one RunAction call, and returns their IDs. The other
 * functions read tables back so the tests can count or compare them. Each insert takes its ID from
 * NextId before it writes the row.
 */
#include "tests/sales/salefixture.h"

#include "data/sharedops.h"

namespace {

// Sector and category are fixed, and T_KG and MINIMO start at zero.
int insertProduct(Connection &db, const QString &ref, const QString &item, int pieces,
                  const QString &price, const QString &barcode)
{
    const int id = NextId(db, "ESTOQUE");
    ExecSql(db,
            "insert into ESTOQUE (ID, REF, ITEM, SETOR, CATEGORIA, QTD, T_KG, MINIMO, "
            "PRECO_VENDA, COD_BARRAS) values (?,?,?,?,?,?,?,?,?,?)",
            {id, ref, item, "Vendas", "Camiseta", pieces, "0", 0, price, barcode});
    return id;
}

// A colour belongs to its product through ID_PROD. STATUS starts at 0, and the colour window test
// checks that it is 0 again afterwards.
int insertColour(Connection &db, int product, const QString &code, const QString &colour,
                 const QString &size, int pieces)
{
    const int id = NextId(db, "COR");
    ExecSql(db,
            "insert into COR (ID, ID_PROD, COD, COR, TAM, QTD, PESO, STATUS) "
            "values (?,?,?,?,?,?,?,?)",
            {id, product, code, colour, size, pieces, "0", 0});
    return id;
}

int insertSeller(Connection &db, const QString &name, const QString &commission)
{
    const int id = NextId(db, "VENDEDOR");
    ExecSql(db, "insert into VENDEDOR (ID, NOME, COMISSAO, TIPO) values (?,?,?,?)",
            {id, name, commission, "Loja"});
    return id;
}

} // namespace

SaleFixture SeedSaleData(Connection &db)
{
    SaleFixture shop;
    // All six inserts run inside one RunAction call, and their IDs are recorded as they are made.
    RunAction(db, [&] {
        shop.shirt = insertProduct(db, "C100", "Camiseta", 15, "R$ 50,00", "7890000000100");
        shop.white = insertColour(db, shop.shirt, "01", "Branco", "P", 10);
        shop.black = insertColour(db, shop.shirt, "02", "Preto", "M", 5);
        // The trousers have no colour rows, and their barcode comes from TrousersBarcode.
        shop.trousers = insertProduct(db, "S200", "Calça", 20, "R$ 100,00", TrousersBarcode);
        shop.seller = insertSeller(db, "Ana Paula", "5");
        shop.sellerWithout = insertSeller(db, "Beto", "0");
    });
    return shop;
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
            // Every value is turned into text with toString, so a null and an empty text look the
            // same in the joined row.
            values << query.value(i).toString();
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList SaleTablesSnapshot(Connection &db)
{
    QStringList all;
    // Each table name is placed before its rows, so a row that moves from one table to another
    // shows up as a difference.
    for (const char *table : {"PONTOVENDA", "LISTAVENDA", "ESTOQUE", "COR", "ACOMPANHAMENTO",
                              "CAIXA", "CONTASARECEBER", "CONTASAPAGAR"}) {
        all << QString::fromLatin1(table);
        all << TableRows(db, QString::fromLatin1(table));
    }
    return all;
}

int CountRows(Connection &db, const QString &table, const QString &where,
              const QVariantList &values)
{
    QString sql = QStringLiteral("select count(*) from %1").arg(table);
    // The condition is added only when one is given. Its placeholders are filled from values.
    if (!where.isEmpty()) {
        sql += QStringLiteral(" where ") + where;
    }
    return SelectValue(db, sql, values).toInt();
}

int Pieces(Connection &db, const QString &table, int id)
{
    // Reads the QTD column of that row, whether the table is ESTOQUE or COR.
    return SelectValue(db, QStringLiteral("select QTD from %1 where ID = ?").arg(table), {id})
        .toInt();
}
