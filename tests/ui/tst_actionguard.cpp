// The guard at the boundary of a user action: an error is shown, goes no
// further, and the window takes the next action; an error after a commit
// neither skips the other callbacks nor undoes the action.
#include "data/database.h"
#include "data/dmconexao.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/actionguard.h"
#include "ui/scripteddialogs.h"

#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// A window whose first button fails until told otherwise.
class FailingWindow : public QDialog
{
public:
    // Each of the three connections wraps its slot in Guarded, so an exception thrown by a slot
    // ends at the guard and its message shows up in m_env.dialogs. For the spin box, the guard
    // also passes the signal's int through to the lambda.
    FailingWindow()
    {
        failing = new QPushButton(QStringLiteral("Gravar"), this);
        working = new QPushButton(QStringLiteral("Outro"), this);
        spin = new QSpinBox(this);
        spin->setRange(0, 99);
        connect(failing, &QPushButton::clicked, this, Guarded(this, &FailingWindow::save));
        connect(working, &QPushButton::clicked, this, Guarded([this] { ++otherClicks; }));
        // The throw on 13 comes before lastValue is stored, so lastValue keeps the value from
        // before; slotGetsTheSignalsArguments relies on that.
        connect(spin, &QSpinBox::valueChanged, this, Guarded([this](int value) {
                    if (value == 13) {
                        throw std::runtime_error("treze não");
                    }
                    lastValue = value;
                }));
    }

    // save throws while fail is true, so saves counts only the saves made after a test clears
    // fail.
    void save()
    {
        if (fail) {
            throw DbError(QStringLiteral("violação de chave"));
        }
        ++saves;
    }

    QPushButton *failing;
    QPushButton *working;
    QSpinBox *spin;
    bool fail = true;
    int saves = 0;
    int otherClicks = 0;
    int lastValue = -1;
};

} // namespace

class TestActionGuard : public QObject
{
    Q_OBJECT

private slots:
    // m_env is started before each test and stopped after it; the tests read its dialogs and db.
    void init() { m_env.start(); }
    void cleanup() { m_env.stop(); }
    void errorIsShownAndTheWindowTakesTheNextAction();
    void slotGetsTheSignalsArguments();
    void failingAfterCommitCallbackSkipsNoneAndTheActionStaysCommitted();

private:
    WindowTestEnvironment m_env;
};

void TestActionGuard::errorIsShownAndTheWindowTakesTheNextAction()
{
    FailingWindow window;
    ShowAndActivate(window);
    // The second failing click still reaches save, so an error does not stop the window from
    // taking actions. Each click shows its own dialog, which is why the message is expected twice.
    QTest::mouseClick(window.failing, Qt::LeftButton);
    QTest::mouseClick(window.failing, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), (QStringList{QStringLiteral("violação de chave"),
                                                  QStringLiteral("violação de chave")}));
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Error);
    QVERIFY(window.isVisible());

    QTest::mouseClick(window.working, Qt::LeftButton);
    QCOMPARE(window.otherClicks, 1);
    // With fail cleared, the Space key on the focused button drives the same guarded save. saves
    // becomes 1 and the dialog count stays at 2, so an action that succeeds shows nothing.
    window.fail = false;
    window.failing->setFocus();
    QTest::keyClick(window.failing, Qt::Key_Space);
    QCOMPARE(window.saves, 1);
    QCOMPARE(m_env.dialogs->texts().size(), 2);
}

void TestActionGuard::slotGetsTheSignalsArguments()
{
    FailingWindow window;
    ShowAndActivate(window);
    window.spin->setFocus();
    QTest::keyClick(window.spin, Qt::Key_Up);
    QCOMPARE(window.lastValue, 1);
    window.spin->setValue(12);
    // From 12, Up gives 13 and the slot throws: one dialog appears and lastValue stays 12. The
    // spin box itself kept 13, so the next Up gives 14 and the slot stores it.
    QTest::keyClick(window.spin, Qt::Key_Up);
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("treze não")});
    QCOMPARE(window.lastValue, 12);
    QTest::keyClick(window.spin, Qt::Key_Up);
    QCOMPARE(window.lastValue, 14);
}

void TestActionGuard::failingAfterCommitCallbackSkipsNoneAndTheActionStaysCommitted()
{
    DB_CHECK(ExecSql(m_env.db, "create table T (ID integer not null primary key)"));
    QStringList ran;
    // The action inserts a row and queues three after-commit callbacks; the second one appends its
    // name and then throws.
    DB_CHECK(RunAction(m_env.db, [&] {
        ExecSql(m_env.db, "insert into T values (1)");
        m_env.db.afterCommit([&] { ran << "first"; });
        m_env.db.afterCommit([&] {
            ran << "second";
            throw DbError(QStringLiteral("tela não atualizada"));
        });
        m_env.db.afterCommit([&] { ran << "third"; });
    }));
    // All three callbacks ran in order despite the throw, the inserted row is still there, and the
    // thrown text was shown once.
    QCOMPARE(ran, (QStringList{"first", "second", "third"}));
    QCOMPARE(SelectValue(m_env.db, "select count(*) from T").toInt(), 1);
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("tela não atualizada")});

    // Between actions a callback runs at once, guarded all the same.
    m_env.dialogs->clear();
    DB_CHECK(m_env.db.afterCommit([] { throw std::runtime_error("agora"); }));
    // The dialog list was cleared just before, so its single entry is this callback's message.
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("agora")});
}

QTEST_MAIN(TestActionGuard)
#include "tst_actionguard.moc"
