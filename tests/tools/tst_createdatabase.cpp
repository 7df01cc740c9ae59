// A database made by "sistema-comercial-admin create" holds every table with
// its columns and widths, and Firebird's own tools read, back up and restore it.
#include "data/database.h"
#include "tests/support/testdatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One expected text column: the table and column names as the catalogue stores them, and the width
// in characters that the created database must give it.
struct ColumnWidth
{
    // Table name in upper case, matched against the trimmed RDB$RELATION_NAME.
    const char *table;
    // Column name in upper case, matched against the trimmed RDB$FIELD_NAME.
    const char *column;
    // Expected RDB$CHARACTER_LENGTH; the check reports -1 for a column with no character length
    // and -2 for a column that does not exist.
    int width;
};

// Text columns and their widths as the subsystems define them.
const ColumnWidth ExpectedWidths[] = {{"CONFIG", "ANIVERSARIANTE_INI", 5},
                                      {"CONFIG", "CONTAS_INI", 5},
                                      {"USUARIO", "USUARIO", 30},
                                      {"EMPRESA_CONFIG", "EMPRESA", 100},
                                      {"EMPRESA_CONFIG", "ENDERECO", 200},
                                      {"EMPRESA_CONFIG", "BAIRRO", 100},
                                      {"EMPRESA_CONFIG", "CEP", 20},
                                      {"EMPRESA_CONFIG", "ESTADO", 80},
                                      {"EMPRESA_CONFIG", "CNPJ", 100},
                                      {"EMPRESA_CONFIG", "INSCRICAO_EST", 80},
                                      {"EMPRESA_CONFIG", "FONE", 20},
                                      {"EMPRESA_CONFIG", "FONE2", 20},
                                      {"EMPRESA_CONFIG", "EMAIL", 100},
                                      {"EMPRESA_CONFIG", "SITE", 200},
                                      {"EMPRESA_CONFIG", "CIDADE", 250},
                                      {"CLIENTES", "NOME", 80},
                                      {"CLIENTES", "ENDERECO", 80},
                                      {"CLIENTES", "BAIRRO", 50},
                                      {"CLIENTES", "CIDADE", 50},
                                      {"CLIENTES", "ESTADO", 40},
                                      {"CLIENTES", "CEP", 15},
                                      {"CLIENTES", "TELEFONE", 15},
                                      {"CLIENTES", "IDENTIDADE", 15},
                                      {"CLIENTES", "CNPJ", 40},
                                      {"CLIENTES", "EMAIL", 35},
                                      {"FORNECEDOR", "CATEGORIA", 40},
                                      {"FORNECEDOR", "NOME", 80},
                                      {"FORNECEDOR", "ENDERECO", 80},
                                      {"FORNECEDOR", "BAIRRO", 40},
                                      {"FORNECEDOR", "CIDADE", 40},
                                      {"FORNECEDOR", "ESTADO", 10},
                                      {"FORNECEDOR", "CEP", 15},
                                      {"FORNECEDOR", "TELEFONE", 15},
                                      {"FORNECEDOR", "CELULAR", 15},
                                      {"FORNECEDOR", "CELULAR2", 15},
                                      {"FORNECEDOR", "CNPJ", 25},
                                      {"FORNECEDOR", "EMAIL", 40},
                                      {"FUNC", "NOME", 80},
                                      {"FUNC", "ENDERECO", 80},
                                      {"FUNC", "BAIRRO", 50},
                                      {"FUNC", "CIDADE", 50},
                                      {"FUNC", "UF", 2},
                                      {"FUNC", "CEP", 15},
                                      {"FUNC", "FONE", 30},
                                      {"FUNC", "CELULAR", 30},
                                      {"FUNC", "CELULAR2", 50},
                                      {"FUNC", "PONTOREF", 90},
                                      {"FUNC", "DNASC", 12},
                                      {"FUNC", "OBSSAUDE", 90},
                                      {"FUNC", "EMAIL", 50},
                                      {"FUNC", "ADMISSAO", 10},
                                      {"FUNC", "FERIAS", 10},
                                      {"FUNC", "FUNCAO", 50},
                                      {"FUNC", "INSS", 15},
                                      {"FUNC", "SETOR", 30},
                                      {"DESC_FUNCIONARIO", "TIPO", 30},
                                      {"DESC_FUNCIONARIO", "ORIGEM", 70},
                                      {"VENDEDOR", "NOME", 50},
                                      {"VENDEDOR", "COMISSAO", 10},
                                      {"VENDEDOR", "TIPO", 20},
                                      {"ESTOQUE", "REF", 25},
                                      {"ESTOQUE", "FORNECEDOR", 30},
                                      {"ESTOQUE", "CATEGORIA", 40},
                                      {"ESTOQUE", "FABRICANTE", 30},
                                      {"ESTOQUE", "ITEM", 60},
                                      {"ESTOQUE", "SETOR", 20},
                                      {"ESTOQUE", "UN", 2},
                                      {"ESTOQUE", "T_KG", 15},
                                      {"ESTOQUE", "CUSTO", 15},
                                      {"ESTOQUE", "M_LUCRO", 15},
                                      {"ESTOQUE", "CUSTO_MEDIO", 15},
                                      {"ESTOQUE", "PRECO_VENDA", 20},
                                      {"ESTOQUE", "PRODUCAO_SEMANAL", 20},
                                      {"ESTOQUE", "TEMPO_REST", 20},
                                      {"ESTOQUE", "GASTO_PECA", 20},
                                      {"ESTOQUE", "PREV_COMPRA", 20},
                                      {"ESTOQUE", "COD_BARRAS", 350},
                                      {"ESTOQUE", "T_CUSTO", 25},
                                      {"ESTOQUE", "T_VENDA", 25},
                                      {"COR", "COD", 20},
                                      {"COR", "COR", 40},
                                      {"COR", "TAM", 3},
                                      {"COR", "PESO", 15},
                                      {"COR", "SITUACAO", 20},
                                      {"COR", "MT_CONE", 25},
                                      {"ACOMPANHAMENTO", "REF", 20},
                                      {"ACOMPANHAMENTO", "ITEM", 60},
                                      {"ACOMPANHAMENTO", "TIPO", 25},
                                      {"ACOMPANHAMENTO", "TIPO_ENTRADA", 100},
                                      {"ACOMPANHAMENTO", "DATA", 15},
                                      {"ACOMPANHAMENTO", "COR", 50},
                                      {"ACOMPANHAMENTO", "KG", 20},
                                      {"ACOMPANHAMENTO", "V_UNI", 20},
                                      {"ACOMPANHAMENTO", "V_TOTAL", 20},
                                      {"ACOMPANHAMENTO", "DT_FILTRO", 20},
                                      {"ACOMPANHAMENTO", "CONE", 25},
                                      {"ACOMPANHAMENTO", "MT_CONE", 25},
                                      {"PEDIDO", "FORNECEDOR", 100},
                                      {"PEDIDO", "PREVISAO", 20},
                                      {"PEDIDO", "PRAZO_PAG", 10},
                                      {"PEDIDO", "TOTAL", 20},
                                      {"PEDIDO", "CAIXA", 40},
                                      {"CONTASAPAGAR", "DT_FILTRO", 20},
                                      {"PONTOVENDA", "TIPO", 30},
                                      {"PONTOVENDA", "DT_SAIDA", 20},
                                      {"PONTOVENDA", "CLIENTE", 70},
                                      {"PONTOVENDA", "DESCONTO", 15},
                                      {"PONTOVENDA", "RECEBIMENTO", 20},
                                      {"PONTOVENDA", "VENDEDOR", 50},
                                      {"PONTOVENDA", "FORMA_PGTO", 30},
                                      {"PONTOVENDA", "TIPO_PAG", 20},
                                      {"PONTOVENDA", "TOTAL", 20},
                                      {"PONTOVENDA", "CAIXA", 80},
                                      {"PONTOVENDA", "ENTRADA", 30},
                                      {"PONTOVENDA", "DT_FILTRO", 30},
                                      {"PONTOVENDA", "V_PAGO", 25},
                                      {"PONTOVENDA", "TROCO", 25},
                                      {"PONTOVENDA", "COMISSAO1", 25},
                                      {"LISTAVENDA", "REF", 20},
                                      {"LISTAVENDA", "QUANT", 20},
                                      {"LISTAVENDA", "ITEM", 70},
                                      {"LISTAVENDA", "COR", 20},
                                      {"LISTAVENDA", "VALOR_UNI", 20},
                                      {"LISTAVENDA", "VALOR_TOTAL", 20},
                                      {"HIST_TROCA_VENDA", "V_UNI", 25},
                                      {"HIST_TROCA_VENDA", "V_TOTAL", 25},
                                      {"HIST_TROCA_VENDA", "USUARIO_RESP", 200},
                                      {"CONTASAPAGAR", "DESPESA", 20},
                                      {"CONTASAPAGAR", "NOME", 70},
                                      {"CONTASAPAGAR", "ORIGEM", 70},
                                      {"CONTASAPAGAR", "N_DOC", 200},
                                      {"CONTASAPAGAR", "VALOR", 15},
                                      {"CONTASAPAGAR", "FREQ", 25},
                                      {"CONTASAPAGAR", "PARCELA_N", 10},
                                      {"CONTASAPAGAR", "FORMA_PAG", 200},
                                      {"CONTASAPAGAR", "CAIXA", 40},
                                      {"CONTASAPAGAR", "MULTA", 20},
                                      {"CONTASAPAGAR", "JUROS", 20},
                                      {"CONTASAPAGAR", "CATEGORIA", 100},
                                      {"CAIXA", "ORIGEM", 30},
                                      {"CAIXA", "HISTORICO", 70},
                                      {"CAIXA", "N_DOC", 80},
                                      {"CAIXA", "VALOR", 20},
                                      {"CAIXA", "CAIXA", 60},
                                      {"CAIXA", "TIPO", 30},
                                      {"CAIXA", "NOME", 400},
                                      {"CAIXA", "ENTRADA", 25},
                                      {"CAIXA", "VALOR_FECHAMENTO", 25},
                                      {"TIPOCAIXA", "CAIXA", 60},
                                      {"CHEQUE_HISTORICO", "TIPO", 40},
                                      {"CHEQUE_HISTORICO", "HISTORICO", 200}};

