// Spreadsheet files read into products, customers and suppliers, through
// the import itself, the admin tool's command and the windows that show
// the rows.
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "registries/clientespicker.h"
#include "stock/stockwindow.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/testdatabase.h"
#include "tools/csvread.h"
#include "tools/importdata.h"
#include "ui/csvexport.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Text in Windows-1252: what the characters used here become there.
QByteArray Windows1252(const QString &text)
{
    // Each character becomes one byte. The euro sign maps to 0x80; every other character keeps its
    // low byte. That is right for ASCII and Latin-1 letters such as ç (U+00E7 -> 0xE7), which
    // covers the characters these tests use.
    QByteArray bytes;
    for (const QChar c : text) {
        if (c == QChar(0x20AC)) {
            bytes += '\x80';
        } else {
            bytes += char(c.unicode() & 0xFF);
        }
    }
    return bytes;
}

// Number of rows in table, used to show that a refused or dry-run import left the table as it was.
int Count(Connection &connection, const char *table)
{
    return SelectValue(connection,
                       QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
        .toInt();
}

// Every row of the table but its picture, as text, in ID order.
QStringList Rows(Connection &connection, const QString &table, const QString &columns)
{
    // Columns are read in the order the caller lists them and joined with '|'. A null reads as an
    // empty string, so a row reads like "6|Azul|P|3|1,5|estoque".
    SqlQuery query(connection);
    query.exec(QStringLiteral("select %1 from %2 order by ID").arg(columns, table));
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.columnCount(); ++i) {
            values << query.value(i).toString();
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Gathers the texts of all problems in the order the import reported them, so the tests can
// compare them as a list or join them into a failure message.
QStringList ProblemTexts(const ImportOutcome &outcome)
{
    QStringList texts;
    for (const ImportProblem &problem : outcome.problems) {
        texts << problem.text();
    }
    return texts;
}

// One list of customer columns drives the insert placeholders, the exported grid's columns and the
// row comparisons. The values in exportedCustomerListImportsBack must follow this order.
const char *const CustomerColumns = "ID, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, "
                                    "CELULAR, CELULAR2, IDENTIDADE, CPF, CNPJ, OBS, EMAIL, "
                                    "STATUS, DT_NASC, DATA";

// Result of one run of the admin program. The -1 default stays when the program cannot be started.
struct AdminRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Unlike runTool, this keeps standard output and standard error apart, so the tests can check
// which channel a message is written to. The program gets no input: its write channel is closed at
// once, and it has up to two minutes to finish.
AdminRun RunAdmin(const QStringList &arguments)
{
    QProcess admin;
    admin.start(QStringLiteral(SC_ADMIN_PROGRAM), arguments);
    if (!admin.waitForStarted()) {
        return {};
    }
    admin.closeWriteChannel();
    admin.waitForFinished(120000);
    return {admin.exitCode(), QString::fromUtf8(admin.readAllStandardOutput()),
            QString::fromUtf8(admin.readAllStandardError())};
}

// True only when the file opened and every byte was written.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Covers reading spreadsheet files with ReadCsv, importing with ImportSpreadsheet, the admin
// program's import command, and the windows that later show the imported rows. Most slots open a
// fresh named database, so no slot sees another slot's rows.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void readsSpreadsheetFiles_data();
    void readsSpreadsheetFiles();
    void importsProductsWithTheirColours();
    void manyProductsKeepTheirOwnColours();
    void threeBadLinesAreReportedAndNothingIsWritten();
    void refusesWithoutWriting_data();
    void refusesWithoutWriting();
    void commandChecksThenWrites();
    void exportedCustomerListImportsBack();
    void stockWindowShowsImportedProducts();
};

// Six files built from the same text: three encodings, three separators, and a byte order mark
// where a file of that kind may carry one.
void TestImport::readsSpreadsheetFiles_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::newRow("UTF-8 with mark, ;") << "UTF-8"
                                        << ";" << true;
    QTest::newRow("UTF-8 without mark, ,") << "UTF-8"
                                           << "," << false;
    QTest::newRow("Windows-1252, ;") << "Windows-1252"
                                     << ";" << false;
    QTest::newRow("Windows-1252, ,") << "Windows-1252"
                                     << "," << false;
    QTest::newRow("Windows-1252, tab") << "Windows-1252"
                                       << "\t" << false;
    QTest::newRow("UTF-16, tab") << "UTF-16"
                                 << "\t" << true;
}

