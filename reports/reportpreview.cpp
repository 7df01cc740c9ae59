/*
 * A print-preview dialog that shows one page of a ReportDocument at a time, as an image rendered
 * at the screen's resolution times the zoom. It also has actions to move between pages, change
 * zoom, print and save as PDF. setDocument, setCurrentPage and setZoom each store their new state
 * and then call showPage, which re-renders the page and refreshes the page label and which actions
 * are enabled. File choice, printer choice and error messages go through the replaceable
 * ReportPreviewDialogs callbacks, which default to Qt dialogs parented to the preview. Long work
 * gets a progress callback from progressFor, backed by a cancellable progress dialog.
 */
#include "reports/reportpreview.h"

#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"

#include "data/database.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Ascending zoom steps; the combo box holds them in this order, so a combo index is also an index
// into this list.
const QList<qreal> ZoomLevels = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};

QString ZoomText(qreal zoom)
{
    // 1.25 becomes "125%".
    return QStringLiteral("%1%").arg(qRound(zoom * 100));
}

} // namespace

ReportPreviewDialogs DefaultReportPreviewDialogs(QWidget *parent)
{
    ReportPreviewDialogs dialogs;
    // Returns an empty string when the user cancels the file dialog.
    dialogs.chooseSaveFile = [parent](const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar como PDF"), suggested,
                                            QStringLiteral("Arquivo PDF (*.pdf)"));
    };
    dialogs.choosePrinter = [parent](QPrinter &printer) {
        QPrintDialog dialog(&printer, parent);
        // Accepting also leaves the user's printer settings written into the printer passed in.
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.showError = [parent](const QString &message) {
        QMessageBox::warning(parent, QStringLiteral("Aviso"), message);
    };
    return dialogs;
}

ReportPreview::ReportPreview(QWidget *parent) : QDialog(parent)
{
    // The dialogs must be set up before any button can act, and the widgets must exist before
    // showPage. With no document yet, showPage shows "Página 0 de 0" and leaves print and PDF
    // disabled.
    m_dialogs = DefaultReportPreviewDialogs(this);
    setupUi();
    connectActions();
    showPage();
}

void ReportPreview::setupUi()
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Visualizar Impressão"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    auto *toolBar = new QToolBar(this);
    // Each toolbar action gets an object name, so it can be looked up by name.
    auto addAction = [&](const QString &name, const QString &text, const QKeySequence &keys) {
        QAction *action = toolBar->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        return action;
    };
    m_printAction =
        addAction(QStringLiteral("actionPrint"), QStringLiteral("Imprimir"), QKeySequence::Print);
    m_pdfAction = addAction(QStringLiteral("actionSavePdf"), QStringLiteral("Salvar PDF"),
                            QKeySequence::Save);
    toolBar->addSeparator();
    m_firstAction = addAction(QStringLiteral("actionFirstPage"), QStringLiteral("|<"),
                              QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_previousAction = addAction(QStringLiteral("actionPreviousPage"), QStringLiteral("<"),
                                 QKeySequence::MoveToPreviousPage);
    m_pageLabel = new QLabel(toolBar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    toolBar->addWidget(m_pageLabel);
    m_nextAction = addAction(QStringLiteral("actionNextPage"), QStringLiteral(">"),
                             QKeySequence::MoveToNextPage);
    m_lastAction = addAction(QStringLiteral("actionLastPage"), QStringLiteral(">|"),
                             QKeySequence(Qt::CTRL | Qt::Key_End));
    toolBar->addSeparator();
    m_zoomOutAction =
        addAction(QStringLiteral("actionZoomOut"), QStringLiteral("-"), QKeySequence::ZoomOut);
    m_zoomBox = new QComboBox(toolBar);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    for (qreal level : ZoomLevels)
        m_zoomBox->addItem(ZoomText(level), level);
    toolBar->addWidget(m_zoomBox);
    m_zoomInAction =
        addAction(QStringLiteral("actionZoomIn"), QStringLiteral("+"), QKeySequence::ZoomIn);
    toolBar->addSeparator();
    m_closeAction =
        addAction(QStringLiteral("actionClose"), QStringLiteral("Fechar"), QKeySequence());

    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("pageView"));
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("pageArea"));
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setBackgroundRole(QPalette::Dark);
    m_scrollArea->setWidget(m_pageView);
    m_scrollArea->setWidgetResizable(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_scrollArea, 1);
    // Selects 100%, matching m_zoom's starting value of 1.0; setting the index does not emit
    // activated, so nothing is rendered here.
    m_zoomBox->setCurrentIndex(int(ZoomLevels.indexOf(1.0)));
}

