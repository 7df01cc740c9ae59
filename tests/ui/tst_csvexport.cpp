// Lists exported to a spreadsheet file: the field and value forms, the file
// a spreadsheet reads back, and a grid's export of its filtered rows through
// its context menu and keys.
#include "data/clientdataset.h"
#include "tests/support/testdatabase.h"
#include "ui/csvexport.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every written file must begin with these bytes; checkFile strips Bom.size() bytes before it
// splits the text into lines.
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Returns an empty array when the file cannot be opened, so a missing file fails the later
// comparisons instead of this helper.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 0..9 as a derived table, to make thousands of rows in one statement.
QString digits()
{
    QStringList selects;
    for (int i = 0; i < 10; ++i) {
        // Each select reads the one-row RDB$DATABASE table, so each select yields exactly one row
        // holding its digit.
        selects << QStringLiteral("select %1 as X from RDB$DATABASE").arg(i);
    }
    // The surrounding parentheses let callers place the result after from with an alias, as in "%1
    // A".
    return QLatin1Char('(') + selects.join(QStringLiteral(" union all ")) + QLatin1Char(')');
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fieldsAndValues_data();
    void fieldsAndValues();
    void fileStartsWithMarkAndSeparatesBySemicolon();
    void trickyValueSurvivesPythonsReader();
    void gridExportsItsFilteredRowsFromMenuAndKeys();
    void cancelledOrFailedExportLeavesNoFile();

private:
    Connection m_db;
    // A fresh folder for each test, to see every file an export leaves.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestCsvExport::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // Once the database is fresh, the insert builds N = A*1000 + B*100 + C*10 + D + 1 from four
    // digit copies, giving 1..10000, and keeps N <= 3000. For example, A=2, B=9, C=9, D=9 gives
    // 3000. mod(N, 3) = 0 marks 1000 rows as Interno, and COMISSAO is given the text '10,5'.
    DB_CHECK(TestDatabase::openFresh(m_db));
    // 3000 sellers, every third one internal.
    DB_CHECK(ExecSql(m_db, QStringLiteral("insert into VENDEDOR (ID, NOME, COMISSAO, TIPO) "
                                          "select N, 'Vendedor ' || N, '10,5', "
                                          "iif(mod(N, 3) = 0, 'Interno', 'Externo') "
                                          "from (select A.X * 1000 + B.X * 100 + C.X * 10 + "
                                          "D.X + 1 as N from %1 A, %1 B, %1 C, %1 D) "
                                          "where N <= 3000")
                               .arg(digits())));
}

// Each row pairs a value with the exact text that CsvField(CsvValueText(value)) must return.
void TestCsvExport::fieldsAndValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain text") << QVariant(QStringLiteral("Camisa polo")) << "Camisa polo";
    // A value holding a semicolon, a quote or a line break is wrapped in double quotes, with each
    // inner quote doubled. For example, Calça "skinny" becomes "Calça ""skinny""".
    QTest::newRow("semicolon") << QVariant(QStringLiteral("P;M;G")) << "\"P;M;G\"";
    QTest::newRow("quotes") << QVariant(QStringLiteral("Calça \"skinny\""))
                            << "\"Calça \"\"skinny\"\"\"";
    QTest::newRow("line break") << QVariant(QStringLiteral("Rua A\nfundos"))
                                << "\"Rua A\nfundos\"";
    QTest::newRow("carriage return") << QVariant(QStringLiteral("a\r\nb")) << "\"a\r\nb\"";
    // Numbers use a decimal comma, and a whole double such as 7.0 is written with no fraction.
    QTest::newRow("decimal comma") << QVariant(1234.5) << "1234,5";
    QTest::newRow("negative decimal") << QVariant(-0.25) << "-0,25";
    QTest::newRow("whole double") << QVariant(7.0) << "7";
    QTest::newRow("integer") << QVariant(42) << "42";
    // Dates are written day/month/year. A timestamp at midnight is written as the bare date; any
    // other time adds hh:mm:ss.
    QTest::newRow("date") << QVariant(QDate(2026, 3, 5)) << "05/03/2026";
    QTest::newRow("midnight timestamp")
        << QVariant(QDateTime(QDate(2026, 3, 5), QTime(0, 0))) << "05/03/2026";
    QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)))
                               << "05/03/2026 14:07:09";
    // A null QString variant, an invalid variant and an empty string all give an empty field.
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << "";
    QTest::newRow("invalid") << QVariant() << "";
    QTest::newRow("empty text") << QVariant(QString()) << "";
}

void TestCsvExport::fieldsAndValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(CsvField(CsvValueText(value)), expected);
}

