/*
 * Seeds a small shop for the stock document tests and offers helpers that insert rows, add pending
 * follow-up lines and orders, and read single values or whole-table snapshots back.
 * SeedDocumentShop comes first: the ids it returns are what AddPendingLine takes as colour ids and
 * AddOrder as the supplier id. Every insert goes through InsertRow, which takes the next id from
 * NextId and binds each value as a parameter. Snapshot turns the tables a launch writes into text
 * rows, so a test can compare before and after with one equality.
 */
#pragma once
// A small shop for the stock document tests: a fabric with two colours, an
// elastic colour, a colourless product, a cash type and a supplier, and
// helpers that write pending lines and read back what the database holds.

#include "data/database.h"
#include "data/money.h"
#include "data/sharedops.h"

#include <QStringList>

// Ids of the seeded rows, all zero until SeedDocumentShop fills them.
struct DocumentShop
{
    int fabric = 0; // "Tecido", colours blue (10 pieces, 5,5 kg) and red (5 pieces, 1 kg)
    // Ids of the COR rows of the fabric; they are what AddPendingLine takes as colourId.
    int blue = 0;
    int red = 0;
    int elastic = 0; // "Elástico", one colour: 3 boxes, 120 cones, PESO 600
    // Id of the elastic's only COR row.
    int white = 0;
    int plain = 0; // no colours: 7 pieces, 1,5 kg
    // Id of the FORNECEDOR row, for AddOrder.
    int supplier = 0;
};