void ReportPreview::connectActions()
{
    // Each button is one user action: what it throws (a page that cannot be
    // drawn, a printer that fails) is shown, and the preview stays usable.
    const auto run = [this](const std::function<void()> &action) {
        // FailureOf yields a message when the action fails; the message is shown only when a
        // showError callback is set.
        const std::optional<QString> failure = FailureOf(action);
        if (failure && m_dialogs.showError)
            m_dialogs.showError(*failure);
    };
    // Wraps an action as a slot with no arguments that runs through run, so a failing button shows
    // its message and the preview stays open.
    const auto guarded = [run](std::function<void()> action) {
        return [run, action] { run(action); };
    };
    connect(m_firstAction, &QAction::triggered, this, guarded([this] { setCurrentPage(0); }));
    connect(m_previousAction, &QAction::triggered, this,
            guarded([this] { setCurrentPage(m_page - 1); }));
    connect(m_nextAction, &QAction::triggered, this,
            guarded([this] { setCurrentPage(m_page + 1); }));
    connect(m_lastAction, &QAction::triggered, this,
            guarded([this] { setCurrentPage(m_document.pageCount() - 1); }));
    connect(m_zoomInAction, &QAction::triggered, this, guarded([this] { zoomBy(1); }));
    connect(m_zoomOutAction, &QAction::triggered, this, guarded([this] { zoomBy(-1); }));
    // activated fires only on the user's choice, not when setZoom sets the index, so the two never
    // call each other in a loop.
    connect(m_zoomBox, &QComboBox::activated, this, [this, run](int index) {
        run([this, index] { setZoom(m_zoomBox->itemData(index).toReal()); });
    });
    connect(m_printAction, &QAction::triggered, this, guarded([this] { print(); }));
    connect(m_pdfAction, &QAction::triggered, this, guarded([this] { saveAsPdf(); }));
    // Closing is not guarded, since reject does not go through FailureOf.
    connect(m_closeAction, &QAction::triggered, this, &QDialog::reject);
}

bool ReportPreview::prepare(const ReportLayout &layout, const ReportDataSource &source)
{
    ReportDocument document =
        BuildReport(layout, source, progressFor(QStringLiteral("Preparando relatório...")));
    // A document with no pages counts as cancelled, and the document already shown stays in place.
    if (document.pageCount() == 0)
        return false;
    setDocument(document);
    return true;
}

void ReportPreview::setDocument(const ReportDocument &document)
{
    m_document = document;
    // A new document always starts on its first page.
    m_page = 0;
    // With no name, the title set earlier is kept.
    if (!document.name.isEmpty())
        setWindowTitle(QStringLiteral("Visualizar Impressão - ") + document.name);
    showPage();
}

void ReportPreview::setCurrentPage(int page)
{
    // Clamps to the valid pages: with 5 pages, 7 becomes 4 and -1 becomes 0; with no pages the
    // result is 0.
    m_page = qBound(0, page, qMax(0, m_document.pageCount() - 1));
    showPage();
}

void ReportPreview::setZoom(qreal zoom)
{
    // m_zoom keeps the clamped value, while the box shows the nearest step. For 1.1, 100% is 0.1
    // away and 125% is 0.15 away, so 100% is shown; on a tie the lower step wins because the
    // comparison is strict.
    m_zoom = qBound(ZoomLevels.first(), zoom, ZoomLevels.last());
    int nearest = 0;
    for (int i = 1; i < ZoomLevels.size(); ++i) {
        if (qAbs(ZoomLevels.at(i) - m_zoom) < qAbs(ZoomLevels.at(nearest) - m_zoom))
            nearest = i;
    }
    m_zoomBox->setCurrentIndex(nearest);
    showPage();
}