// Starts the program, writes the whole input to its standard input, closes it and waits up to
// 120000 ms (two minutes) for the program to end. It returns the exit code and puts standard
// output and standard error, merged, into output. It returns -1 when the program cannot be
// started, and output is then left as it was.
int runTool(const QString &program, const QStringList &arguments, const QByteArray &input,
            QString *output)
{
    QProcess tool;
    // Merging the channels lets a failed check print the tool's own error text along with its
    // normal output.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForStarted()) {
        return -1;
    }
    tool.write(input);
    // Closing the write channel sends end of input, so a tool that reads commands from standard
    // input, as isql does, stops after the last command instead of waiting for more.
    tool.closeWriteChannel();
    tool.waitForFinished(120000);
    *output = QString::fromUtf8(tool.readAll());
    // For the tools run here, 0 means success; the tests compare against it.
    return tool.exitCode();
}

} // namespace

// Creates one database with the admin program in initTestCase, then checks it in two ways: by
// reading Firebird's catalogue through the program's own connection, and by running isql and gbak
// on the same file. Both test slots use the file path that initTestCase stores.
class TestCreateDatabase : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the other slots. If it fails, none of them run, so the two checks
    // never see a half-made file.
    void initTestCase();
    // Compares every ExpectedWidths entry with the catalogue and checks that every table has ID in
    // its primary key.
    void everyColumnHasItsWidth();
    // Reads the file with isql, backs it up and restores it with gbak, and opens the restored
    // copy.
    void firebirdToolsReadBackUpAndRestoreIt();

