#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

// Reads PDF files back with poppler's own tools (pdfinfo, pdftotext, pdfimages, pdftoppm).
namespace korva::test {

struct PdfInfo
{
    int pages = 0;
    QSizeF pageSize; // points, of the first page
    QString title;
};

PdfInfo pdfInfo(const QString &file);
// The text of pages `first` to `last` (1-based; 0 for all), laid out as on the page.
QString pdfText(const QString &file, int first = 0, int last = 0);
// One line per picture of the file, as `pdfimages -list` prints it (without its header).
QStringList pdfImages(const QString &file);
// Draws one page at 60 dots per inch to "<base>.png"; returns the file, empty on failure.
QString pdfPagePng(const QString &file, int page, const QString &base);

} // namespace korva::test
