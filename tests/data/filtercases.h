/*
 * Supplies one shared fixture: a column schema giving each column a Qt type and an SQL type, eight
 * rows keyed by upper-case column names, and filter texts paired with the IDs they must select.
 * FilterFixtureType and FilterFixtureValue both read the schema from FilterFixtureColumns, so type
 * lookups and the typed NULLs of missing columns agree with the declared columns. Every function
 * builds its data again on each call, and nothing is shared between calls. The expected IDs fix
 * how NULLs behave: "TIPO <> 'CORTE'" keeps row 3, whose TIPO is missing, while "NOT (STATUS = 1)"
 * leaves out row 3, whose STATUS is missing.
 */
#pragma once
// Filter texts that the windows set on their datasets, each with the rows it
// selects from one small table. The same table serves the evaluation on rows
// in memory and the SQL run against Firebird: create FilterFixtureTable()
// with FilterFixtureColumns(), insert FilterFixtureRows() (a column missing
// from a row is NULL) and select ID where the filter's SQL condition holds.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// One column of the fixture table, with the type that in-memory lookups use and the type text that
// the SQL side declares.
struct FilterFixtureColumn
{
    // Upper case, and compared exactly both by FilterFixtureType and as the row map key, so
    // "status" finds no column.
    QString name;
    // Reported by FilterFixtureType and used as the metatype of the NULL that FilterFixtureValue
    // returns when a row leaves this column out.
    QMetaType::Type type;
    // Type text for the column's SQL declaration; for example, text("NOME", 80) gives
    // "VARCHAR(80)".
    QString sqlType;
};

// One filter text and the rows it must select, checked against FilterFixtureRows on both the
// in-memory and the SQL side.
struct FilterCase
{
    // Label of the case, naming the window or language feature it covers.
    QString name;
    // Written as the windows type it: lower-case names, no blank before AND ("'3'AND"), leading
    // blanks, and a doubled quote for an apostrophe ('Malhas D''Ávila'). Dates come as dd/MM/yyyy
    // or yyyy-MM-dd, and '__/__/____' stands for a date left empty.
    QString filter;
    // Worked example: "ID_CLIENTE='5'" gives {1, 2}, because only rows 1 and 2 hold 5, row 3 holds
    // 6, row 4 holds 0 and the rest have NULL. Likewise "ID_OP=4" gives {1, 3}, because ID_OP is
    // text and row 2's "04" is not "4". Empty when no row matches.
    QList<int> ids; // ascending
};

// Name of the fixture table, used when creating it and in the SELECT.
inline QString FilterFixtureTable()
{
    return QStringLiteral("FILTRO_TESTE");
}

// Builds the schema again on each call. DT_FILTRO and VALOR are declared as text, not as date or
// number, so filters on them compare strings, and "DATA = DT_FILTRO" is expected to match no row.
inline QList<FilterFixtureColumn> FilterFixtureColumns()
{
    // INTEGER column stored as QMetaType::Int, used for IDs, STATUS and quantities.
    const auto integer = [](const char *name) {
        return FilterFixtureColumn{QLatin1String(name), QMetaType::Int, QStringLiteral("INTEGER")};
    };
    // VARCHAR column of the given length; for example, text("FUNCAO", 200) gives "VARCHAR(200)".
    const auto text = [](const char *name, int size) {
        return FilterFixtureColumn{QLatin1String(name), QMetaType::QString,
                                   QStringLiteral("VARCHAR(%1)").arg(size)};
    };
    // DATE column, whose row values are QDate. ATUALIZADO (TIMESTAMP, QDateTime) and PESO (DOUBLE
    // PRECISION, Double) are listed literally because no helper covers them.
    const auto date = [](const char *name) {
        return FilterFixtureColumn{QLatin1String(name), QMetaType::QDate, QStringLiteral("DATE")};
    };
    // clang-format off
    return {integer("ID"),         integer("ID_CLIENTE"),   integer("ID_USUARIO"),
            integer("ID_PROD"),    integer("ID_FUNC"),      integer("STATUS"),
            integer("QTD"),        integer("MINIMO"),       text("ID_OP", 15),
            text("TIPO", 30),      text("DESPESA", 20),     text("NOME", 80),
            text("CLIENTE", 70),   text("SETOR", 20),       text("CATEGORIA", 40),
            text("ITEM", 60),      text("REF", 25),         text("COR", 40),
            text("FUNCAO", 200),   text("ORIGEM", 70),      text("RECEBIMENTO", 20),
            text("FORMA_PGTO", 30), text("CAIXA", 60),      text("N_DOC", 200),
            text("CPF_CNPJ", 25),  text("VALOR", 20),       text("DT_FILTRO", 20),
            date("DATA"),          date("VENC"),            date("DT_ENTRADA"),
            {QStringLiteral("ATUALIZADO"), QMetaType::QDateTime, QStringLiteral("TIMESTAMP")},
            {QStringLiteral("PESO"), QMetaType::Double, QStringLiteral("DOUBLE PRECISION")}};
    // clang-format on
}

