/*
 * Runs pdftotext with layout kept and UTF-8 text sent to standard output, returning that text, or
 * an empty string after a timeout, crash or failing exit.
 */
#include "tests/support/pdftext.h"

#include <QProcess>

QString PdfText(const QString &pdfPath)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                   pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