private:
    // The temporary folder holds the database, its backup and the restored copy, and it is deleted
    // together with the test object.
    QTemporaryDir m_folder;
    // Path of DADOS.FDB inside m_folder; it is set in initTestCase and read by both checks.
    QString m_file;
};

void TestCreateDatabase::initTestCase()
{
    // The file does not exist yet; the create command makes it.
    m_file = m_folder.filePath("DADOS.FDB");
    QString output;
    const int code = runTool(SC_ADMIN_PROGRAM, {"create", m_file}, {}, &output);
    // The tool's merged output becomes the failure message, so a failed create shows why it
    // failed.
    QVERIFY2(code == 0, qPrintable(output));
}

void TestCreateDatabase::everyColumnHasItsWidth()
{
    Connection connection;
    // Opens the created file through the embedded connection parameters, the same route the
    // program uses.
    DB_CHECK(connection.open(TestDatabase::embeddedParams(m_file)));
    QHash<QString, int> widths;
    SqlQuery query(connection);
    // Joins each user column (system flag 0) with the domain behind it. RDB$CHARACTER_LENGTH gives
    // the width in characters for text domains and is null for other types. The names are trimmed
    // because the catalogue pads them with spaces.
    DB_CHECK(query.exec("select trim(r.RDB$RELATION_NAME), trim(r.RDB$FIELD_NAME), "
                        "f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS r join RDB$FIELDS f "
                        "on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where r.RDB$SYSTEM_FLAG = 0"));
    while (query.next()) {
        // Keys take the form TABLE.COLUMN, for example "ESTOQUE.COD_BARRAS" -> 350. A null length
        // is stored as -1, so a column expected to be text but made numeric shows as -1.
        widths.insert(query.value(0).toString() + "." + query.value(1).toString(),
                      query.value(2).isNull() ? -1 : query.value(2).toInt());
    }
    QStringList wrong;
    for (const ColumnWidth &expected : ExpectedWidths) {
        // Builds the same TABLE.COLUMN key used in widths, for example "CLIENTES.NOME".
        const QString key = QString("%1.%2").arg(expected.table, expected.column);
        // The -2 default separates a missing column from a non-text one: a missing CLIENTES.NOME
        // gives "CLIENTES.NOME: -2 instead of 80".
        if (widths.value(key, -2) != expected.width) {
            wrong << QString("%1: %2 instead of %3")
                         .arg(key)
                         .arg(widths.value(key, -2))
                         .arg(expected.width);
        }
    }
    // All mismatches are gathered first and shown together in one failure, not just the first one
    // found.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
    // Every table has ID as its key.
    const int withoutKey =
        SelectValue(
            connection,
            "select count(*) from RDB$RELATIONS r where r.RDB$SYSTEM_FLAG = 0 "
            "and r.RDB$VIEW_BLR is null and not exists (select 1 from RDB$RELATION_CONSTRAINTS c "
            "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
            "where c.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
            "and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and trim(s.RDB$FIELD_NAME) = 'ID')")
            .toInt();
    // The query counts tables (views are excluded by RDB$VIEW_BLR being null) that have no PRIMARY
    // KEY constraint whose index has a segment named ID. A key made of ID plus other columns also
    // passes.
    QCOMPARE(withoutKey, 0);
}