void ReportPreview::zoomBy(int steps)
{
    // Steps from the box's index, not from m_zoom: from 1.1, shown as 100%, zooming in gives 1.25.
    const int current = m_zoomBox->currentIndex();
    const int next = qBound(0, current + steps, int(ZoomLevels.size()) - 1);
    setZoom(ZoomLevels.at(next));
}

void ReportPreview::showPage()
{
    const int count = m_document.pageCount();
    // An empty document reads "Página 0 de 0".
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(count ? m_page + 1 : 0).arg(count));
    m_firstAction->setEnabled(m_page > 0);
    m_previousAction->setEnabled(m_page > 0);
    m_nextAction->setEnabled(m_page + 1 < count);
    m_lastAction->setEnabled(m_page + 1 < count);
    m_printAction->setEnabled(count > 0);
    m_pdfAction->setEnabled(count > 0);
    m_zoomOutAction->setEnabled(m_zoom > ZoomLevels.first());
    m_zoomInAction->setEnabled(m_zoom < ZoomLevels.last());
    // Without pages there is nothing to render, so the image and the view are cleared.
    if (count == 0) {
        m_shown = QImage();
        m_pageView->clear();
        return;
    }
    // Renders at screen dpi × zoom × device pixel ratio, then tags the pixmap with that ratio so
    // it shows at logical size. At 96 dpi, zoom 1 and ratio 2, a 192 dpi image fills the paper's
    // real size sharply; 96 dpi is used when there is no screen.
    const qreal ratio = devicePixelRatioF();
    const qreal screenDpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    m_shown = RenderReportPage(m_document, m_page, screenDpi * m_zoom * ratio);
    QPixmap pixmap = QPixmap::fromImage(m_shown);
    pixmap.setDevicePixelRatio(ratio);
    m_pageView->setPixmap(pixmap);
}

std::function<bool(int, int)> ReportPreview::progressFor(const QString &caption)
{
    // Shared by the callback's copies; it goes away with the last one.
    auto dialog =
        std::make_shared<QProgressDialog>(caption, QStringLiteral("Cancelar"), 0, 0, this);
    dialog->setWindowTitle(QStringLiteral("Aguarde"));
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog appears only when the work lasts longer than 400 ms.
    dialog->setMinimumDuration(400);
    // Auto reset and auto close are off, so the dialog closes only when the callback sees done
    // reach total.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    return [dialog](int done, int total) {
        // The total is known only to the caller, so the maximum is set again on every call.
        dialog->setMaximum(total);
        dialog->setValue(done);
        if (done >= total)
            dialog->close();
        // Returns false once Cancel is pressed, which makes the caller stop.
        return !dialog->wasCanceled();
    };
}

bool ReportPreview::saveAsPdf()
{
    if (!m_dialogs.chooseSaveFile || m_document.pageCount() == 0)
        return false;
    // Suggests the document's name, or "relatorio", as a .pdf file in the home directory.
    const QString name = m_document.name.isEmpty() ? QStringLiteral("relatorio") : m_document.name;
    QString path = m_dialogs.chooseSaveFile(QDir::home().filePath(name + QStringLiteral(".pdf")));
    if (path.isEmpty())
        return false;
    // The check ignores case, so "Vendas.PDF" is kept as it is and "vendas" becomes "vendas.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (WriteReportPdf(m_document, path, progressFor(QStringLiteral("Gerando PDF..."))))
        return true;
    if (m_dialogs.showError)
        m_dialogs.showError(QStringLiteral("Não foi possível salvar o arquivo ") + path);
    return false;
}

bool ReportPreview::print()
{
    if (m_document.pageCount() == 0)
        return false;
    // Orientation and page size come from the document and are set before the printer dialog
    // opens, so the dialog starts with them.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(m_document.orientation);
    printer.setPageSize(QPageSize(m_document.pageSize));
    // Without a choosePrinter callback, printing goes straight to the printer as set up here.
    if (m_dialogs.choosePrinter && !m_dialogs.choosePrinter(printer))
        return false;
    if (PrintReport(m_document, printer, progressFor(QStringLiteral("Imprimindo..."))))
        return true;
    if (m_dialogs.showError)
        m_dialogs.showError(QStringLiteral("Não foi possível imprimir o relatório."));
    return false;
}