void TestCsvExport::fileStartsWithMarkAndSeparatesBySemicolon()
{
    const QString path = m_dir->filePath(QStringLiteral("rows.csv"));
    CsvWriter writer(path);
    QVERIFY(writer.open());
    writer.writeRow({QStringLiteral("Código"), QStringLiteral("Preço")});
    writer.writeRow({QStringLiteral("1"), QString(), QStringLiteral("a;b")});
    // Until committed nothing stands under the file's own name.
    QVERIFY(!QFile::exists(path));
    QVERIFY2(writer.commit(), qPrintable(writer.error()));
    // Fields are joined by semicolons and each row ends with CRLF. The empty middle field leaves
    // two semicolons side by side, and a;b is quoted.
    QCOMPARE(readAll(path), Bom + QStringLiteral("Código;Preço\r\n1;;\"a;b\"\r\n").toUtf8());
    // After the commit, rows.csv is the only file left in the folder, so nothing the writer used
    // before the commit remains.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("rows.csv")});
}

void TestCsvExport::trickyValueSurvivesPythonsReader()
{
    // findExecutable searches PATH; the test is skipped rather than failed when python3 is not
    // there.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        QSKIP("python3 is not installed");
    }
    const QStringList header = {QStringLiteral("Descrição"), QStringLiteral("Valor"),
                                QStringLiteral("Vazio")};
    // One field mixes a quote, a semicolon, a comma and a line break. The second field goes
    // through CsvValueText, and the third is empty.
    const QStringList row = {QStringLiteral("Tecido \"linho\"; 1,5 m\nsegunda linha"),
                             CsvValueText(1234.56), QString()};
    const QString path = m_dir->filePath(QStringLiteral("tricky.csv"));
    CsvWriter writer(path);
    QVERIFY(writer.open());
    writer.writeRow(header);
    writer.writeRow(row);
    QVERIFY(writer.commit());

    QProcess process;
    // Python's csv reader reads the file back, using utf-8-sig so the leading Bom is not part of
    // the first header, and ';' as the delimiter. newline='' keeps the quoted line break inside
    // its field. The rows are printed as JSON for comparison.
    process.start(
        python, {QStringLiteral("-c"),
                 QStringLiteral("import csv, json, sys\n"
                                "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                "    rows = list(csv.reader(f, delimiter=';'))\n"
                                "sys.stdout.write(json.dumps(rows))\n"),
                 path});
    // Waits up to 60 seconds; a hung interpreter fails the test instead of blocking it.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    QCOMPARE(rows.size(), 2);
    const auto texts = [](const QJsonArray &fields) {
        QStringList list;
        for (const QJsonValue &field : fields) {
            list << field.toString();
        }
        return list;
    };
    QCOMPARE(texts(rows.at(0).toArray()), header);
    QCOMPARE(texts(rows.at(1).toArray()), row);
    // The decimal comma comes back unchanged because only ';' splits fields.
    QCOMPARE(rows.at(1).toArray().at(1).toString(), QStringLiteral("1234,56"));
}

