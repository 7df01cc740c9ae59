#pragma once
// The print preview every print-out opens: page by page, zoom, print, save as PDF.

#include "reports/reportdocument.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class ReportDataSource;
struct ReportLayout;

// How the preview talks to the user; the program connects these to its
// dialog service and tests script them.
struct ReportPreviewDialogs
{
    // The PDF file to write, or empty when the user gives up.
    std::function<QString(const QString &suggestedPath)> chooseSaveFile;
    // Lets the user pick and set up the printer; false when cancelled.
    std::function<bool(QPrinter &printer)> choosePrinter;
    std::function<void(const QString &message)> showError;
};

ReportPreviewDialogs DefaultReportPreviewDialogs(QWidget *parent);

class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(QWidget *parent = nullptr);

    void setDialogs(const ReportPreviewDialogs &dialogs) { m_dialogs = dialogs; }

    // Lays the report out, showing progress while a long one is prepared.
    // False when the user cancelled.
    bool prepare(const ReportLayout &layout, const ReportDataSource &source);
    void setDocument(const ReportDocument &document);
    const ReportDocument &document() const { return m_document; }

    int currentPage() const { return m_page; } // from 0
    void setCurrentPage(int page);
    qreal zoom() const { return m_zoom; } // 1 is the paper's real size
    void setZoom(qreal zoom);
    QImage shownPage() const { return m_shown; }

    bool saveAsPdf();
    bool print();

private:
    void setupUi();
    void connectActions();
    void showPage();
    void zoomBy(int steps);
    std::function<bool(int, int)> progressFor(const QString &caption);

    ReportPreviewDialogs m_dialogs;
    ReportDocument m_document;
    int m_page = 0;
    qreal m_zoom = 1.0;
    QImage m_shown;

    QAction *m_firstAction = nullptr;
    QAction *m_previousAction = nullptr;
    QAction *m_nextAction = nullptr;
    QAction *m_lastAction = nullptr;
    QAction *m_zoomInAction = nullptr;
    QAction *m_zoomOutAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_pdfAction = nullptr;
    QAction *m_closeAction = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_pageView = nullptr;
    QScrollArea *m_scrollArea = nullptr;
};
