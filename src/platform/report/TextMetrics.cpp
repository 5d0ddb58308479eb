/*
 * Scales each font to a whole pixel size on the fixed grid and measures text with that scaled
 * font, so lineHeight and wrapText give the same figures on every device. lineHeight keeps its
 * results in a function-static hash keyed by the font's key, which is never cleared. wrapText
 * splits the text at line breaks and lets QTextLayout break each paragraph at the given width.
 */
#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <cmath>

namespace korva::report {

QFont deviceFont(const QFont &font)
{
    QFont scaled(font);
    // A font with no point size set is taken as 8 points; 10 points gives lround(10 × 1200 / 72) =
    // 167 pixels.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    scaled.setPixelSize(int(std::lround(points * UnitsPerInch / 72.0)));
    scaled.setHintingPreference(QFont::PreferNoHinting);
    return scaled;
}

double lineHeight(const QFont &font)
{
    // Asked for every text of every band: the metrics of a font are looked up once.
    static QHash<QString, double> heights;
    const QString key = font.key();
    const auto known = heights.constFind(key);
    if (known != heights.constEnd())
        return *known;
    // Grid pixels divided by UnitsPerMm (about 47.24) give millimetres.
    const double height = QFontMetricsF(deviceFont(font)).lineSpacing() / UnitsPerMm;
    heights.insert(key, height);
    return height;
}

QStringList wrapText(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    const QFont scaled = deviceFont(font);
    // A zero or negative width becomes one grid pixel.
    const double lineWidth = std::max(1.0, width * UnitsPerMm);
    QString normalised = text;
    // Without this, a "\r" would stay at the end of each line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &paragraph : normalised.split(u'\n')) {
        // Two breaks in a row keep a blank line between the paragraphs.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, scaled);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // The spaces at which a line broke are left off the line.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    // A text ending in a line break adds no empty last line.
    while (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    // An empty text gives one empty line; "a\n\n" gives just "a".
    return lines;
}

} // namespace korva::report