// ReadCsv gets only the bytes, so it has to find the encoding and the separator by itself, and the
// test checks what it found.
void TestImport::readsSpreadsheetFiles()
{
    QFETCH(QString, encoding);
    QFETCH(QString, separator);
    QFETCH(bool, byteOrderMark);
    // A quoted field holding both separators, doubled quotes and a line
    // break; an empty line; a last line without its line break.
    const QString text =
        QStringLiteral("REF|ITEM|OBS\r\n"
                       "A1|\"Camisa; gola \"\"V\"\", 2 €\"|\"linha 1\r\nlinha 2\"\r\n"
                       "\r\n"
                       "Açaí|Calção||\r\n"
                       "B2|\"\"|fim")
            .replace(QLatin1Char('|'), separator);
    // The UTF-16 row also passes through Windows1252 here, but the next branch replaces those
    // bytes.
    QByteArray bytes = encoding == QLatin1String("UTF-8") ? text.toUtf8() : Windows1252(text);
    if (encoding == QLatin1String("UTF-16")) {
        // Copies the raw UTF-16 code units (two bytes each) and puts FF FE in front, the
        // little-endian byte order mark.
        bytes = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        bytes.prepend("\xFF\xFE");
    } else if (byteOrderMark) {
        // EF BB BF is the UTF-8 byte order mark; it must not end up in the first column's name.
        bytes.prepend("\xEF\xBB\xBF");
    }
    const CsvTable table = ReadCsv(bytes);
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    QCOMPARE(table.encoding, encoding);
    // The separator is reported as one character, so the test compares it with the first character
    // of the row's separator.
    QCOMPARE(table.separator, separator.at(0));
    QCOMPARE(table.header, QStringList({"REF", "ITEM", "OBS"}));
    // Six lines in the file give three records: the header is one line, the blank line is skipped,
    // and the quoted line break joins two lines into one record.
    QCOMPARE(table.records.size(), 3);
    QCOMPARE(table.records.at(0).line, 2);
    QCOMPARE(table.records.at(0).fields,
             QStringList({"A1", "Camisa; gola \"V\", 2 €", "linha 1\r\nlinha 2"}));
    // Lines are counted in the file, the broken field's two included.
    QCOMPARE(table.records.at(1).line, 5);
    // The trailing separator on this line gives a fourth, empty field, even though the header has
    // three names.
    QCOMPARE(table.records.at(1).fields, QStringList({"Açaí", "Calção", "", ""}));
    // The last line has no line break, yet it is read as its own record.
    QCOMPARE(table.records.at(2).line, 6);
    QCOMPARE(table.records.at(2).fields, QStringList({"B2", "", "fim"}));

    const CsvTable open = ReadCsv(QStringLiteral("REF|ITEM\nA1|x\nA2|\"sem fim\nA3|y\n")
                                      .replace(QLatin1Char('|'), separator)
                                      .toUtf8());
    // The error points to the line where the quote opens, not to the end of the file.
    QCOMPARE(open.errorLine, 3);
    // The error text is in Portuguese; only the word for quotes is checked.
    QVERIFY(open.error.contains(QStringLiteral("aspas")));

    // Excel's first line naming the separator wins over what the names hold.
    const CsvTable hinted = ReadCsv("sep=,\r\nREF;X,ITEM\r\nA1;1,\"x,y\"\r\n");
    // The comma from "sep=," is used even though the names also contain a semicolon.
    QCOMPARE(hinted.separator, QLatin1Char(','));
    QCOMPARE(hinted.headerLine, 2);
    QCOMPARE(hinted.header, QStringList({"REF;X", "ITEM"}));
    QCOMPARE(hinted.records.at(0).line, 3);
    QCOMPARE(hinted.records.at(0).fields, QStringList({"A1;1", "x,y"}));
}

