#pragma once

#include "platform/sheet/SheetWriter.h"

#include <QHash>
#include <QString>

#include <string>
#include <vector>

namespace korva::sheet {

// The legacy binary format (BIFF8): the workbook's records in the "Workbook" stream of an OLE2
// compound file written with libgsf. Texts go to the shared string table (each distinct text
// stored once, any length up to a cell's limit, Latin-1 in one byte per character and
// anything else in UTF-16); the sheet's records are kept in memory until save.
class XlsWriter final : public SheetWriter
{
public:
    XlsWriter(const QString &fileName, const QString &sheetName);

    int maxRows() const override { return 65536; }
    int maxColumns() const override { return 256; }

    void writeText(int row, int column, const QString &text) override;
    void writeNumber(int row, int column, double value) override;
    void writeDate(int row, int column, double dayCount) override;
    void save() override;

private:
    void cellWritten(int row, int column);
    void putNumber(int row, int column, double value, quint16 xfIndex);
    // The globals; `sheetOffset` gets the position of the sheet's stream offset in them.
    std::string workbookGlobals(size_t &sheetOffset) const;

    QString fileName_;
    QString sheetName_;
    std::string cells_; // the sheet's cell records
    QHash<QString, quint32> stringIndexes_;
    std::vector<QString> strings_;
    quint32 stringCount_ = 0; // texts written, repeats included
    int lastRow_ = -1;
    int lastColumn_ = -1;
};

} // namespace korva::sheet