void TestCsvExport::gridExportsItsFilteredRowsFromMenuAndKeys()
{
    // Rows are fetched on demand and filtered to Interno, in descending ID order. QUARTO is ID/4
    // as a double, and DIA is a fixed date.
    ClientDataSet sellers(&m_db);
    sellers.setCommandText(QStringLiteral(
        "select ID, NOME, COMISSAO, TIPO, cast(ID as double precision) / 4 as "
        "QUARTO, cast('2026-03-05' as date) as DIA from VENDEDOR order by ID desc"));
    sellers.setFetchOnDemand(true);
    DB_CHECK(sellers.setFilterText(QStringLiteral("TIPO='Interno'")));
    DB_CHECK(sellers.setFiltered(true));
    DB_CHECK(sellers.open());
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vendedores: internos"));
    DBGrid grid(&window);
    grid.setDataSet(&sellers);
    grid.setColumns({DBGridColumn::text("ID", "Código"), DBGridColumn::text("NOME", "Nome"),
                     DBGridColumn::money("COMISSAO", "Comissão"),
                     DBGridColumn::text("QUARTO", "Quarto"), DBGridColumn::text("DIA", "Dia")});
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int fetchedBefore = sellers.fetchedCount();
    // The filtered list holds 1000 rows, but the shown grid has fetched fewer than 1000. A file
    // with all 1000 rows therefore cannot come only from the loaded rows.
    QVERIFY(fetchedBefore < 1000);

    QStringList expected = {QStringLiteral("Código;Nome;Comissão;Quarto;Dia")};
    // The expected lines are the header, then the 1000 internal IDs from 3000 down to 3. QUARTO is
    // written with a comma: 3000/4 gives 750, and 2997/4 gives 749,25. The money column shows
    // '10,5' as R$ 10,50.
    for (int id = 3000; id >= 3; id -= 3) {
        expected << QStringLiteral("%1;Vendedor %1;R$ 10,50;%2;05/03/2026")
                        .arg(id)
                        .arg(
                            QString::number(id / 4.0).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    // Because the last row also ends in CRLF, splitting leaves a trailing empty piece. That piece
    // is removed, and the 1001 lines left are the header plus 1000 rows.
    const auto checkFile = [&](const QString &path) {
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith(Bom));
        QStringList lines = QString::fromUtf8(bytes.mid(Bom.size())).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), 1001);
        QCOMPARE(lines, expected);
    };

    // From the context menu, with the name offered from the window's title.
    QAction *menuItem = nullptr;
    // The action is found by its visible text. ActionsContextMenu makes the grid's actions its
    // context menu.
    for (QAction *action : grid.actions()) {
        if (action->text() == QStringLiteral("Exportar para planilha (CSV)...")) {
            menuItem = action;
        }
    }
    QVERIFY(menuItem);
    QCOMPARE(grid.contextMenuPolicy(), Qt::ActionsContextMenu);
    ScriptedDialogService dialogs;
    const QString fromMenu = m_dir->filePath(QStringLiteral("menu.csv"));
    // The scripted service answers the save dialog with this path. The suggested name is the
    // window title "Vendedores: internos" with its colon dropped, plus .csv.
    dialogs.answerText(fromMenu);
    menuItem->trigger();
    QCOMPARE(dialogs.calls().size(), 1);
    QCOMPARE(dialogs.last().kind, DialogCall::Kind::SaveFile);
    QCOMPARE(dialogs.last().defaultText, QStringLiteral("Vendedores internos.csv"));
    checkFile(fromMenu);
    // The rows came from the database, not loaded into the grid.
    QCOMPARE(sellers.fetchedCount(), fetchedBefore);
    // The model's row count is also unchanged, so the export added no rows to the view.
    QCOMPARE(grid.dataModel()->rowCount(), fetchedBefore);

    // From the keys; a name typed without its extension gets it.
    dialogs.clear();
    dialogs.answerText(m_dir->filePath(QStringLiteral("keys")));
    grid.setFocus();
    // Ctrl+Shift+E on the focused grid starts the same export as the menu item.
    QTest::keyClick(&grid, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialogs.calls().size(), 1);
    checkFile(m_dir->filePath(QStringLiteral("keys.csv")));

    // All rows fetched: the rows in memory are written, the same ones.
    DB_CHECK(sellers.last());
    // last() fetched every row, so canFetchMore is false. This export writes the rows in memory,
    // and checkFile demands the same 1000 lines.
    QVERIFY(!sellers.canFetchMore());
    dialogs.clear();
    const QString fromMemory = m_dir->filePath(QStringLiteral("memory.csv"));
    dialogs.answerText(fromMemory);
    grid.exportToSpreadsheet();
    checkFile(fromMemory);

    // Cancelling the file choice writes nothing.
    dialogs.clear();
    dialogs.answerCancel();
    grid.exportToSpreadsheet();
    // menu.csv, keys.csv and memory.csv are the three files; the cancelled choice left the count
    // at 3.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 3);
}

void TestCsvExport::cancelledOrFailedExportLeavesNoFile()
{
    ClientDataSet sellers(&m_db);
    sellers.setCommandText(QStringLiteral("select * from VENDEDOR order by ID"));
    sellers.setFetchOnDemand(true);
    DB_CHECK(sellers.open());
    DBGrid grid;
    grid.setDataSet(&sellers);

    const QString path = m_dir->filePath(QStringLiteral("cancelled.csv"));
    qint64 told = -1;
    // The callback is given a row count, and returning false cancels the export. Here it refuses
    // at 1000, so told ends at 1000 and the export reports Cancelled.
    const CsvExportResult cancelled = ExportGridToCsv(grid, path, [&told](qint64 rows) {
        told = rows;
        return rows < 1000;
    });
    QCOMPARE(cancelled.status, CsvExportResult::Status::Cancelled);
    QCOMPARE(told, 1000);
    // Hidden files are listed too, so not even a partial or hidden file may remain after the
    // cancel.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A folder that does not exist: the user is told why, in Portuguese.
    ScriptedDialogService dialogs;
    const QString missing = m_dir->filePath(QStringLiteral("nao-existe/lista.csv"));
    // The folder nao-existe does not exist, so the export cannot create its file. The user gets a
    // Warning dialog, and no file appears.
    dialogs.answerText(missing);
    grid.exportToSpreadsheet();
    QCOMPARE(dialogs.last().kind, DialogCall::Kind::Warning);
    QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("Não foi possível criar o arquivo")),
             qPrintable(dialogs.last().text));
    QVERIFY(!QFile::exists(missing));

    // The whole list, uncancelled, is written under its name alone.
    const CsvExportResult written = ExportGridToCsv(grid, path, [](qint64) { return true; });
    QCOMPARE(written.status, CsvExportResult::Status::Written);
    // The grid is unfiltered and fetches on demand, yet all 3000 rows are written, not only the
    // fetched ones.
    QCOMPARE(written.rows, 3000);
    // The file has the same name the cancelled run used; now it exists, and nothing else does.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("cancelled.csv")});
}

QTEST_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