void TestImport::importsProductsWithTheirColours()
{
    Connection connection;
    // Each slot opens its own fresh database by name, so rows from other slots never show up here.
    DB_CHECK(TestDatabase::openFresh(connection, QStringLiteral("importproducts")));
    // A product already stored with ID 5 makes the imported IDs start at 6, whatever IDs the file
    // lists.
    DB_CHECK(ExecSql(connection, QStringLiteral("insert into ESTOQUE (ID, REF) values (5, 'X')")));
    // The file's "tecido" resolves to this stored "Tecido"; only "Camisetas" is added as a new
    // category.
    DB_CHECK(
        ExecSql(connection,
                QStringLiteral("insert into CAT_ESTOQUE (ID, CATEGORIA) values (1, 'Tecido')")));
    // The colours of A1 are not together, and its second line repeats its
    // columns; A2 has no colours and carries its own stock.
    const QByteArray file =
        "ID;REF;ITEM;CATEGORIA;UN;SETOR;PRECO_VENDA;CUSTO;M_LUCRO;COR;TAM;QTD;PESO\n"
        "99;A1;Malha azul;tecido;kg;produção;R$ 1.234,5;12,5;35;Azul;P;3;1,5\n"
        "98;A2;Camiseta;Camisetas;UN;Vendas;19.9;8;37,5;;;7;\n"
        "97;A1;Malha azul;;;;;;;Verde;M;5;2,25\n"
        "96;A1;;;;;;;;Azul;G;0;\n";
    ImportOutcome outcome;
    // The assignment happens inside DB_CHECK, so a database error during the import fails the test
    // at this point.
    DB_CHECK(outcome = ImportSpreadsheet(connection, ImportKind::Products, file, false));
    QVERIFY2(outcome.problems.isEmpty(), qPrintable(ProblemTexts(outcome).join('\n')));
    QVERIFY(outcome.written);
    // Four lines make two products: the three A1 lines are joined into one product whose three
    // lines become colours.
    QCOMPARE(outcome.rows, 2);
    // A1's lines give Azul/P, Verde/M and Azul/G, so three colours. A2 has an empty COR and gets
    // none.
    QCOMPARE(outcome.colours, 3);
    // Only the category not already stored is listed; "tecido" matched "Tecido" without regard to
    // case.
    QCOMPARE(outcome.newCategories, QStringList({"Camisetas"}));
    // IDs follow the table's own, whatever the file said; money as stored.
    QCOMPARE(Rows(connection, "ESTOQUE",
                  "ID, REF, ITEM, CATEGORIA, UN, SETOR, PRECO_VENDA, CUSTO, M_LUCRO, QTD, T_KG"),
             QStringList({"5|X||||||||0|",
                          "6|A1|Malha azul|Tecido|KG|Produção|R$ 1.234,50|12,5|35%|8|3,75",
                          "7|A2|Camiseta|Camisetas|UN|Vendas|R$ 19,90|8|37,50%|7|"}));
    // A1's totals in ESTOQUE above come from these rows: QTD 8 = 3 + 5 + 0 and T_KG 3,75 = 1,5 +
    // 2,25. The G row's empty PESO is stored as 0. Money is normalised, e.g. "19.9" -> "R$ 19,90"
    // and "37,5" -> "37,50%".
    QCOMPARE(Rows(connection, "COR", "ID_PROD, COR, TAM, QTD, PESO, SITUACAO"),
             QStringList(
                 {"6|Azul|P|3|1,5|estoque", "6|Verde|M|5|2,25|estoque", "6|Azul|G|0|0|estoque"}));
    // The new category takes the next ID after the stored one.
    QCOMPARE(Rows(connection, "CAT_ESTOQUE", "ID, CATEGORIA"),
             QStringList({"1|Tecido", "2|Camisetas"}));
}