// Column type by exact name, or nullopt for a name outside the schema such as "SALDO" or
// lower-case "status". The fuzz test passes it to FilterExpression::toSql as the type lookup.
inline std::optional<QMetaType::Type> FilterFixtureType(const QString &upperName)
{
    // Scans a freshly built column list, so each lookup costs one full schema build.
    for (const FilterFixtureColumn &column : FilterFixtureColumns()) {
        // Case-sensitive QString comparison, so the caller must pass the upper-case name.
        if (column.name == upperName)
            return column.type;
    }
    // Reached for any name that no column carries, including an empty name.
    return std::nullopt;
}

// Row 0 stands for the ID 0 rows that "ID>0" leaves out; rows 3, 4 and 7
// have NULL STATUS, TIPO, DESPESA, QTD or dates.
inline QList<QVariantMap> FilterFixtureRows()
{
    // Rows 1, 3 and 5 share this exact spelling, so "NOME = 'Malhas D''Ávila'" selects {1, 3, 5}.
    // Row 2's lower-case "malhas d'ávila" joins them only through Upper, which gives {1, 2, 3, 5}.
    const QString malhas = QStringLiteral("Malhas D'Ávila");
    // clang-format off
    return {
        {{"ID", 0}, {"STATUS", 0}, {"TIPO", "ENTRADA"}, {"NOME", "Modelo"}, {"SETOR", "Vendas"}},
        {{"ID", 1}, {"ID_CLIENTE", 5}, {"ID_USUARIO", 5}, {"ID_PROD", 7}, {"ID_FUNC", 1},
         {"STATUS", 0}, {"QTD", 10}, {"MINIMO", 2}, {"ID_OP", "4"}, {"TIPO", "ENTRADA"},
         {"DESPESA", "Única"}, {"NOME", malhas}, {"CLIENTE", "João"}, {"SETOR", "Produção"},
         {"CATEGORIA", "Elástico"}, {"ITEM", "Calça jeans"}, {"REF", "1020"}, {"COR", "AZUL"},
         {"FUNCAO", "Costura"}, {"ORIGEM", "VENDAS"}, {"RECEBIMENTO", "Dinheiro"},
         {"CAIXA", "Loja"}, {"VALOR", "R$ 100,00"}, {"DT_FILTRO", "2015-12-01"},
         {"DATA", QDate(2015, 12, 1)}, {"VENC", QDate(2015, 12, 25)},
         {"DT_ENTRADA", QDate(2015, 12, 1)},
         {"ATUALIZADO", QDateTime(QDate(2015, 12, 25), QTime(10, 30))}, {"PESO", 2.5}},
        {{"ID", 2}, {"ID_CLIENTE", 5}, {"ID_USUARIO", 5}, {"ID_PROD", 8}, {"ID_FUNC", 1},
         {"STATUS", 1}, {"QTD", 1}, {"MINIMO", 3}, {"ID_OP", "04"}, {"TIPO", "ENTRADA"},
         {"DESPESA", "Fixa"}, {"NOME", "malhas d'ávila"}, {"CLIENTE", "Maria"},
         {"SETOR", "Produção"}, {"CATEGORIA", "Elastico"}, {"ITEM", "BOCAL"}, {"REF", "1020 "},
         {"COR", "azul"}, {"FUNCAO", "Costura"}, {"ORIGEM", "VENDAS"},
         {"FORMA_PGTO", "1- DINHEIRO"}, {"CAIXA", "Financeiro"}, {"VALOR", "100,00"},
         {"DT_FILTRO", "2016-01-02"}, {"DATA", QDate(2016, 1, 2)}, {"VENC", QDate(2015, 12, 10)},
         {"ATUALIZADO", QDateTime(QDate(2015, 12, 24), QTime(23, 59, 59))}, {"PESO", 3.0}},
        {{"ID", 3}, {"ID_CLIENTE", 6}, {"ID_USUARIO", 3}, {"ID_PROD", 7}, {"QTD", 5},
         {"MINIMO", 5}, {"ID_OP", "4"}, {"NOME", malhas}, {"CLIENTE", "João"},
         {"SETOR", "Vendas"}, {"CATEGORIA", "Tecido"}, {"ITEM", "calçado"}, {"REF", "1021"},
         {"ORIGEM", "Venda de Produtos nº 12"}, {"RECEBIMENTO", "Cheque"}, {"CAIXA", "Loja"},
         {"DT_FILTRO", "2015-12-31"}, {"DATA", QDate(2015, 12, 31)},
         {"VENC", QDate(2015, 12, 30)}},
        {{"ID", 4}, {"ID_CLIENTE", 0}, {"STATUS", 0}, {"MINIMO", 0}, {"TIPO", "CORTE"},
         {"DESPESA", "Fixa"}, {"NOME", "Ana"}, {"CLIENTE", "Joao"}, {"SETOR", "Vendas"},
         {"ITEM", "Camisa"}, {"REF", "1022"}, {"ORIGEM", "Aluguel"}, {"RECEBIMENTO", "Cartão"},
         {"FORMA_PGTO", "3- CARTÃO"}, {"DT_FILTRO", "2015-11-30"},
         {"DATA", QDate(2015, 11, 30)}, {"VENC", QDate(2015, 12, 1)}},
        {{"ID", 5}, {"ID_USUARIO", 5}, {"STATUS", 1}, {"TIPO", "CHEQUE"}, {"DESPESA", "Única"},
         {"NOME", malhas}, {"ORIGEM", "Aluguel"}, {"N_DOC", "000123"},
         {"CPF_CNPJ", "123.456.789-00"}, {"VALOR", "R$ 100,00"}, {"FORMA_PGTO", "2- CHEQUE"},
         {"DT_FILTRO", "2015-12-25"}, {"DATA", QDate(2015, 12, 25)},
         {"VENC", QDate(2015, 12, 31)}, {"DT_ENTRADA", QDate(2015, 12, 1)}},
        {{"ID", 6}, {"ID_USUARIO", 5}, {"STATUS", 0}, {"TIPO", "CREDITO"},
         {"DESPESA", "Parcelado"}, {"NOME", "ANA"}, {"ORIGEM", "Credito Direto"},
         {"RECEBIMENTO", "Cheque"}, {"CAIXA", "Loja"}, {"N_DOC", "123"},
         {"DT_FILTRO", "2015-12-15"}, {"DATA", QDate(2015, 12, 15)},
         {"VENC", QDate(2015, 12, 30)}},
        {{"ID", 7}, {"ID_PROD", 7}, {"ID_FUNC", 1}, {"STATUS", 0}, {"QTD", 0}, {"MINIMO", 1},
         {"TIPO", "ENTRADA"}, {"CLIENTE", "João"}, {"SETOR", "Produção"}, {"ITEM", "Calção"},
         {"REF", "1020"}, {"COR", "AZUL"}, {"FUNCAO", "Costura"}, {"DT_FILTRO", "2015-12-15"}},
    };
    // clang-format on
}