// Builds "insert into T (ID, a,b) values (?, ?,?)" with one placeholder per column and binds the
// new id first. For example, FORNECEDOR with {NOME} and {"Malhas Sul"} gives "insert into
// FORNECEDOR (ID, NOME) values (?, ?)" bound to {id, "Malhas Sul"}. columns and values must have
// the same length and order; table and column names go into the SQL text.
inline int InsertRow(Connection &db, const QString &table, const QStringList &columns,
                     const QVariantList &values)
{
    // The id is returned so callers can link rows, such as COR.ID_PROD to an ESTOQUE id.
    const int id = NextId(db, table);
    ExecSql(db,
            QStringLiteral("insert into %1 (ID, %2) values (?, %3)")
                .arg(table, columns.join(QLatin1Char(',')),
                     QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            QVariantList{id} + values);
    return id;
}

inline DocumentShop SeedDocumentShop(Connection &db)
{
    DocumentShop shop;
    // Numbers are stored as text with the decimal comma ("6,5") and prices in the "R$ 10,00" form.
    // The fabric's totals match its colours: 10 + 5 = 15 pieces and 5,5 + 1 = 6,5 kg.
    const QStringList product = {"REF",  "ITEM",        "CATEGORIA", "QTD",
                                 "T_KG", "PRECO_VENDA", "CUSTO",     "COD_BARRAS"};
    const QStringList colour = {"ID_PROD", "COD", "COR", "TAM", "QTD", "PESO"};
    shop.fabric =
        InsertRow(db, "ESTOQUE", product,
                  {"T100", "Malha azul", "Tecido", 15, "6,5", "R$ 10,00", "8", "20260101000001"});
    shop.blue = InsertRow(db, "COR", colour, {shop.fabric, "1", "Azul", "M", 10, "5,5"});
    shop.red = InsertRow(db, "COR", colour, {shop.fabric, "2", "Vermelho", "G", 5, "1"});
    shop.elastic = InsertRow(
        db, "ESTOQUE", product,
        {"E200", "Elástico 3cm", "Elástico", 3, "600", "R$ 2,50", "2", "20260101000002"});
    // The elastic's colour keeps cones in COD ("120"), metres per cone in TAM ("50") and boxes in
    // QTD (3), with PESO equal to the product's T_KG of "600".
    shop.white = InsertRow(db, "COR", colour, {shop.elastic, "120", "Branco", "50", 3, "600"});
    shop.plain =
        InsertRow(db, "ESTOQUE", product,
                  {"P300", "Botão", "Aviamento", 7, "1,5", "R$ 1,00", "0,5", "20260101000003"});
    // Two cash types with access levels 1 and 2; the tests pick "Loja" by its text.
    InsertRow(db, "TIPOCAIXA", {"CAIXA", "NIVEL_ACESSO"}, {"Loja", 1});
    InsertRow(db, "TIPOCAIXA", {"CAIXA", "NIVEL_ACESSO"}, {"Financeiro", 2});
    shop.supplier = InsertRow(db, "FORNECEDOR", {"NOME"}, {"Malhas Sul"});
    return shop;
}

// A pending line of a document, as the windows leave it.
inline int AddPendingLine(Connection &db, const QString &type, const QString &ref, int quantity,
                          int colourId, const QString &weight = QString(),
                          const QString &unitValue = QStringLiteral("10"), int orderId = 0,
                          const QString &cones = QString())
{
    // Optional arguments left at 0 or empty are bound as an empty QVariant instead of 0 or an
    // empty string. STATUS 0 marks the line as pending, and ITEM is "Item " plus the reference.
    return InsertRow(
        db, "ACOMPANHAMENTO",
        {"TIPO", "REF", "ITEM", "QTD", "ID_COR", "KG", "V_UNI", "STATUS", "ID_OP", "CONE"},
        {type, ref, "Item " + ref, quantity, colourId > 0 ? QVariant(colourId) : QVariant(),
         weight.isEmpty() ? QVariant() : QVariant(weight), unitValue, 0,
         orderId > 0 ? QVariant(orderId) : QVariant(),
         cones.isEmpty() ? QVariant() : QVariant(cones)});
}

inline int AddOrder(Connection &db, int supplierId, const QString &supplier,
                    const QString &cashType = QStringLiteral("Financeiro"))
{
    // The order is stored with STATUS 0 and today's date.
    return InsertRow(db, "PEDIDO", {"ID_FORNECEDOR", "FORNECEDOR", "CAIXA", "STATUS", "DATA"},
                     {supplierId, supplier, cashType, 0, QDate::currentDate()});
}

inline QVariant Value(Connection &db, const QString &sql, const QVariantList &values = {})
{
    return SelectValue(db, sql, values);
}

// " where " is added only when a condition is given, e.g. Count(db, "CAIXA") runs "select count(*)
// from CAIXA"; values bind the condition's placeholders.
inline int Count(Connection &db, const QString &table, const QString &where = QString(),
                 const QVariantList &values = {})
{
    return SelectValue(db,
                       QStringLiteral("select count(*) from ") + table +
                           (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                       values)
        .toInt();
}

// Every row of the tables a launch writes, in order: a failed launch must
// leave them exactly as they were.
inline QStringList Snapshot(Connection &db)
{
    // Rows are listed table by table in the order below and by ID within each table, so two
    // snapshots are equal only if every listed column of every row matches. A change to a column
    // not listed here does not show.
    QStringList rows;
    const QStringList selects = {"select ID, QTD, PESO, COD from COR order by ID",
                                 "select ID, QTD, T_KG, ATUALIZADO from ESTOQUE order by ID",
                                 "select ID, STATUS, TIPO_ENTRADA, DT_FILTRO, DATA, V_TOTAL from "
                                 "ACOMPANHAMENTO order by ID",
                                 "select ID, VALOR, CAIXA, HISTORICO from CAIXA order by ID",
                                 "select ID, VALOR, PARCELA_N, VENC from CONTASAPAGAR order by ID",
                                 "select ID, STATUS, DT_ENTREGA from PEDIDO order by ID"};
    for (const QString &sql : selects) {
        SqlQuery query(db);
        query.exec(sql);
        while (query.next()) {
            QStringList values;
            // Each row becomes its columns' text joined by '|', in select order.
            for (int i = 0; i < query.columnCount(); ++i) {
                values << query.value(i).toString();
            }
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}