// Enough rows that they are written in several statements, the last one
// short: each colour belongs to its product and each total is its own.
void TestImport::manyProductsKeepTheirOwnColours()
{
    Connection connection;
    DB_CHECK(TestDatabase::openFresh(connection, QStringLiteral("importmany")));
    QByteArray file = "REF;ITEM;PRECO_VENDA;COR;TAM;QTD;PESO\n";
    // 457 products of three colours each make 1371 lines after the header.
    const int products = 457;
    for (int product = 1; product <= products; ++product) {
        for (int colour = 1; colour <= 3; ++colour) {
            // For product 12, colour 2 the line reads "R12;Item 12;12,5;C2;P;24;0,5".
            file += "R" + QByteArray::number(product) + ";Item " + QByteArray::number(product) +
                    ";" + QByteArray::number(product) + ",5;C" + QByteArray::number(colour) +
                    ";P;" + QByteArray::number(product * colour) + ";0,5\n";
        }
    }
    ImportOutcome outcome;
    DB_CHECK(outcome = ImportSpreadsheet(connection, ImportKind::Products, file, false));
    QVERIFY2(outcome.written, qPrintable(ProblemTexts(outcome).join('\n')));
    // Each product appears once, however many lines it spans.
    QCOMPARE(outcome.rows, products);
    QCOMPARE(outcome.colours, products * 3);
    // Each product holds 1 + 2 + 3 times its number, in colours of its own.
    QCOMPARE(SelectValue(connection,
                         QStringLiteral("select count(*) from ESTOQUE e where e.QTD = 6 * "
                                        "cast(substring(e.REF from 2) as integer) and "
                                        "e.T_KG = '1,5' and e.ITEM = 'Item ' || "
                                        "substring(e.REF from 2) and (select count(*) from COR c "
                                        "where c.ID_PROD = e.ID) = 3")),
             QVariant(products));
    // The last row by ID is the last product in the file, so IDs follow file order. Its price
    // 457,5 is written as "R$ 457,50".
    QCOMPARE(Rows(connection, "ESTOQUE", "REF, PRECO_VENDA").last(),
             QStringLiteral("R457|R$ 457,50"));
}

void TestImport::threeBadLinesAreReportedAndNothingIsWritten()
{
    Connection connection;
    DB_CHECK(TestDatabase::openFresh(connection, QStringLiteral("importbad")));
    // A product already stored; the counts below must still show only this row after each run.
    DB_CHECK(
        ExecSql(connection, QStringLiteral("insert into ESTOQUE (ID, REF) values (1, 'OLD')")));
    const QByteArray file = "REF;ITEM;PRECO_VENDA;COR;QTD;ATUALIZADO\n"
                            "A1;Saia;10;Azul;1;01/02/2026\n"
                            "A2;Blusa;dez reais;Azul;1;\n"
                            "A3;Vestido;30;Rosa;2;\n"
                            "A4;Short;40;Preto;1,5;\n"
                            "A5;Bermuda;50;Azul;1;31/02/2026\n"
                            "A6;Casaco;60;Azul;1;\n";
    for (const bool dryRun : {true, false}) {
        ImportOutcome outcome;
        DB_CHECK(outcome = ImportSpreadsheet(connection, ImportKind::Products, file, dryRun));
        QCOMPARE(ProblemTexts(outcome),
                 QStringList({"Linha 3, coluna PRECO_VENDA: \"dez reais\" não é um número",
                              "Linha 5, coluna QTD: \"1,5\" não é um número inteiro",
                              "Linha 6, coluna ATUALIZADO: \"31/02/2026\" não é uma data (use "
                              "dd/mm/aaaa)"}));
        QVERIFY(!outcome.written);
        // Only the OLD row from the setup remains.
        QCOMPARE(Count(connection, "ESTOQUE"), 1);
        QCOMPARE(Count(connection, "COR"), 0);
    }
}

