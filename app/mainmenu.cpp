/*
 * Describes the main window's menus as two static tables, one of top menus and one of items, and
 * builds a menu bar from them. Each item is tied to a registered window by the name "menu/caption"
 * with ampersands removed. BuildMainMenu shows an item only when that name is registered, hides a
 * top menu whose items are all hidden, and opens the item's window modally when it is triggered.
 */
#include "app/mainmenu.h"

#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// The ampersand marks a mnemonic and is not part of the window name: "&Controle de Estoque" under
// Estoque gives "Estoque/Controle de Estoque".
QString MainMenuItem::windowName() const
{
    QString plain = caption;
    plain.remove(QLatin1Char('&'));
    return menu + QLatin1Char('/') + plain;
}

const QList<MainMenuTop> &MainMenuTops()
{
    // Each top's object name is also given, with "Action" appended, to the menu's own action.
    static const QList<MainMenuTop> tops = {
        {QStringLiteral("Cadastros"), QStringLiteral("Cadastros1")},
        {QStringLiteral("Estoque"), QStringLiteral("Estoque1")},
        {QStringLiteral("Produção"), QStringLiteral("Producao1")},
        {QStringLiteral("Vendas"), QStringLiteral("Vendas1")},
        {QStringLiteral("Financeiro"), QStringLiteral("Financeiro1")},
        {QStringLiteral("Configurações"), QStringLiteral("Configuracoes1")},
    };
    return tops;
}

const QList<MainMenuItem> &MainMenuItems()
{
    // UTF-8 conversion keeps accented captions intact; items without a shortcut get an empty key
    // sequence.
    const auto item = [](const char *menu, const char *caption, const char *name,
                         const QKeySequence &shortcut = {}) {
        return MainMenuItem{QString::fromUtf8(menu), QString::fromUtf8(caption),
                            QString::fromUtf8(name), shortcut};
    };
    static const QList<MainMenuItem> items = {
        item("Cadastros", "Clientes", "Clientes1"),
        item("Cadastros", "Fornecedores", "Fornecedores1"),
        item("Cadastros", "Funcionarios", "Funcionarios1"),
        item("Cadastros", "Vendedores", "Vendedores1"),
        item("Estoque", "&Controle de Estoque", "ControledeEstoque1",
             QKeySequence(Qt::CTRL | Qt::Key_C)),
        item("Produção", "Criar &Operação de Corte", "CriarOperacaodeCorte1",
             QKeySequence(Qt::CTRL | Qt::Key_A)),
        item("Produção", "Criar Operação de produção", "CriarOperacaodeproducao1",
             QKeySequence(Qt::CTRL | Qt::Key_B)),
        item("Produção", "Produção funcionarios", "Producaofuncionarios1",
             QKeySequence(Qt::CTRL | Qt::Key_F)),
        item("Vendas", "Ponto de Vendas - Rápido", "PontodeVendasRapido1",
             QKeySequence(Qt::Key_F5)),
        item("Vendas", "Ponto de Vendas - Detalhado", "PontodeVendasDetalhado1",
             QKeySequence(Qt::Key_F6)),
        item("Vendas", "Produtos mais vendidos", "Produtosmaisvendidos1"),
        item("Vendas", "Análise anual de vendas", "Analiseanualdevendas1"),
        item("Financeiro", "Contas a Receber", "ContasaReceber1"),
        item("Financeiro", "Contas a Pagar", "ContasaPagar1"),
        item("Financeiro", "Controle de Cheque", "ControledeCheque1"),
        item("Financeiro", "Folha de Pagamento", "FolhadePagamento1"),
        item("Financeiro", "Controle de Caixa", "ControledeCaixa1"),
        item("Configurações", "Aparência", "Aparencia1"),
        item("Configurações", "Caixa", "Caixa1"),
        item("Configurações", "Dados Empresariais", "DadosEmpresariais1"),
        item("Configurações", "Copia de segurança", "Copiadeseguranca1"),
        item("Configurações", "Inicialização", "Inicializacao1"),
        item("Configurações", "Rede", "Rede1"),
        item("Configurações", "Usuarios", "Usuarios1"),
    };
    return items;
}

QList<QMenu *> BuildMainMenu(QMenuBar *bar)
{
    QList<QMenu *> menus;
    for (const MainMenuTop &top : MainMenuTops()) {
        QMenu *menu = bar->addMenu(top.caption);
        menu->setObjectName(top.objectName);
        menu->menuAction()->setObjectName(top.objectName + QStringLiteral("Action"));
        bool anyItem = false;
        for (const MainMenuItem &item : MainMenuItems()) {
            // Items are matched to a top by exact caption text, so an item whose menu string
            // matches no top is never added; within a menu, items keep their table order.
            if (item.menu != top.caption) {
                continue;
            }
            const QString window = item.windowName();
            QAction *action = menu->addAction(item.caption);
            action->setObjectName(item.objectName);
            action->setShortcut(item.shortcut);
            // Visibility is read once, here, so a window registered after the menu is built stays
            // hidden.
            action->setVisible(WindowRegistry::has(window));
            anyItem = anyItem || action->isVisible();
            // The window name is captured by value, and the bar is the context object, so the
            // connection ends when the bar is destroyed.
            QObject::connect(action, &QAction::triggered, bar,
                             Guarded([window] { WindowRegistry::openModal(window); }));
        }
        // A top menu with no visible item is hidden as a whole.
        menu->menuAction()->setVisible(anyItem);
        menus.append(menu);
    }
    return menus;
}
