// The dialog service: the program's Qt boxes and the scripted one of tests.
#include "ui/dialogs.h"
#include "ui/scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs handle on the modal box as soon as it is up.
void whenModalShown(std::function<void(QWidget *)> handle)
{
    // A zero-delay timer runs once the caller's event loop spins, which includes the modal box's
    // own loop. handle is captured by copy, so it outlives this call.
    QTimer::singleShot(0, [handle] {
        QWidget *modal = QApplication::activeModalWidget();
        // No modal box is up yet, so the check is rescheduled for the next pass until one appears.
        if (!modal) {
            whenModalShown(handle);
            return;
        }
        handle(modal);
    });
}

QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        // Buttons mark their shortcut letter with '&', so it is removed before comparing: "&Sim"
        // matches "Sim". Returns nullptr when no button matches.
        if (button->text().remove(QLatin1Char('&')) == text) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void scriptedRecordsAndAnswers();
    void scriptedWithoutAnswersSaysNoAndCancels();
    void scriptedRestoresPreviousService();
    void questionBoxIsYesNoWithCaption_data();
    void questionBoxIsYesNoWithCaption();
    void informationBoxCarriesProgramTitle();
    void inputBoxGivesTextOrNothing_data();
    void inputBoxGivesTextOrNothing();
    void standardDialogsSpeakPortuguese();
    void fileFiltersBecomeQtFilters_data();
    void fileFiltersBecomeQtFilters();
};

void TestDialogs::scriptedRecordsAndAnswers()
{
    ScriptedDialogService scripted;
    // Constructing a scripted service installs it as the one Dialogs() returns.
    QCOMPARE(&Dialogs(), &scripted);
    // Answers are queued and used in call order by the calls that need one. The fourth, a yes,
    // meets an input box and accepts its default "1".
    scripted.answerYes();
    scripted.answerNo();
    scripted.answerText(QStringLiteral("Calça"));
    scripted.answerYes();
    scripted.answerText(QStringLiteral("/tmp/logo.jpg"));

    QVERIFY(Dialogs().question(QStringLiteral("AVISO"), QStringLiteral("Excluir?")));
    QVERIFY(!Dialogs().question(QStringLiteral("ALERTA"), QStringLiteral("Continuar?")));
    QCOMPARE(Dialogs().inputBox(QStringLiteral("Pesquisar"), QStringLiteral("Digite"),
                                QStringLiteral("x")),
             std::optional<QString>(QStringLiteral("Calça")));
    QCOMPARE(Dialogs().inputBox(QStringLiteral("Quantidade"), QStringLiteral("Quantidade"),
                                QStringLiteral("1")),
             std::optional<QString>(QStringLiteral("1")));
    QCOMPARE(Dialogs().openFile(QStringLiteral("Foto"), QStringLiteral("Arquivos JPEG|*.jpg")),
             QStringLiteral("/tmp/logo.jpg"));
    Dialogs().information(QStringLiteral("Inserido com Sucesso"));
    Dialogs().warning(QStringLiteral("Falha ao Gravar Registro"), QStringLiteral("erro"));
    // Five answers for five answering calls; information and warning used none.
    QCOMPARE(scripted.pendingAnswers(), 0);

    const QList<DialogCall> &calls = scripted.calls();
    // Every call is recorded, including the two that take no answer.
    QCOMPARE(calls.size(), 7);
    QCOMPARE(calls.at(0).kind, DialogCall::Kind::Question);
    QCOMPARE(calls.at(0).caption, QStringLiteral("AVISO"));
    QCOMPARE(calls.at(1).caption, QStringLiteral("ALERTA"));
    QCOMPARE(calls.at(3).defaultText, QStringLiteral("1"));
    QCOMPARE(calls.at(4).kind, DialogCall::Kind::OpenFile);
    QCOMPARE(calls.at(5).kind, DialogCall::Kind::Information);
    // information is given no caption, so the program title string fills it.
    QCOMPARE(calls.at(5).caption, QStringLiteral("Sistema Comercial - Brevantino 1.5"));
    QCOMPARE(calls.at(6).caption, QStringLiteral("Falha ao Gravar Registro"));
    // texts collects the second argument of each call; for openFile that is the filter.
    QCOMPARE(scripted.texts(),
             QStringList({"Excluir?", "Continuar?", "Digite", "Quantidade", "Arquivos JPEG|*.jpg",
                          "Inserido com Sucesso", "erro"}));
}