void TestImport::refusesWithoutWriting_data()
{
    // The kind travels as an int and is cast back to ImportKind in refusesWithoutWriting.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("problems");
    const int products = int(ImportKind::Products);
    const int customers = int(ImportKind::Customers);
    QTest::newRow("unknown column") << products << QByteArray("REF;ITEM;PRECO\nA1;Saia;10\n")
                                    << QStringList{"Linha 1, coluna PRECO: coluna desconhecida"};
    // Only the start of each message is given; the test compares with startsWith.
    QTest::newRow("picture column") << customers << QByteArray("NOME;FOTO\nAna;x\n")
                                    << QStringList{"Linha 1, coluna FOTO: esta coluna não"};
    QTest::newRow("no reference column") << products << QByteArray("ITEM\nSaia\n")
                                         << QStringList{"Linha 1, coluna REF: falta a coluna"};
    // OLD is the reference the test stores before each run, so the file's third line clashes with
    // it.
    QTest::newRow("reference registered")
        << products << QByteArray("REF\nA2\nOLD\n")
        << QStringList{"Linha 3, coluna REF: referência OLD já cadastrada"};
    // With no COR column, two lines with the same REF cannot be colours of one product, so the
    // second is a repeat.
    QTest::newRow("reference twice without colours")
        << products << QByteArray("REF;QTD\nA1;1\nA1;2\n")
        << QStringList{"Linha 3, coluna REF: referência A1 repetida (linha 2)"};
    // Lines of one product must agree on the product's columns; the second line is compared with
    // the first.
    QTest::newRow("lines of one product disagree")
        << products << QByteArray("REF;ITEM;COR\nA1;Saia;Azul\nA1;Blusa;Rosa\n")
        << QStringList{"Linha 3, coluna ITEM: \"Blusa\" difere do valor da linha 2"};
    // T_KG is the product total, and in the earlier products test it was summed from the colours,
    // so it may not be given beside COR.
    QTest::newRow("product total beside colours")
        << products << QByteArray("REF;T_KG;COR;QTD\nA1;3;Azul;1\n")
        << QStringList{"Linha 2, coluna T_KG: um produto com cores"};
    // "azul"/"p" matches "Azul"/"P" regardless of case.
    QTest::newRow("colour twice") << products << QByteArray("REF;COR;TAM\nA1;Azul;P\nA1;azul;p\n")
                                  << QStringList{"Linha 3, coluna COR: cor e tamanho repetidos"};
    QTest::newRow("size without colour") << products << QByteArray("REF;COR;TAM\nA1;;P\n")
                                         << QStringList{"Linha 2, coluna COR: informe a COR"};
    // UN takes only listed units, so "PC" is refused. TAM holds at most 3 characters, the width
    // COR.TAM has in the created database.
    QTest::newRow("text too long")
        << products << QByteArray("REF;UN;TAM\nA1;UN;\nA2;PC;\nA3;;GGGG\n")
        << QStringList{"Linha 3, coluna UN: \"PC\": use UN, KG",
                       "Linha 4, coluna TAM: texto de 4 caracteres; a coluna aceita 3"};
    QTest::newRow("more fields than columns")
        << customers << QByteArray("NOME;CIDADE\nAna;Recife;PE\nBia;Natal;\n")
        << QStringList{"Linha 2: a linha tem 3 campos e o cabeçalho 2 colunas"};
    // Three problems in two lines, all reported in one run, in line order.
    QTest::newRow("customer without name or status")
        << customers << QByteArray("NOME;STATUS;DT_NASC\n;1;\nBia;talvez;13/13/1990\n")
        << QStringList{"Linha 2, coluna NOME: informe o nome",
                       "Linha 3, coluna STATUS: \"talvez\": use 1 (ativo) ou 0 (inativo)",
                       "Linha 3, coluna DT_NASC: \"13/13/1990\" não é uma data"};
    QTest::newRow("quote never closed")
        << customers << QByteArray("NOME;OBS\nAna;\"sem fim\nBia;x\n")
        << QStringList{"Linha 2: aspas abertas e não fechadas"};
    // A line whose fields are all empty does not count as a row.
    QTest::newRow("nothing but the names") << customers << QByteArray("NOME;CIDADE\n;\n")
                                           << QStringList{"Linha 1: o arquivo não tem linhas"};
}

void TestImport::refusesWithoutWriting()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, problems);
    Connection connection;
    // A separate database for each data row, so each row starts from the same state.
    DB_CHECK(TestDatabase::openFresh(connection, QStringLiteral("importrefused")));
    DB_CHECK(
        ExecSql(connection, QStringLiteral("insert into ESTOQUE (ID, REF) values (1, 'OLD')")));
    ImportOutcome outcome;
    DB_CHECK(outcome = ImportSpreadsheet(connection, ImportKind(kind), file, false));
    const QStringList texts = ProblemTexts(outcome);
    // The number of problems must match exactly, and each text must start with the expected text
    // at the same position.
    QCOMPARE(texts.size(), problems.size());
    for (qsizetype i = 0; i < problems.size(); ++i) {
        QVERIFY2(texts.at(i).startsWith(problems.at(i)), qPrintable(texts.at(i)));
    }
    QVERIFY(!outcome.written);
    // Nothing was added to any table an import could have written to, including new categories.
    QCOMPARE(Count(connection, "ESTOQUE"), 1);
    QCOMPARE(Count(connection, "COR"), 0);
    QCOMPARE(Count(connection, "CLIENTES"), 0);
    QCOMPARE(Count(connection, "CAT_ESTOQUE"), 0);
}

