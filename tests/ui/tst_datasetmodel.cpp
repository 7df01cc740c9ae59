// The grid's model keeps Qt's model contract while its dataset's rows are
// inserted, deleted, filtered, fetched and reloaded: QAbstractItemModelTester
// checks every announcement against the rows before and after it, and each
// step ends with the model showing exactly the dataset's rows.
#include "data/clientdataset.h"
#include "tests/support/testdatabase.h"
#include "ui/datasetmodel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <functional>

namespace {

// Reads NOME from every fetched row by column index. modelNames reads the same column through the
// model's DisplayRole, so comparing the two shows whether the model mirrors the dataset.
QStringList datasetNames(ClientDataSet &dataset)
{
    QStringList names;
    const int column = dataset.fieldIndex(QStringLiteral("NOME"));
    for (int row = 0; row < dataset.fetchedCount(); ++row) {
        names << dataset.valueAt(row, column).toString();
    }
    return names;
}

QStringList modelNames(const DataSetModel &model)
{
    QStringList names;
    const int column = model.columnOf(QStringLiteral("NOME"));
    for (int row = 0; row < model.rowCount(); ++row) {
        names << model.data(model.index(row, column), Qt::DisplayRole).toString();
    }
    return names;
}

using Step = std::function<void(ClientDataSet &)>;

} // namespace

class TestDataSetModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keepsTheContractThroughEveryChange_data();
    void keepsTheContractThroughEveryChange();
    void fetchesOnDemandAndReloads();
    void scratchTableLoadsAndCancelsUpdates();

private:
    Connection m_db;
};

void TestDataSetModel::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    // Five sellers get IDs 1 to 5. Ana, Carla and Elisa sit at even indexes and are Interno; the
    // other two are Externo.
    const QStringList names = {"Ana", "Bruno", "Carla", "Davi", "Elisa"};
    for (int i = 0; i < names.size(); ++i) {
        DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID, NOME, TIPO) values (?, ?, ?)",
                         {i + 1, names.at(i), i % 2 == 0 ? "Interno" : "Externo"}));
    }
}

void TestDataSetModel::keepsTheContractThroughEveryChange_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("shown");

    // Wraps a step so that it first moves the dataset to row and then runs then.
    const auto at = [](int row, const Step &then) {
        return Step([row, then](ClientDataSet &dataset) {
            dataset.moveTo(row);
            then(dataset);
        });
    };
    // Fills the new record as ID 9, Nova, Interno and posts it; it is used after insert or append.
    const Step named = [](ClientDataSet &dataset) {
        dataset.setValue("ID", 9);
        dataset.setValue("NOME", "Nova");
        dataset.setValue("TIPO", "Interno");
        dataset.post();
    };
    // An insert at row 2 puts Nova before Carla, so insert places the new row at the current row,
    // while append puts it last.
    QTest::newRow("insert in the middle")
        << at(2, [named](ClientDataSet &d) { d.insert(), named(d); })
        << QStringList{"Ana", "Bruno", "Nova", "Carla", "Davi", "Elisa"};
    QTest::newRow("insert at the top")
        << at(0, [named](ClientDataSet &d) { d.insert(), named(d); })
        << QStringList{"Nova", "Ana", "Bruno", "Carla", "Davi", "Elisa"};
    QTest::newRow("append") << Step([named](ClientDataSet &d) { d.append(), named(d); })
                            << QStringList{"Ana", "Bruno", "Carla", "Davi", "Elisa", "Nova"};
    QTest::newRow("insert cancelled") << at(1, [](ClientDataSet &d) { d.insert(), d.cancel(); })
                                      << QStringList{"Ana", "Bruno", "Carla", "Davi", "Elisa"};
    QTest::newRow("delete in the middle") << at(2, [](ClientDataSet &d) { d.deleteRecord(); })
                                          << QStringList{"Ana", "Bruno", "Davi", "Elisa"};
    QTest::newRow("delete the last") << at(4, [](ClientDataSet &d) { d.deleteRecord(); })
                                     << QStringList{"Ana", "Bruno", "Carla", "Davi"};
    // Each deleteRecord removes the current row, so the loop ends with no rows and the model must
    // announce every removal.
    QTest::newRow("delete every row") << Step([](ClientDataSet &d) {
        while (!d.isEmpty()) {
            d.deleteRecord();
        }
    }) << QStringList{};
    QTest::newRow("filtered") << Step([](ClientDataSet &d) {
        d.setFilterText("TIPO = 'Interno'");
        d.setFiltered(true);
    }) << QStringList{"Ana", "Carla", "Elisa"};
    QTest::newRow("filtered, then unfiltered") << Step([](ClientDataSet &d) {
        d.setFilterText("TIPO = 'Interno'");
        d.setFiltered(true);
        d.setFiltered(false);
    }) << QStringList{"Ana", "Bruno", "Carla", "Davi", "Elisa"};
    // Under the filter the rows are Ana, Carla and Elisa, so row 1 is Carla. Once her TIPO is
    // posted as Externo, she leaves the filtered rows.
    QTest::newRow("edited out of the filter") << Step([](ClientDataSet &d) {
        d.setFilterText("TIPO = 'Interno'");
        d.setFiltered(true);
        d.moveTo(1);
        d.edit();
        d.setValue("TIPO", "Externo");
        d.post();
    }) << QStringList{"Ana", "Elisa"};
    // The rows change in the table behind the dataset's back. refresh reloads them: IDs 1 and 4
    // are gone and 7 is added.
    QTest::newRow("reloaded with rows written elsewhere") << Step([this](ClientDataSet &d) {
        ExecSql(m_db, "delete from VENDEDOR where ID in (1, 4)");
        ExecSql(m_db, "insert into VENDEDOR (ID, NOME, TIPO) values (7, 'Gil', 'Interno')");
        d.refresh();
    }) << QStringList{"Bruno", "Carla", "Elisa", "Gil"};
    // cancelUpdates discards both the posted insert and the posted edit, leaving the five rows as
    // loaded.
    QTest::newRow("changes cancelled") << Step([named](ClientDataSet &d) {
        d.moveTo(1);
        d.insert();
        named(d);
        d.moveTo(3);
        d.edit();
        d.setValue("NOME", "Outra");
        d.post();
        d.cancelUpdates();
    }) << QStringList{"Ana", "Bruno", "Carla", "Davi", "Elisa"};
    QTest::newRow("closed") << Step([](ClientDataSet &d) { d.close(); }) << QStringList{};
}

