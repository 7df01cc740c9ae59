/*
 * Builds the demo database. FillDemoData adds the fixed demo users and then, inside one RunAction
 * callback, fills company settings, people, products and sales before handing the connection to
 * each module's demo filler. Rows go in through insertRow, which takes the next id for the table
 * from NextId and binds it ahead of the given values. fillProducts returns the finished products
 * with the ids of their colour rows. fillSales then uses those ids to point sale lines and stock
 * decrements at real rows, picking products and colours by position, so it depends on the order in
 * which fillProducts creates them.
 */
#include "tools/demodata.h"

#include "accounts/accountsdemo.h"
#include "payroll/payrolldemo.h"
#include "pricing/pricingdemo.h"
#include "production/pieceworkdemo.h"
#include "production/productiondemo.h"
#include "sales/salesdemo.h"
#include "stock/stockdemo.h"
#include "tools/cashchequedemo.h"
#include "tools/registrydemo.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "users/userdata.h"

#include <QDate>

#include <tuple>

namespace {

// Values are bound, but the table and column names are pasted into the SQL text. values must match
// columns in count and order.
int insertRow(Connection &connection, const QString &table, const QStringList &columns,
              const QVariantList &values)
{
    const int id = NextId(connection, table);
    QStringList marks;
    // The <= yields one more mark than there are columns, the extra one being for ID. Example:
    // three columns give "?, ?, ?, ?".
    for (qsizetype i = 0; i <= columns.size(); ++i) {
        marks << QStringLiteral("?");
    }
    QVariantList bound{id};
    bound << values;
    ExecSql(connection,
            QStringLiteral("insert into %1 (ID, %2) values (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            bound);
    return id;
}

// Updates only the settings row with ID 1; if that row is absent, the update changes nothing.
void fillCompany(Connection &connection)
{
    ExecSql(connection,
            QStringLiteral("update EMPRESA_CONFIG set EMPRESA = ?, ENDERECO = ?, BAIRRO = ?, "
                           "CEP = ?, ESTADO = ?, CNPJ = ?, INSCRICAO_EST = ?, FONE = ?, "
                           "FONE2 = ?, EMAIL = ?, SITE = ?, CIDADE = ? where ID = 1"),
            {QStringLiteral("Confecções Brevantino Ltda"),
             QStringLiteral("Rua das Costureiras, 120"), QStringLiteral("Centro"),
             QStringLiteral("37500-000"), QStringLiteral("MG"),
             QStringLiteral("12.345.678/0001-90"), QStringLiteral("123.456.789.0012"),
             QStringLiteral("(35) 3622-1000"), QStringLiteral("(35) 99876-5432"),
             QStringLiteral("contato@brevantino.com.br"), QStringLiteral("www.brevantino.com.br"),
             QStringLiteral("Itajubá")});
}

void fillPeople(Connection &connection)
{
    const QStringList seller = {QStringLiteral("NOME"), QStringLiteral("COMISSAO"),
                                QStringLiteral("TIPO")};
    // Commission is stored as text with a decimal comma ("2,5"). The first seller's "5" matches
    // the 5% commission that fillSales writes on each sale.
    insertRow(connection, QStringLiteral("VENDEDOR"), seller,
              {QStringLiteral("Ana Paula"), QStringLiteral("5"), QStringLiteral("Loja")});
    insertRow(
        connection, QStringLiteral("VENDEDOR"), seller,
        {QStringLiteral("Carlos Eduardo"), QStringLiteral("2,5"), QStringLiteral("Externo")});

    const QStringList customer = {
        QStringLiteral("NOME"),    QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"),
        QStringLiteral("CIDADE"),  QStringLiteral("ESTADO"),   QStringLiteral("TELEFONE"),
        QStringLiteral("CPF"),     QStringLiteral("EMAIL"),    QStringLiteral("STATUS"),
        QStringLiteral("DT_NASC"), QStringLiteral("DATA")};
    const QDate today = QDate::currentDate();
    const struct
    {
        const char *name, *street, *district, *phone, *cpf, *email;
        QDate birthday;
    } customers[] = {
        {"Maria das Graças Souza", "Rua Coronel Carneiro, 45", "Centro", "(35) 3622-1111",
         "123.456.789-09", "maria.souza@exemplo.com.br", QDate(1978, 3, 14)},
        {"João Batista Ferreira", "Av. Paulo Chiaradia, 800", "Varginha", "(35) 3623-2222",
         "987.654.321-00", "joao.ferreira@exemplo.com.br",
         QDate(1985, today.month(), today.day())},
        {"Loja Estrela Modas", "Rua Nova, 12", "BPS", "(35) 3629-3333", "",
         "compras@estrelamodas.com.br", QDate(1990, 11, 2)},
        {"Fernanda Lima Ribeiro", "Rua Dr. Pereira, 230", "Pinheirinho", "(35) 99111-4444",
         "321.654.987-11", "fernanda.ribeiro@exemplo.com.br", QDate(1995, 7, 21)},
    };
    // fillSales refers to customers by ids 1 to 4 and reads each name back by id, so it depends on
    // the ids these four inserts receive.
    for (const auto &row : customers) {
        insertRow(connection, QStringLiteral("CLIENTES"), customer,
                  {QString::fromUtf8(row.name), QString::fromUtf8(row.street),
                   QString::fromUtf8(row.district), QStringLiteral("Itajubá"),
                   QStringLiteral("MG"), QString::fromUtf8(row.phone), QString::fromUtf8(row.cpf),
                   QString::fromUtf8(row.email), 0, row.birthday, today.addDays(-90)});
    }

    const QStringList supplierCategory = {QStringLiteral("CATEGORIA")};
    for (const char *category : {"Tecidos", "Aviamentos", "Serviços"}) {
        insertRow(connection, QStringLiteral("CAT_FORN"), supplierCategory,
                  {QString::fromUtf8(category)});
    }
    const QStringList supplier = {
        QStringLiteral("CATEGORIA"), QStringLiteral("NOME"),     QStringLiteral("CIDADE"),
        QStringLiteral("ESTADO"),    QStringLiteral("TELEFONE"), QStringLiteral("CNPJ"),
        QStringLiteral("EMAIL"),     QStringLiteral("STATUS"),   QStringLiteral("DATA")};
    insertRow(connection, QStringLiteral("FORNECEDOR"), supplier,
              {QStringLiteral("Tecidos"), QStringLiteral("Malharia Santa Rita"),
               QStringLiteral("Americana"), QStringLiteral("SP"), QStringLiteral("(19) 3461-5000"),
               QStringLiteral("11.222.333/0001-44"), QStringLiteral("vendas@santarita.com.br"), 0,
               today.addDays(-200)});
    insertRow(connection, QStringLiteral("FORNECEDOR"), supplier,
              {QStringLiteral("Aviamentos"), QStringLiteral("Aviamentos Sul de Minas"),
               QStringLiteral("Pouso Alegre"), QStringLiteral("MG"),
               QStringLiteral("(35) 3421-7000"), QStringLiteral("55.666.777/0001-88"),
               QStringLiteral("contato@aviamentossul.com.br"), 0, today.addDays(-150)});

    const QStringList cash = {QStringLiteral("CAIXA"), QStringLiteral("NIVEL_ACESSO")};
    // Three cash types are created, with access levels 1, 3 and 3.
    insertRow(connection, QStringLiteral("TIPOCAIXA"), cash, {QStringLiteral("Loja"), 1});
    insertRow(connection, QStringLiteral("TIPOCAIXA"), cash, {QStringLiteral("Financeiro"), 3});
    insertRow(connection, QStringLiteral("TIPOCAIXA"), cash, {QStringLiteral("Banco"), 3});
}

// colourIds and colourNames run in parallel: index i in each refers to the same COR row. Names
// combine colour and size, as in "Preto M".
struct DemoProduct
{
    int id = 0;
    QString ref;
    QString item;
    double price = 0;
    QList<int> colourIds;
    QStringList colourNames;
};

// Creates six stock categories, three finished products and three raw materials. Each finished
// product gets two cost items and nine colour and size rows. Its QTD is inserted as 0 and then set
// to the sum of its colour quantities.
QList<DemoProduct> fillProducts(Connection &connection)
{
    for (const char *category : {"Camiseta", "Calça", "Vestido", "Tecido", "Linha", "Elástico"}) {
        insertRow(connection, QStringLiteral("CAT_ESTOQUE"), {QStringLiteral("CATEGORIA")},
                  {QString::fromUtf8(category)});
    }
    const QStringList product = {
        QStringLiteral("REF"),         QStringLiteral("FORNECEDOR"), QStringLiteral("CATEGORIA"),
        QStringLiteral("ITEM"),        QStringLiteral("SETOR"),      QStringLiteral("RENDIMENTO"),
        QStringLiteral("UN"),          QStringLiteral("QTD"),        QStringLiteral("T_KG"),
        QStringLiteral("MINIMO"),      QStringLiteral("CUSTO"),      QStringLiteral("M_LUCRO"),
        QStringLiteral("PRECO_VENDA"), QStringLiteral("COD_BARRAS"), QStringLiteral("ATUALIZADO")};
    const QStringList colour = {QStringLiteral("ID_PROD"), QStringLiteral("COD"),
                                QStringLiteral("COR"),     QStringLiteral("TAM"),
                                QStringLiteral("QTD"),     QStringLiteral("PESO"),
                                QStringLiteral("STATUS")};
    const struct
    {
        const char *ref, *category, *item;
        double material, labour, price;
        const char *barcode;
    } finished[] = {
        {"1001", "Camiseta", "Camiseta básica gola redonda", 8.4, 4.0, 29.9, "7891000100101"},
        {"1002", "Calça", "Calça jeans feminina", 25.0, 13.0, 89.9, "7891000100202"},
        {"1003", "Vestido", "Vestido midi estampado", 30.0, 15.5, 119.9, "7891000100303"},
    };
    for (const char *category : {"Matéria-prima", "Mão de obra"}) {
        insertRow(connection, QStringLiteral("CAT_CUSTOS"), {QStringLiteral("CATEGORIA")},
                  {QString::fromUtf8(category)});
    }
    const QStringList costItem = {QStringLiteral("CATEGORIA"), QStringLiteral("NOME"),
                                  QStringLiteral("VALOR"), QStringLiteral("DATA"),
                                  QStringLiteral("ST")};
    const QStringList productCost = {QStringLiteral("ID_CUSTO"),  QStringLiteral("ID_PROD"),
                                     QStringLiteral("CATEGORIA"), QStringLiteral("NOME"),
                                     QStringLiteral("VALOR"),     QStringLiteral("DATA"),
                                     QStringLiteral("ST")};
    const QStringList colours = {QStringLiteral("Branco"), QStringLiteral("Preto"),
                                 QStringLiteral("Azul")};
    const QStringList sizes = {QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("G")};
    QList<DemoProduct> products;
    int pieces = 6;
    for (const auto &row : finished) {
        DemoProduct made;
        made.ref = QString::fromUtf8(row.ref);
        made.item = QString::fromUtf8(row.item);
        made.price = row.price;
        int total = 0;
        // CUSTO is material plus labour, for example 8.4 + 4.0 = 12.4 for the first product.
        // PRECO_VENDA goes through FormatMoney, while CUSTO goes through NumberText.
        made.id = insertRow(
            connection, QStringLiteral("ESTOQUE"), product,
            {made.ref, QStringLiteral("Produção própria"), QString::fromUtf8(row.category),
             made.item, QStringLiteral("Vendas"), 0, QStringLiteral("UN"), 0, QStringLiteral("0"),
             5, NumberText(row.material + row.labour), QStringLiteral("100"),
             FormatMoney(row.price), QString::fromUtf8(row.barcode), QDate::currentDate()});
        // Its cost is the sum of its cost items, as the main window recomputes it.
        const QString ref = made.ref;
        // Each cost item is named from its label plus the reference, as in "Tecido 1001". It goes
        // into CUSTOS_ALL, and a copy goes into CUSTOS with ID_CUSTO and ID_PROD placed ahead of
        // the same values.
        for (const auto &[category, name, value] :
             {std::tuple{"Matéria-prima", "Tecido ", row.material},
              std::tuple{"Mão de obra", "Costura ", row.labour}}) {
            const QString itemName = QString::fromUtf8(name) + ref;
            const QVariantList values = {QString::fromUtf8(category), itemName, NumberText(value),
                                         QDate::currentDate(), 0};
            const int item = insertRow(connection, QStringLiteral("CUSTOS_ALL"), costItem, values);
            insertRow(connection, QStringLiteral("CUSTOS"), productCost,
                      QVariantList{item, made.id} + values);
        }
        for (const QString &name : colours) {
            for (const QString &size : sizes) {
                // pieces is declared outside the product loop, so the sequence runs on across all
                // three products and stays between 2 and 12. For the first product, 6, 9, 12, … 30
                // give 8, 11, 3, 6, 9, 12, 4, 7 and 10, a total of 70.
                const int quantity = pieces % 11 + 2;
                pieces += 3;
                total += quantity;
                made.colourIds << insertRow(
                    connection, QStringLiteral("COR"), colour,
                    {made.id, QString(), name, size, quantity, QStringLiteral("0"), 0});
                made.colourNames << name + u' ' + size;
            }
        }
        ExecSql(connection, QStringLiteral("update ESTOQUE set QTD = ? where ID = ?"),
                {total, made.id});
        products << made;
    }
    // Raw material, weighed in kilograms.
    insertRow(connection, QStringLiteral("ESTOQUE"), product,
              {QStringLiteral("MP01"), QStringLiteral("Malharia Santa Rita"),
               QStringLiteral("Tecido"), QStringLiteral("Malha 100% algodão penteada"),
               QStringLiteral("Produção"), 4, QStringLiteral("KG"), 0, QStringLiteral("85,5"), 20,
               QStringLiteral("32,5"), QStringLiteral("0"), FormatMoney(0), QString(),
               QDate::currentDate()});
    insertRow(connection, QStringLiteral("ESTOQUE"), product,
              {QStringLiteral("MP02"), QStringLiteral("Aviamentos Sul de Minas"),
               QStringLiteral("Linha"), QStringLiteral("Linha de costura 120 branca"),
               QStringLiteral("Produção"), 0, QStringLiteral("UN"), 40, QStringLiteral("0"), 10,
               QStringLiteral("4,9"), QStringLiteral("0"), FormatMoney(0), QString(),
               QDate::currentDate()});
    // Elastic: boxes in QTD, cones in COD, metres per cone in TAM, metres in PESO.
    const int elastic =
        insertRow(connection, QStringLiteral("ESTOQUE"), product,
                  {QStringLiteral("MP03"), QStringLiteral("Aviamentos Sul de Minas"),
                   QStringLiteral("Elástico"), QStringLiteral("Elástico chato 15 mm"),
                   QStringLiteral("Produção"), 0, QStringLiteral("MT"), 5, QStringLiteral("5000"),
                   2, QStringLiteral("18,9"), QStringLiteral("0"), FormatMoney(0), QString(),
                   QDate::currentDate()});
    // COD holds the cone count as text, TAM holds 50 metres per cone, and PESO holds cones × 50.
    // Example: 60 cones give 3000. The two rows together, 3 + 2 boxes and 100 cones, add up to the
    // item's QTD of 5 and its "5000" metres.
    for (const auto &[name, boxes, cones] :
         {std::tuple{"Branco", 3, 60}, std::tuple{"Preto", 2, 40}}) {
        insertRow(connection, QStringLiteral("COR"), colour,
                  {elastic, QString::number(cones), QString::fromUtf8(name), QStringLiteral("50"),
                   boxes, NumberText(cones * 50.0), 0});
    }
    return products;
}

// Each sale writes a PONTOVENDA header, one LISTAVENDA line, a decrement on both the COR row and
// the ESTOQUE total, an ACOMPANHAMENTO log entry and a CAIXA credit. product indexes into the list
// from fillProducts. colour indexes into that product's nine rows, ordered colour first and then
// P, M, G, so index 5 is "Preto G".
void fillSales(Connection &connection, const QList<DemoProduct> &products)
{
    const QStringList sale = {
        QStringLiteral("TIPO"),    QStringLiteral("DT_SAIDA"),   QStringLiteral("ID_CLIENTE"),
        QStringLiteral("CLIENTE"), QStringLiteral("DESCONTO"),   QStringLiteral("VENDEDOR"),
        QStringLiteral("ID_VEND"), QStringLiteral("FORMA_PGTO"), QStringLiteral("TOTAL"),
        QStringLiteral("STATUS"),  QStringLiteral("ENTRADA"),    QStringLiteral("DT_FILTRO"),
        QStringLiteral("V_PAGO"),  QStringLiteral("TROCO"),      QStringLiteral("COMISSAO1")};
    const QStringList line = {
        QStringLiteral("REF"),       QStringLiteral("ID_COMPRA"),   QStringLiteral("QUANT"),
        QStringLiteral("ITEM"),      QStringLiteral("ID_COR"),      QStringLiteral("COR"),
        QStringLiteral("VALOR_UNI"), QStringLiteral("VALOR_TOTAL"), QStringLiteral("ID_PROD")};
    const QStringList log = {
        QStringLiteral("REF"),    QStringLiteral("ITEM"),     QStringLiteral("TIPO"),
        QStringLiteral("DATA"),   QStringLiteral("QTD"),      QStringLiteral("ID_COR"),
        QStringLiteral("COR"),    QStringLiteral("V_UNI"),    QStringLiteral("V_TOTAL"),
        QStringLiteral("STATUS"), QStringLiteral("DT_FILTRO")};
    const QStringList cashBook = {QStringLiteral("ID_OP"),     QStringLiteral("ORIGEM"),
                                  QStringLiteral("HISTORICO"), QStringLiteral("VALOR"),
                                  QStringLiteral("CAIXA"),     QStringLiteral("TIPO"),
                                  QStringLiteral("DATA"),      QStringLiteral("STATUS")};
    const struct
    {
        int daysAgo, customer, product, colour, quantity;
    } sales[] = {{6, 1, 0, 1, 2}, {3, 2, 1, 4, 1}, {1, 3, 2, 7, 1}, {0, 4, 0, 5, 3}};
    for (const auto &row : sales) {
        const DemoProduct &product = products.at(row.product);
        const QDate day = QDate::currentDate().addDays(-row.daysAgo);
        // Example: the last row sells 3 of the first product at 29.9, so total is 89.7, TOTAL
        // becomes "89,70", and the commission is 4.485 before NumberText.
        const double total = product.price * row.quantity;
        const QString customerName =
            SelectValue(connection, QStringLiteral("select NOME from CLIENTES where ID = ?"),
                        {row.customer})
                .toString();
        // The sale is credited to the first seller, with ID_VEND 1, and paid in cash.
        const int saleId = insertRow(
            connection, QStringLiteral("PONTOVENDA"), sale,
            {QStringLiteral("Venda"), BrazilianDateText(day), row.customer, customerName,
             QStringLiteral("0"), QStringLiteral("Ana Paula"), 1, QStringLiteral("1- DINHEIRO"),
             QString::number(total, 'f', 2).replace(u'.', u','), 1, QStringLiteral("0"),
             FilterDateText(day), NumberText(total), QStringLiteral("0"),
             NumberText(total * 0.05)});
        const int colourId = product.colourIds.at(row.colour);
        const QString colourName = product.colourNames.at(row.colour);
        insertRow(connection, QStringLiteral("LISTAVENDA"), line,
                  {product.ref, saleId, QString::number(row.quantity), product.item, colourId,
                   colourName, FormatMoney(product.price), NumberText(total), product.id});
        // Example: the first row takes 2 from the first product's "Branco M", which was created
        // with 11.
        ExecSql(connection, QStringLiteral("update COR set QTD = QTD - ? where ID = ?"),
                {row.quantity, colourId});
        ExecSql(connection, QStringLiteral("update ESTOQUE set QTD = QTD - ? where ID = ?"),
                {row.quantity, product.id});
        // As finishing a sale logs it: the line's own price text, pending status.
        insertRow(connection, QStringLiteral("ACOMPANHAMENTO"), log,
                  {product.ref, product.item, QStringLiteral("VENDA"), BrazilianDateText(day),
                   row.quantity, colourId, colourName, FormatMoney(product.price),
                   NumberText(total), 0, FilterDateText(day)});
        // The cash entry points back at the sale through ID_OP and carries the sale id in its
        // history text.
        insertRow(connection, QStringLiteral("CAIXA"), cashBook,
                  {saleId, QStringLiteral("VENDAS"),
                   QStringLiteral("Venda de Produtos nº %1").arg(saleId), NumberText(total),
                   QStringLiteral("Loja"), QStringLiteral("CREDITO"), day, 0});
    }
}

} // namespace

// The list is built once, on the first call, and returned by reference. It holds four users with
// access levels 3 down to 0.
const QList<DemoUser> &DemoUsers()
{
    static const QList<DemoUser> users = {
        {QStringLiteral("admin"), QStringLiteral("3333"), 3},
        {QStringLiteral("gerente"), QStringLiteral("2222"), 2},
        {QStringLiteral("vendedor"), QStringLiteral("1111"), 1},
        {QStringLiteral("visitante"), QStringLiteral("0000"), 0},
    };
    return users;
}

void FillDemoData(Connection &connection)
{
    // Users are added before and outside the RunAction callback; everything else is written inside
    // it.
    for (const DemoUser &user : DemoUsers()) {
        AddUser(connection, user.name, user.password, user.level);
    }
    RunAction(connection, [&] {
        fillCompany(connection);
        fillPeople(connection);
        // Nesting the calls makes fillProducts finish before fillSales receives its products. The
        // module fillers that follow run after the core rows are in place, as cashchequedemo.h
        // requires.
        fillSales(connection, fillProducts(connection));
        FillRegistryDemoData(connection);
        FillCashChequeDemoData(connection);
        FillProductionDemoData(connection);
        FillPieceworkDemoData(connection);
        FillAccountsDemoData(connection);
        FillPricingDemoData(connection);
        FillPayrollDemoData(connection);
        FillStockDocumentDemoData(connection);
        FillDetailedSaleDemoData(connection);
    });
}