void TestImport::commandChecksThenWrites()
{
    QTemporaryDir folder;
    // A fresh database is copied as DADOS.FDB into a temporary folder, and --bd is given the
    // folder, not the file.
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("importcommand")),
                        folder.filePath(QStringLiteral("DADOS.FDB"))));
    const QString bd = folder.path();
    // Windows-1252 with "," between fields, as a spreadsheet set to it saves.
    const QString suppliers = folder.filePath(QStringLiteral("fornecedores.csv"));
    // The file uses "," between fields and CRLF line ends. The cost 1,25 and the name with a comma
    // are quoted because they contain the separator.
    QVERIFY(WriteFile(suppliers, Windows1252(QStringLiteral(
                                     "NOME,CATEGORIA,CUSTO,CIDADE\r\n"
                                     "Tecelagem São João,Corte,\"1,25\",Maringá\r\n"
                                     "\"Estamparia Arte, Cor & Cia\",Estamparia,,\r\n"))));
    // The dry run must succeed, tell how many rows it would import, and leave the table empty.
    const AdminRun dry =
        RunAdmin({QStringLiteral("import"), QStringLiteral("fornecedores"), suppliers,
                  QStringLiteral("--bd"), bd, QStringLiteral("--dry-run")});
    QCOMPARE(dry.exitCode, 0);
    QVERIFY2(dry.out.contains(QStringLiteral("2 fornecedor(es) seriam importados; nada foi "
                                             "gravado")),
             qPrintable(dry.out + dry.err));
    // Opens a new connection on every call, so it sees what the separate admin process committed.
    const auto suppliersInDatabase = [&] {
        Connection connection;
        connection.open(
            TestDatabase::embeddedParams(folder.filePath(QStringLiteral("DADOS.FDB"))));
        return Rows(connection, QStringLiteral("FORNECEDOR"),
                    QStringLiteral("ID, NOME, CATEGORIA, CUSTO, CIDADE, STATUS, DATA"));
    };
    QStringList rows;
    // The lambda runs inside DB_CHECK so a database error in it fails the test here.
    DB_CHECK(rows = suppliersInDatabase());
    QVERIFY(rows.isEmpty());

    // The same command without --dry-run writes the rows and lists the new categories.
    const AdminRun real = RunAdmin({QStringLiteral("import"), QStringLiteral("fornecedores"),
                                    suppliers, QStringLiteral("--bd"), bd});
    QCOMPARE(real.exitCode, 0);
    QVERIFY2(real.out.contains(QStringLiteral("Importados 2 fornecedor(es)")),
             qPrintable(real.out));
    QVERIFY2(real.out.contains(QStringLiteral("Categorias incluídas: Corte, Estamparia")),
             qPrintable(real.out));
    // The import fills DATA with the day it ran, so the expected rows use today's date.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    DB_CHECK(rows = suppliersInDatabase());
    // IDs start at 1 in the fresh copy and STATUS is set to 1. Empty cost and city read back as
    // empty text.
    QCOMPARE(rows, QStringList({"1|Tecelagem São João|Corte|1,25|Maringá|1|" + today,
                                "2|Estamparia Arte, Cor & Cia|Estamparia|||1|" + today}));

    // A file with errors: each on the error output, exit 1, nothing more written.
    const QString bad = folder.filePath(QStringLiteral("clientes.csv"));
    // A semicolon file with two bad lines: Bia's date "ontem" and Cris's status 2. Ana's line is
    // valid but still not written.
    QVERIFY(WriteFile(bad, "NOME;DT_NASC;STATUS\nAna;01/01/1990;1\nBia;ontem;0\nCris;;2\n"));
    const AdminRun refused = RunAdmin(
        {QStringLiteral("import"), QStringLiteral("clientes"), bad, QStringLiteral("--bd"), bd});
    // Exit code 1 when the file has errors; the messages go to the error output, not to standard
    // output.
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("Linha 3, coluna DT_NASC")),
             qPrintable(refused.err));
    QVERIFY2(refused.err.contains(QStringLiteral("Linha 4, coluna STATUS")),
             qPrintable(refused.err));
    QVERIFY(refused.err.contains(QStringLiteral("2 erro(s) no arquivo; nada foi gravado")));
    {
        Connection connection;
        DB_CHECK(connection.open(
            TestDatabase::embeddedParams(folder.filePath(QStringLiteral("DADOS.FDB")))));
        QCOMPARE(Count(connection, "CLIENTES"), 0);
    }
    // An unknown import kind ("pedidos") gives exit code 2, apart from the 1 for a bad or
    // unreadable file.
    QCOMPARE(RunAdmin({QStringLiteral("import"), QStringLiteral("pedidos"), bad,
                       QStringLiteral("--bd"), bd})
                 .exitCode,
             2);
    // A file that does not exist is reported on the error output with exit code 1.
    const AdminRun missing =
        RunAdmin({QStringLiteral("import"), QStringLiteral("clientes"),
                  folder.filePath(QStringLiteral("nenhum.csv")), QStringLiteral("--bd"), bd});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.err.contains(QStringLiteral("Não foi possível ler o arquivo")));
}