// The row's value of the column, a typed NULL when the row leaves it out.
inline QVariant FilterFixtureValue(const QVariantMap &row, const FilterFixtureColumn &column)
{
    // QVariantMap::value returns an invalid QVariant when the row has no such key.
    const QVariant value = row.value(column.name);
    // Replaces that invalid QVariant with a null of the column's metatype; for example, row 3 has
    // no STATUS, so it gets a null Int variant rather than an untyped one.
    return value.isValid() ? value : QVariant(QMetaType(column.type));
}

// Filters as the windows build them (with concrete values), then the rest of
// the language: NULLs, Upper(), LIKE, literals that cannot be read.
inline QList<FilterCase> FilterCases()
{
    // clang-format off
    return {
        {"customer purchases", "ID_CLIENTE='5'", {1, 2}},
        {"customer purchases in a period",
         "ID_CLIENTE='5' AND DT_FILTRO>='2015-12-01' AND DT_FILTRO<='2015-12-31'", {1}},
        {"customer statement", "ID_USUARIO='5' and ORIGEM='VENDAS'", {1, 2}},
        {"customer statement in a period",
         "ID_USUARIO='5' AND DATA>='01/12/2015' AND DATA<='31/12/2015'", {1, 5, 6}},
        {"supplier statement in a period, no blank before AND",
         "ID_USUARIO='3'AND NOME='Malhas D''Ávila' AND DATA>='01/12/2015' AND "
         "DATA<='31/12/2015'", {3}},
        {"pending entry lines, lower case", "tipo='ENTRADA' AND status=0", {0, 1, 7}},
        {"launched entry lines", "TIPO='ENTRADA' AND STATUS=1", {2}},
        {"log by launch period", "DT_FILTRO >= '2015-12-01' AND DT_FILTRO <= '2015-12-31'",
         {1, 3, 5, 6, 7}},
        {"sector", "SETOR='Produção'", {1, 2, 7}},
        {"category, accent counts", "CATEGORIA='Elástico'", {1}},
        {"colours of a product", "ID_PROD='7'", {1, 3, 7}},
        {"reference, trailing blanks ignored", "REF='1020'", {1, 2, 7}},
        {"one order", "id='3'", {3}},
        {"search by description", "Upper(ITEM) Like Upper('%cal%')", {1, 2, 3, 7}},
        {"search with an accent", "Upper(ITEM) Like Upper('%calç%')", {1, 3, 7}},
        {"search with a quote", "Upper(NOME) Like Upper('%d''áv%')", {1, 2, 3, 5}},
        {"search by name", "Upper(NOME) Like Upper('%ana%')", {4, 6}},
        {"search fallback", "ID>0", {1, 2, 3, 4, 5, 6, 7}},
        {"sector at or below minimum", "SETOR ='Produção'AND QTD <= MINIMO", {2, 7}},
        {"movement filter", "TIPO ='ENTRADA'AND  DT_FILTRO >='2015-12-01' and "
                            "DT_FILTRO <='2015-12-31'", {1, 7}},
        {"not a cutting operation, NULL type included", "TIPO <> 'CORTE'",
         {0, 1, 2, 3, 5, 6, 7}},
        {"piece-work entry", "id_func ='1'AND ref='1020' AND cor='AZUL' AND funcao='Costura'",
         {1, 7}},
        {"open sales", "STATUS='0'", {0, 1, 4, 6, 7}},
        {"sales products", "SETOR='Vendas'", {0, 3, 4}},
        {"customer in a period", "CLIENTE='João'AND DT_FILTRO >='2015-12-01' and "
                                 "DT_FILTRO <='2015-12-31'", {1, 3, 7}},
        {"finished sales", "STATUS = 1", {2, 5}},
        {"cash sales", "FORMA_PGTO='1- DINHEIRO' OR RECEBIMENTO='Dinheiro'", {1, 2}},
        {"card sales", "FORMA_PGTO='3- CARTÃO' OR RECEBIMENTO='Cartão'", {4}},
        {"cheque sales", "FORMA_PGTO='2- CHEQUE' OR RECEBIMENTO='Cheque'", {3, 5, 6}},
        {"fixed expenses of a period",
         "DESPESA='Fixa' AND VENC>='01/12/2015' AND VENC<='31/12/2015'", {2, 4}},
        {"period without dates", "DESPESA='Fixa' AND VENC>='__/__/____' AND VENC<='__/__/____'",
         {}},
        {"bills of a sale", "ORIGEM='Venda de Produtos nº 12'", {3}},
        {"payables, NULL kind included", "STATUS=0 AND DESPESA<>'Fixa'", {0, 1, 6, 7}},
        {"payables of a period", " STATUS=0 and DESPESA<>'Fixa' AND VENC>='01/12/2015' and "
                                 "VENC <='31/12/2015'", {1, 6}},
        {"all open bills", "STATUS=0", {0, 1, 4, 6, 7}},
        {"open bills of a period", " STATUS=0  AND VENC>='01/12/2015' and VENC <='31/12/2015'",
         {1, 4, 6}},
        {"paid bills of a period", "STATUS=1 and VENC >='01/12/2015' and VENC <='31/12/2015'",
         {2, 5}},
        {"name chosen", "NOME = 'Malhas D''Ávila'", {1, 3, 5}},
        {"name chosen, case counts", "NOME = 'Ana'", {4}},
        {"series of a receivable", "DESPESA='Única' AND NOME='Malhas D''Ávila' AND "
                                   "ORIGEM='Aluguel' AND DT_ENTRADA='01/12/2015' AND "
                                   "VALOR='R$ 100,00'", {5}},
        {"due until today", "VENC <='25/12/2015'", {1, 2, 4}},
        {"due on one day", "VENC ='30/12/2015'", {3, 6}},
        {"earlier open cash rows, empty STATUS open", "DATA<'01/01/2016' AND STATUS<>1",
         {1, 3, 4, 6}},
        {"cash of one day", "DATA='25/12/2015'", {5}},
        {"cheque sales of a period",
         "RECEBIMENTO='Cheque' AND DT_FILTRO>='2015-12-01'AND DT_FILTRO<='2015-12-31'", {3, 6}},
        {"open cash rows", " STATUS<>1", {0, 1, 3, 4, 6, 7}},
        {"cash of a period", "DATA >='01/12/2015' AND DATA<='31/12/2015'", {1, 3, 5, 6}},
        {"cash type of a period", "DATA>='01/12/2015' AND DATA <='31/12/2015'  AND CAIXA ='Loja'",
         {1, 3, 6}},
        {"credits of a period", "DATA >='01/12/2015' AND DATA <='31/12/2015'AND TIPO='CREDITO'",
         {6}},
        {"credits of a cash type", "DATA >='01/12/2015' AND DATA <='31/12/2015' AND "
                                   "TIPO ='CREDITO' AND CAIXA ='Loja'", {6}},
        {"bill of a cheque", "TIPO='CHEQUE'and N_DOC='000123'", {5}},
        {"cheques of a period", "VENC>='01/12/2015'AND VENC <='31/12/2015'", {1, 2, 3, 4, 5, 6}},
        {"cheques of a document", "CPF_CNPJ='123.456.789-00'", {5}},
        {"delete rows where", "ID=5", {5}},
        {"text column, quoted number", "ID_OP='4'", {1, 3}},
        {"text column, number", "ID_OP=4", {1, 3}},
        {"NOT of NULL stays unknown", "NOT (STATUS = 1)", {0, 1, 4, 6, 7}},
        {"NOT of is-not", "NOT (DESPESA <> 'Fixa')", {2, 4}},
        {"brackets and NOT", "(STATUS = 0 OR STATUS = 1) AND NOT TIPO = 'ENTRADA'", {4, 5, 6}},
        {"Upper on both sides", "Upper(NOME) = Upper('malhas d''ávila')", {1, 2, 3, 5}},
        {"Upper twice", "Upper(Upper(NOME)) = 'ANA'", {4, 6}},
        {"LIKE is case-sensitive", "NOME LIKE 'Malhas%'", {1, 3, 5}},
        {"LIKE with _", "REF LIKE '102_'", {1, 3, 4, 7}},
        {"LIKE keeps trailing blanks", "REF LIKE '1020'", {1, 7}},
        {"NOT LIKE", "NOME NOT LIKE '%a'", {0, 6}},
        {"texts by code point", "NOME < 'a'", {0, 1, 3, 4, 5, 6}},
        {"trailing blanks in the literal", "CLIENTE = 'João '", {1, 3, 7}},
        {"unreadable number never equal", "QTD = 'abc'", {}},
        {"unreadable number always different", "QTD <> 'abc'", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"NOT of unreadable, NULL unknown", "NOT (QTD = 'abc')", {1, 2, 3, 7}},
        {"float column", "PESO > 2.5", {2}},
        {"float column, decimal comma text", "PESO = '2,5'", {1}},
        {"float column, integer", "PESO >= 2", {1, 2}},
        {"timestamp from a day", "ATUALIZADO >= '25/12/2015'", {1}},
        {"timestamp with a time", "ATUALIZADO < '25/12/2015 10:30'", {2}},
        {"timestamp against date", "ATUALIZADO > DATA", {1}},
        {"two columns", "QTD > MINIMO OR QTD = MINIMO", {1, 3}},
        {"two columns, is-not with NULLs", "DESPESA <> FORMA_PGTO", {1, 2, 4, 5, 6}},
        {"two columns, NOT equal with NULLs", "NOT (DESPESA = FORMA_PGTO)", {2, 4, 5}},
        {"two columns that never compare", "DATA = DT_FILTRO", {}},
        {"two columns that never compare, is-not", "DATA <> DT_FILTRO", {1, 2, 3, 4, 5, 6, 7}},
        {"NOT of columns that never compare", "NOT (DATA = DT_FILTRO)", {1, 2, 3, 4, 5, 6}},
        {"negative number", "ID > -1 AND ID < 2", {0, 1}},
        {"decimal against integer", "ID = 5.0", {5}},
        {"decimal bound", "QTD < 5.5", {2, 3, 7}},
        {"literals only, true", "'a' = 'a'", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"literals only, false", "1 = 2", {}},
        {"literals only, text as number", "'5' = 5", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"date column, year first", "VENC >= '2015-12-30'", {3, 5, 6}},
        {"nested conditions", "status = 0 and (tipo = 'ENTRADA' or tipo = 'CORTE') and "
                              "not ref like '1020%'", {4}},
        {"text order with NULL", "NOME = 'Malhas D''Ávila' AND CLIENTE > 'J'", {1, 3}},
        {"either of two", "ITEM = 'Calça jeans' OR ITEM = 'BOCAL'", {1, 2}},
    };
    // clang-format on
}
