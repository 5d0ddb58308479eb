#pragma once

#include "platform/sheet/SheetWriter.h"

#include <QByteArray>
#include <QStringEncoder>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace korva::sheet {

// Office Open XML through libxlsxwriter in its constant-memory mode: each finished row goes to
// a temporary file, texts are written inline, and the workbook is assembled on save.
class XlsxWriter final : public SheetWriter
{
public:
    XlsxWriter(const QString &fileName, const QString &sheetName);
    ~XlsxWriter() override;

    int maxRows() const override { return 1048576; }
    int maxColumns() const override { return 16384; }

    void writeText(int row, int column, const QString &text) override;
    void writeNumber(int row, int column, double value) override;
    void writeDate(int row, int column, double dayCount) override;
    void save() override;

private:
    void check(int error, int row, int column) const;

    QString fileName_;
    lxw_workbook *workbook_ = nullptr;
    lxw_worksheet *sheet_ = nullptr;
    lxw_format *date_ = nullptr;
    lxw_format *dateTime_ = nullptr;
    QStringEncoder utf8_{QStringEncoder::Utf8};
    QByteArray text_; // the current text as UTF-8, reused from cell to cell
};

} // namespace korva::sheet