void TestImport::exportedCustomerListImportsBack()
{
    WindowTestEnvironment environment;
    DB_CHECK(environment.openDatabase());
    // The values follow CustomerColumns. They include a name with a semicolon and quotes, a note
    // with a CRLF, a state with a leading space, a 29 February birthday and null columns, the
    // cases an export and import round trip can lose.
    const QVariantList customers[] = {
        {1, "Ana Souza; \"Aninha\"", "Rua A, 10", "Centro", "Recife", "PE", "50000-000",
         "(81) 3333-4444", "(81) 9.9999-0000", QVariant(), "1234567", "111.222.333-44", QVariant(),
         "Cliente antiga\r\nprefere pagar; em dinheiro", "ana@exemplo.com", 1, QDate(1980, 2, 29),
         QDate(2020, 1, 15)},
        {2, "João Açaí", QVariant(), QVariant(), "Porto Velho", " RO", QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), "12.345.678/0001-99", QVariant(),
         QVariant(), 0, QVariant(), QDate(2024, 12, 31)},
        {3, "Zé", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 1,
         QVariant(), QDate(2026, 3, 1)},
    };
    for (const QVariantList &values : customers) {
        // One placeholder per value, bound in the order of CustomerColumns.
        DB_CHECK(ExecSql(environment.db,
                         QStringLiteral("insert into CLIENTES (%1) values (%2)")
                             .arg(QLatin1String(CustomerColumns),
                                  QStringList(values.size(), QStringLiteral("?")).join(',')),
                         values));
    }
    DB_CHECK(environment.openModule());
    // The shared data set that the program's customer screens use, refreshed so it holds the three
    // rows just inserted.
    ClientDataSet &list = SharedDataSet(QStringLiteral("CDScliente"));
    DB_CHECK(list.refresh());
    DBGrid grid;
    grid.setDataSet(&list);
    QList<DBGridColumn> columns;
    // One text column per customer column. DT_NASC and DATA are shown as dates, so the export
    // writes them as the grid shows them.
    for (const QString &field : QString::fromLatin1(CustomerColumns).split(QStringLiteral(", "))) {
        DBGridColumn column = DBGridColumn::text(field);
        if (field.startsWith(QLatin1String("DT")) || field == QLatin1String("DATA")) {
            column.format = DBGridColumn::Format::Date;
        }
        columns << column;
    }
    grid.setColumns(columns);
    const QString path = environment.folderPath() + QStringLiteral("/clientes.csv");
    // The grid's export must report the file as written before it is read back.
    QCOMPARE(ExportGridToCsv(grid, path).status, CsvExportResult::Status::Written);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));

    Connection empty;
    // A second, empty database receives the import, so the comparison below reads from two
    // separate files.
    DB_CHECK(TestDatabase::openFresh(empty, QStringLiteral("importroundtrip")));
    ImportOutcome outcome;
    DB_CHECK(outcome = ImportSpreadsheet(empty, ImportKind::Customers, file.readAll(), false));
    QVERIFY2(outcome.problems.isEmpty(), qPrintable(ProblemTexts(outcome).join('\n')));
    QCOMPARE(outcome.rows, 3);
    const QStringList original = Rows(environment.db, "CLIENTES", CustomerColumns);
    QCOMPARE(original.size(), 3);
    // Every column of every row must match, IDs included.
    QCOMPARE(Rows(empty, "CLIENTES", CustomerColumns), original);

    // The program's own customer list, exported as a user does: Ctrl+Shift+E.
    TfrmClientes picker;
    ShowAndActivate(picker);
    auto *pickerGrid = picker.findChild<DBGrid *>(QStringLiteral("DBGrid1"));
    QVERIFY(pickerGrid);
    const QString pickerPath = environment.folderPath() + QStringLiteral("/cadastrados.csv");
    // The scripted dialogs answer the save-file prompt with this path.
    environment.dialogs->answerText(pickerPath);
    pickerGrid->setFocus();
    // The shortcut goes to the grid after it takes the focus.
    QTest::keyClick(pickerGrid, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    // Polls until the file appears, since the export runs from the event loop.
    QTRY_VERIFY(QFile::exists(pickerPath));
    QFile pickerFile(pickerPath);
    QVERIFY(pickerFile.open(QIODevice::ReadOnly));
    Connection second;
    DB_CHECK(TestDatabase::openFresh(second, QStringLiteral("importpicker")));
    DB_CHECK(outcome =
                 ImportSpreadsheet(second, ImportKind::Customers, pickerFile.readAll(), false));
    QVERIFY2(outcome.written, qPrintable(ProblemTexts(outcome).join('\n')));
    // Only these columns are compared between the picker's export and the source rows.
    const QString shown =
        QStringLiteral("ID, NOME, TELEFONE, CELULAR, CELULAR2, IDENTIDADE, CPF, CNPJ, EMAIL");
    QCOMPARE(Rows(second, QStringLiteral("CLIENTES"), shown),
             Rows(environment.db, QStringLiteral("CLIENTES"), shown));
}

