#pragma once
// The text of a PDF file as pdftotext lays it out, for tests that check what
// a print-out says.

#include <QString>

// Empty when the file cannot be read.
QString PdfText(const QString &pdfPath);
