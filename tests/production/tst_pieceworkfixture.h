#pragma once
// A small sewing room for the piece-work tests: two active employees and one
// who left, a shirt held in two colours and trousers without colours, two
// sewing functions and a catalogue with a bonus and an advance.

#include "data/database.h"
#include "data/sharedops.h"

#include <QStringList>

struct PieceworkShop
{
    int ana = 0;      // active; has the shirt and "Costura" on it
    int bruno = 0;    // active
    int carla = 0;    // left the firm (STATUS 0)
    int shirt = 0;    // "C100" "Camiseta", Vendas, colours below
    int blue = 0;     // "Azul" M, 2 pieces in stock
    int black = 0;    // "Preto" M, 0 pieces
    int trousers = 0; // "S200" "Calça", Vendas, no colours, 1 piece
    int sewing = 0;   // CUSTOS_ALL "Costura", "0,25" a piece
    int hem = 0;      // CUSTOS_ALL "Bainha", "0.5" a piece
    int bonus = 0;    // catalogue "Bônus", "12,50"
    int advance = 0;  // catalogue "Vale", "-12.50"
};

inline PieceworkShop SeedPieceworkShop(Connection &db)
{
    PieceworkShop shop;
    RunAction(db, [&] {
        const auto addEmployee = [&](const QString &name, int status) {
            const int id = NextId(db, "FUNC");
            ExecSql(db, "insert into FUNC (ID, NOME, STATUS) values (?, ?, ?)",
                    {id, name, status});
            return id;
        };
        shop.ana = addEmployee("Ana Souza", 1);
        shop.bruno = addEmployee("Bruno Lima", 1);
        shop.carla = addEmployee("Carla Dias", 0);
        const auto addProduct = [&](const QString &ref, const QString &item, int pieces) {
            const int id = NextId(db, "ESTOQUE");
            ExecSql(db,
                    "insert into ESTOQUE (ID, REF, ITEM, SETOR, QTD, UN) values "
                    "(?, ?, ?, 'Vendas', ?, 'PC')",
                    {id, ref, item, pieces});
            return id;
        };
        shop.shirt = addProduct("C100", "Camiseta", 2);
        shop.trousers = addProduct("S200", "Calça", 1);
        const auto addColour = [&](const QString &name, int pieces) {
            const int id = NextId(db, "COR");
            ExecSql(db, "insert into COR (ID, ID_PROD, COR, TAM, QTD) values (?, ?, ?, 'M', ?)",
                    {id, shop.shirt, name, pieces});
            return id;
        };
        shop.blue = addColour("Azul", 2);
        shop.black = addColour("Preto", 0);
        const auto addCost = [&](const QString &name, const QString &value) {
            const int id = NextId(db, "CUSTOS_ALL");
            ExecSql(db,
                    "insert into CUSTOS_ALL (ID, CATEGORIA, NOME, VALOR) values "
                    "(?, 'Mão de obra', ?, ?)",
                    {id, name, value});
            for (int product : {shop.shirt, shop.trousers}) {
                ExecSql(db,
                        "insert into CUSTOS (ID, ID_CUSTO, ID_PROD, NOME, VALOR) values "
                        "(?, ?, ?, ?, ?)",
                        {NextId(db, "CUSTOS"), id, product, name, value});
            }
            return id;
        };
        shop.sewing = addCost("Costura", "0,25");
        shop.hem = addCost("Bainha", "0.5");
        ExecSql(db, "insert into REF_FUNC (ID, ID_REF, ID_FUNC) values (?, ?, ?)",
                {NextId(db, "REF_FUNC"), shop.shirt, shop.ana});
        ExecSql(db, "insert into FUNCOES_FUNC (ID, ID_FUNC, ID_CUSTO, ID_REF) values (?, ?, ?, ?)",
                {NextId(db, "FUNCOES_FUNC"), shop.ana, shop.sewing, shop.shirt});
        const auto addEntry = [&](const QString &description, const QString &value) {
            const int id = NextId(db, "LISTA_LANCAMENTO_FUNC");
            ExecSql(db,
                    "insert into LISTA_LANCAMENTO_FUNC (ID, DESCRICAO, VALOR) values (?, ?, ?)",
                    {id, description, value});
            return id;
        };
        shop.bonus = addEntry("Bônus", "12,50");
        shop.advance = addEntry("Vale", "-12.50");
    });
    return shop;
}

// ID_FUNC, REF, COR, FUNCAO, CUSTO, QTD, TOTAL, STATUS of every entry, by ID.
inline QList<QStringList> PieceworkEntries(Connection &db)
{
    QList<QStringList> rows;
    SqlQuery query(db);
    query.exec("select ID_FUNC, REF, COR, FUNCAO, CUSTO, QTD, TOTAL, STATUS from PRODUCAO_FUNC "
               "order by ID");
    while (query.next()) {
        QStringList row;
        for (int column = 0; column < 8; ++column) {
            row << query.value(column).toString();
        }
        rows << row;
    }
    return rows;
}