void TestImport::stockWindowShowsImportedProducts()
{
    // The fixture's database must be started before the window is built and stopped at the end.
    StockFixture fixture;
    DB_CHECK(fixture.start());
    // M10 has two colours on two lines; S20 has no colour and carries its own QTD.
    const QByteArray file = "REF;ITEM;UN;COD;COR;TAM;QTD;PESO\n"
                            "M10;Malha;MT;01;Azul;P;3;1,5\n"
                            "M10;Malha;MT;02;Verde;M;5;2,25\n"
                            "S20;Saia;UN;;;;4;\n";
    ImportOutcome outcome;
    DB_CHECK(outcome = ImportSpreadsheet(fixture.db, ImportKind::Products, file, false));
    QVERIFY2(outcome.written, qPrintable(ProblemTexts(outcome).join('\n')));
    // The window is built after the import, so it reads the imported rows.
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *ref = window.findChild<DBEdit *>(QStringLiteral("DBEdit2"));
    auto *pieces = window.findChild<DBEdit *>(QStringLiteral("DBEdit7"));
    auto *colours = window.findChild<DBGrid *>(QStringLiteral("DBGrid1"));
    QVERIFY(ref && pieces && colours);
    // The window opens on M10, the first product written.
    QCOMPARE(ref->text(), QStringLiteral("M10"));
    // DBEdit7 shows M10's quantity, 8 = 3 + 5 from its two colours.
    QCOMPARE(pieces->text(), QStringLiteral("8"));
    // The colour grid lists only the current product's colours; Verde is second, in file order.
    QCOMPARE(colours->dataModel()->rowCount(), 2);
    QCOMPARE(
        colours->dataModel()->index(1, colours->columnOf(QStringLiteral("COR"))).data().toString(),
        QStringLiteral("Verde"));
    // The navigator's Next button moves to the next product.
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("DBNavigator1"))
                          ->findChild<QWidget *>(QStringLiteral("Next")),
                      Qt::LeftButton);
    QCOMPARE(ref->text(), QStringLiteral("S20"));
    QCOMPARE(pieces->text(), QStringLiteral("4"));
    // S20 was imported without colours, so the grid is empty.
    QCOMPARE(colours->dataModel()->rowCount(), 0);
    fixture.stop();
}

// QTEST_MAIN is used because these tests show windows and grids.
QTEST_MAIN(TestImport)
#include "tst_import.moc"