// Each row's step runs on the five loaded rows. Both the dataset and the model must then show that
// row's list of names.
void TestDataSetModel::keepsTheContractThroughEveryChange()
{
    QFETCH(Step, step);
    QFETCH(QStringList, shown);
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from VENDEDOR where ID > 0 order by ID");
    DB_CHECK(dataset.open());
    DataSetModel model;
    model.setDataSet(&dataset);
    // The tester watches the model from before the step, so every insert, removal or reset the
    // model announces is checked against its rows.
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    DB_CHECK(step(dataset));
    QCOMPARE(datasetNames(dataset), shown);
    QCOMPARE(modelNames(model), shown);
}

// A large table is read as the view asks for rows; a reload in the middle of
// that starts again from the first rows.
void TestDataSetModel::fetchesOnDemandAndReloads()
{
    // Builds the same ten-digit table, and N = A*100 + B*10 + C covers 0..999. Keeping N between
    // 10 and 459 adds 450 rows, for example 459 = 4*100 + 5*10 + 9. Together with the five sellers
    // from init, that makes 455 rows.
    QStringList digits;
    for (int i = 0; i < 10; ++i) {
        digits << QStringLiteral("select %1 as X from RDB$DATABASE").arg(i);
    }
    const QString table = '(' + digits.join(" union all ") + ')';
    DB_CHECK(ExecSql(m_db, QStringLiteral("insert into VENDEDOR (ID, NOME, TIPO) select N, "
                                          "'V' || N, 'Interno' from (select A.X * 100 + B.X * 10 "
                                          "+ C.X as N from %1 A, %1 B, %1 C) "
                                          "where N between 10 and 459")
                               .arg(table)));
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from VENDEDOR where ID > 0 order by ID");
    dataset.setFetchOnDemand(true);
    DB_CHECK(dataset.open());
    DataSetModel model;
    model.setDataSet(&dataset);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Fetches until the model says no more rows remain. Since the order is by ID, V459 is last.
    while (model.canFetchMore(QModelIndex())) {
        model.fetchMore(QModelIndex());
    }
    QCOMPARE(model.rowCount(), 455);
    QCOMPARE(modelNames(model).constLast(), QString("V459"));

    DB_CHECK(dataset.moveTo(300));
    // The model's count drops to 454 as soon as the dataset deletes the row.
    DB_CHECK(dataset.deleteRecord());
    QCOMPARE(model.rowCount(), 454);
    // refresh starts again from the first rows, so the model's count must equal the dataset's
    // fetchedCount and the first row is Ana, ID 1.
    DB_CHECK(dataset.refresh());
    QCOMPARE(model.rowCount(), dataset.fetchedCount());
    QCOMPARE(modelNames(model), datasetNames(dataset));
    QCOMPARE(modelNames(model).constFirst(), QString("Ana"));
}

// A scratch table filled from its file and then put back as it was loaded.
void TestDataSetModel::scratchTableLoadsAndCancelsUpdates()
{
    const QString file = TestDatabase::scratchFolder() + "/datasetmodel-scratch.json";
    {
        // source lives in its own block, so it is gone before scratch loads the file. Its three
        // rows set only NOME.
        ClientDataSet source;
        source.addField("ID", QMetaType::Int);
        source.addField("NOME", QMetaType::QString, 20);
        DB_CHECK(source.createDataSet());
        for (const char *name : {"Ana", "Bruno", "Carla"}) {
            DB_CHECK(source.append());
            DB_CHECK(source.setValue("NOME", name));
            DB_CHECK(source.post());
        }
        QVERIFY(source.saveToFile(file));
    }
    ClientDataSet scratch;
    scratch.addField("ID", QMetaType::Int);
    scratch.addField("NOME", QMetaType::QString, 20);
    DB_CHECK(scratch.createDataSet());
    DataSetModel model;
    model.setDataSet(&scratch);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Loading fills scratch, and the model announces the three names.
    QVERIFY(scratch.loadFromFile(file));
    QCOMPARE(modelNames(model), QStringList({"Ana", "Bruno", "Carla"}));
    // Nova is inserted at row 1, then row 0 (Ana) is deleted, which leaves Nova, Bruno, Carla.
    DB_CHECK(scratch.moveTo(1));
    DB_CHECK(scratch.insert());
    DB_CHECK(scratch.setValue("NOME", "Nova"));
    DB_CHECK(scratch.post());
    DB_CHECK(scratch.moveTo(0));
    DB_CHECK(scratch.deleteRecord());
    QCOMPARE(modelNames(model), QStringList({"Nova", "Bruno", "Carla"}));
    // After cancelUpdates, the model must again match the dataset's own rows.
    DB_CHECK(scratch.cancelUpdates());
    QCOMPARE(modelNames(model), datasetNames(scratch));
    QFile::remove(file);
}

QTEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
