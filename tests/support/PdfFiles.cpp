/*
 * Reads a PDF back by running poppler's command-line tools and parsing what they print. Every
 * function goes through run, which gives the tool's standard output, or an empty string when the
 * tool fails, exits non-zero or takes over a minute, so a failed read shows up as zero pages,
 * empty text or no image lines rather than as an error.
 */
#include "PdfFiles.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace korva::test {

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

PdfInfo pdfInfo(const QString &file)
{
    PdfInfo info;
    const QString out = run(QStringLiteral("pdfinfo"), {file});
    for (const QString &line : out.split(u'\n')) {
        // pdfinfo prints "Key: value" lines; splitting at the first colon keeps a value that has
        // colons of its own whole.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("Pages"))
            info.pages = value.toInt();
        else if (key == QLatin1String("Title"))
            info.title = value;
        else if (key == QLatin1String("Page size")) {
            // A size such as "595.276 x 841.89 pts" gives width 595.276 and height 841.89 points;
            // anything after the numbers is ignored.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("([\\d.]+) x ([\\d.]+)")).match(value);
            if (m.hasMatch())
                info.pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
    }
    return info;
}

QString pdfText(const QString &file, int first, int last)
{
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Zero leaves a bound off, so pdftotext reads from the first page or up to the last.
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    // The output file "-" makes pdftotext write to standard output, which run collects.
    arguments << file << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

QStringList pdfImages(const QString &file)
{
    QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                            .split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2); // the column titles and the rule under them
}

QString pdfPagePng(const QString &file, int page, const QString &base)
{
    // The tool's result is not checked here; whether the PNG exists decides success, and
    // -singlefile keeps a page number out of the name.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), file, base});
    const QString png = base + QStringLiteral(".png");
    return QFile::exists(png) ? png : QString();
}

} // namespace korva::test