void TestDialogs::scriptedWithoutAnswersSaysNoAndCancels()
{
    ScriptedDialogService scripted;
    // With an empty queue, a question answers no, an input box gives nothing, and saveFile gives
    // an empty path.
    QVERIFY(!Dialogs().question(QStringLiteral("AVISO"), QStringLiteral("Excluir?")));
    QCOMPARE(Dialogs().inputBox(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")),
             std::nullopt);
    QVERIFY(Dialogs()
                .saveFile(QStringLiteral("Salvar"), QString(), QStringLiteral("a.pdf"))
                .isEmpty());
    // An explicit cancel also gives nothing from an input box.
    scripted.answerCancel();
    QCOMPARE(Dialogs().inputBox(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")),
             std::nullopt);
    QCOMPARE(scripted.calls().size(), 4);
}

// Services nest like a stack: each restores on destruction the one it replaced, ending at the
// Qt-backed default.
void TestDialogs::scriptedRestoresPreviousService()
{
    DialogService *before = &Dialogs();
    {
        ScriptedDialogService outer;
        {
            ScriptedDialogService inner;
            QCOMPARE(&Dialogs(), &inner);
        }
        QCOMPARE(&Dialogs(), &outer);
    }
    QCOMPARE(&Dialogs(), before);
    QVERIFY(dynamic_cast<QtDialogService *>(before));
}

void TestDialogs::questionBoxIsYesNoWithCaption_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << "Sim" << true;
    QTest::newRow("no") << "Não" << false;
}

void TestDialogs::questionBoxIsYesNoWithCaption()
{
    QFETCH(QString, click);
    QFETCH(bool, answer);
    QtDialogService service;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // The handler must be armed before question, which blocks in the box's modal loop until a
    // button is clicked. A failing QVERIFY inside it leaves only the lambda.
    whenModalShown([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        QAbstractButton *button = buttonWithText(box, click);
        QVERIFY(button);
        button->click();
    });
    QCOMPARE(service.question(QStringLiteral("AVISO"),
                              QStringLiteral("Deseja realmente excluir esse registro?")),
             answer);
    QCOMPARE(caption, QStringLiteral("AVISO"));
    QCOMPARE(text, QStringLiteral("Deseja realmente excluir esse registro?"));
    QCOMPARE(icon, QMessageBox::Question);
    // Exactly two buttons, so the question offers only yes and no.
    QCOMPARE(buttons, 2);
}

void TestDialogs::informationBoxCarriesProgramTitle()
{
    QtDialogService service;
    QString caption;
    QString text;
    int buttons = 0;
    whenModalShown([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        caption = box->windowTitle();
        text = box->text();
        buttons = int(box->buttons().size());
        // Accepting the box lets information return so the captured values can be checked.
        box->accept();
    });
    service.information(QStringLiteral("Excluido com sucesso"));
    QCOMPARE(caption, QStringLiteral("Sistema Comercial - Brevantino 1.5"));
    QCOMPARE(text, QStringLiteral("Excluido com sucesso"));
    // A single button, to acknowledge the message.
    QCOMPARE(buttons, 1);
}

void TestDialogs::inputBoxGivesTextOrNothing_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("ok") << true << std::optional<QString>(QStringLiteral("Calça jeans"));
    QTest::newRow("cancel") << false << std::optional<QString>();
}

void TestDialogs::inputBoxGivesTextOrNothing()
{
    QFETCH(bool, accept);
    QFETCH(std::optional<QString>, expected);
    QtDialogService service;
    QString caption;
    QString prompt;
    QString proposed;
    whenModalShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        QVERIFY(dialog);
        caption = dialog->windowTitle();
        prompt = dialog->labelText();
        proposed = dialog->textValue();
        dialog->setTextValue(QStringLiteral("Calça jeans"));
        // The text is changed before closing. Accept returns it, while reject gives nothing
        // although text was set.
        accept ? dialog->accept() : dialog->reject();
    });
    QCOMPARE(service.inputBox(QStringLiteral("Pesquisar ITEM"), QStringLiteral("Pesquisar ITEM"),
                              QStringLiteral("1")),
             expected);
    QCOMPARE(caption, QStringLiteral("Pesquisar ITEM"));
    QCOMPARE(prompt, QStringLiteral("Pesquisar ITEM"));
    // The default passed as the third argument is the text the box proposes.
    QCOMPARE(proposed, QStringLiteral("1"));
}

void TestDialogs::fileFiltersBecomeQtFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    // Name and pattern pairs split by '|' become "name (patterns)", with ';' between patterns
    // turned into spaces and the pairs joined by ";;". Text with no '|' is left as given.
    QTest::newRow("one") << "Arquivos JPEG|*.jpg"
                         << "Arquivos JPEG (*.jpg)";
    QTest::newRow("two") << "Imagens|*.jpg;*.bmp|Todos|*.*"
                         << "Imagens (*.jpg *.bmp);;Todos (*.*)";
    QTest::newRow("qt style") << "PDF (*.pdf)"
                              << "PDF (*.pdf)";
}

void TestDialogs::fileFiltersBecomeQtFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(QtFileFilter(filter), expected);
}

void TestDialogs::standardDialogsSpeakPortuguese()
{
    // Must succeed before any standard widget is built, since the button texts are read right
    // after.
    QVERIFY(InstallStandardTranslations());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Save);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));

    // The file chooser the dialog service opens when Qt draws it.
    QFileDialog chooser;
    // Only the non-native chooser is made of Qt child widgets that findChildren can search.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const QLabel *label : chooser.findChildren<QLabel *>()) {
        texts << label->text();
    }
    for (const QAbstractButton *button : chooser.findChildren<QAbstractButton *>()) {
        texts << button->text();
    }
    // Some expected texts keep their '&' shortcut marker. On failure the message lists every text
    // found.
    for (const char *text : {"Procurar em:", "&Nome do arquivo:", "&Abrir", "Cancelar"}) {
        QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join('|')));
    }
}

// Creates the application the boxes need and runs each slot, once per data row where a _data
// function exists.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