void TestCreateDatabase::firebirdToolsReadBackUpAndRestoreIt()
{
    QString output;
    // Runs isql-fb from the search path in quiet mode as SYSDBA. The two commands come through
    // standard input: show the ESTOQUE columns and query CONFIG, so a CONFIG that cannot be read
    // makes the exit code fail.
    QCOMPARE(runTool("isql-fb", {"-q", "-user", "SYSDBA", m_file},
                     "show table ESTOQUE;\nselect count(*) from CONFIG;\n", &output),
             0);
    // The two words are searched separately in the whole output, not on the same line; 350 is the
    // width ExpectedWidths gives ESTOQUE.COD_BARRAS.
    QVERIFY2(output.contains("COD_BARRAS") && output.contains("VARCHAR(350)"), qPrintable(output));
    // The backup and the restored copy go in the same temporary folder, so both are removed with
    // it.
    const QString backup = m_folder.filePath("DADOS.FBK");
    const QString restored = m_folder.filePath("RESTAURADO.FDB");
    // gbak -b writes a backup of the created file.
    QVERIFY2(runTool("gbak", {"-b", "-user", "SYSDBA", m_file, backup}, {}, &output) == 0,
             qPrintable(output));
    // gbak -c creates a new database from the backup, and it refuses a file that already exists,
    // so the restore target has a name of its own.
    QVERIFY2(runTool("gbak", {"-c", "-user", "SYSDBA", backup, restored}, {}, &output) == 0,
             qPrintable(output));
    Connection connection;
    // Opening the restored copy checks that gbak produced a file the program can use.
    DB_CHECK(connection.open(TestDatabase::embeddedParams(restored)));
    // The CONFIG row written by create, with CONTAS_INI set to "False", survives the backup and
    // restore.
    QCOMPARE(SelectValue(connection, "select CONTAS_INI from CONFIG").toString(),
             QString("False"));
    // Create writes exactly one EMPRESA_CONFIG row, and the restore keeps it.
    QCOMPARE(SelectValue(connection, "select count(*) from EMPRESA_CONFIG").toInt(), 1);
    // No filter on RDB$VIEW_BLR here, so views count too. More than 40 user relations shows that
    // the schema, not just a few tables, came through.
    QVERIFY(SelectValue(connection, "select count(*) from RDB$RELATIONS "
                                    "where RDB$SYSTEM_FLAG = 0")
                .toInt() > 40);
}

// The GUI-less main is enough because this test only runs processes and queries the database.
QTEST_GUILESS_MAIN(TestCreateDatabase)
#include "tst_createdatabase.moc"
