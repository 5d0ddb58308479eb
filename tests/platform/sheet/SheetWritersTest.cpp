// The spreadsheet writers, each file read back by a real reader (xlrd for .xls, openpyxl for
// .xlsx).

#include "platform/sheet/SheetWriter.h"
#include "SheetReader.h"
#include "TempDir.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>
#include <ostream>

namespace korva::sheet {
void PrintTo(SheetFormat format, std::ostream *out) // names the format in test output
{
    *out << formatName(format).toStdString();
}
} // namespace korva::sheet

using namespace korva;
using sheet::SheetFormat;
using test::SheetCell;

namespace {

// Spreadsheet serial day: whole days since the base day in the code plus the time as a fraction of
// a day, so 14:30 adds 52 200 000 / 86 400 000 ≈ 0.604.
double dayCount(QDate date, QTime time = QTime(0, 0))
{
    return double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

// Each test runs once per format given to INSTANTIATE_TEST_SUITE_P, each time with its own
// temporary folder in dir.
class SheetWritersTest : public ::testing::TestWithParam<SheetFormat>
{
protected:
    QString file(const QString &base = QStringLiteral("planilha")) const
    {
        // formatName is appended to the base name, so the format decides how the file name ends.
        return dir.file(base + sheet::formatName(GetParam()));
    }
    std::unique_ptr<sheet::SheetWriter> writer(const QString &fileName) const
    {
        // Every writer names its single sheet "Relatório", which the first test reads back.
        return sheet::createSheetWriter(GetParam(), fileName, QStringLiteral("Relatório"));
    }

    test::TempDir dir;
};

TEST_P(SheetWritersTest, CellsReadBackWithTheirTypesAndTexts)
{
    // 22 characters repeated 91 times give 2002, cut to 2000.
    const QString description2000 =
        QStringLiteral("Manutenção preventiva ").repeated(91).left(2000);
    const QString tooLong = QStringLiteral("Ação ").repeated(8000); // 40 000 characters
    auto w = writer(file());
    w->writeText(0, 0, QStringLiteral("Código"));
    w->writeText(0, 1, QStringLiteral("Descrição"));
    w->writeText(0, 2, QStringLiteral("Abertura"));
    w->writeText(0, 3, QStringLiteral("Custo"));
    w->writeNumber(1, 0, 42);
    w->writeText(1, 1, QStringLiteral("Manutenção"));
    w->writeDate(1, 2, dayCount(QDate(2026, 2, 1)));
    w->writeNumber(1, 3, -1234.5);
    w->writeNumber(2, 0, 43);
    w->writeText(2, 1, QStringLiteral("Troca do rolamento € 12 – Ω")); // beyond Latin-1
    w->writeDate(2, 2, dayCount(QDate(2026, 2, 1), QTime(14, 30)));
    // (2, 3) left empty
    w->writeNumber(3, 0, 44);
    w->writeText(3, 1, description2000);
    w->writeText(3, 2, QStringLiteral("Manutenção")); // the same text again
    // Comes back cut to sheet::maxCellText characters instead of being refused.
    w->writeText(4, 1, tooLong);
    w->save();

    const test::SheetContents read = test::readSheet(file());
    EXPECT_EQ(read.sheetNames, QStringList{QStringLiteral("Relatório")});
    // The empty (2, 3) has no entry: a cell never written is not read back.
    const std::vector<SheetCell> expected = {
        {0, 0, "text", "Código"},
        {0, 1, "text", "Descrição"},
        {0, 2, "text", "Abertura"},
        {0, 3, "text", "Custo"},
        {1, 0, "number", "42"},
        {1, 1, "text", "Manutenção"},
        {1, 2, "date", "2026-02-01T00:00:00"},
        {1, 3, "number", "-1234.5"},
        {2, 0, "number", "43"},
        {2, 1, "text", "Troca do rolamento € 12 – Ω"},
        {2, 2, "date", "2026-02-01T14:30:00"},
        {3, 0, "number", "44"},
        {3, 1, "text", description2000},
        {3, 2, "text", "Manutenção"},
        {4, 1, "text", tooLong.left(sheet::maxCellText)},
    };
    EXPECT_EQ(read.cells, expected);
}

// Thousands of distinct texts, one byte and two bytes per character, fill the .xls string
// table over many records: every text must come back whole, wherever a record ends.
TEST_P(SheetWritersTest, ManyDistinctTextsComeBackWhole)
{
    std::vector<SheetCell> expected;
    auto w = writer(file());
    for (int row = 0; row < 3000; ++row) {
        const QString base =
            row % 3 == 0 ? QStringLiteral("Ωμέγα %1 ") : QStringLiteral("Peça %1 ");
        // Lengths vary from one to seven repeats, and every third row uses Greek letters, so texts
        // of both kinds and many sizes cross record ends.
        const QString text = base.arg(row).repeated(1 + row % 7);
        w->writeText(row, 0, text);
        expected.push_back({row, 0, "text", text});
    }
    w->save();
    EXPECT_EQ(test::readSheet(file()).cells, expected);
}

TEST_P(SheetWritersTest, CellsBeyondTheFormatsGridAreRefusedAndNothingIsWritten)
{
    const bool xls = GetParam() == SheetFormat::Xls;
    // The last valid zero-based indexes: 65 536 rows and 256 columns for .xls, 1 048 576 and 16
    // 384 for .xlsx.
    const int lastRow = xls ? 65535 : 1048575;
    const int lastColumn = xls ? 255 : 16383;
    struct Case
    {
        int row;
        int column;
        QString error; // empty: accepted
    };
    const Case cases[] = {
        {lastRow, lastColumn, {}},
        {lastRow + 1, 0,
         xls ? QStringLiteral("A planilha comporta no máximo 65.536 linhas.")
             : QStringLiteral("A planilha comporta no máximo 1.048.576 linhas.")},
        {0, lastColumn + 1,
         xls ? QStringLiteral("A planilha comporta no máximo 256 colunas.")
             : QStringLiteral("A planilha comporta no máximo 16.384 colunas.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const QString name = file(QStringLiteral("limite"));
        auto w = writer(name);
        try {
            w->writeNumber(c.row, c.column, 1);
            // Reached only when the write was accepted, which is right only for the case that
            // expects no error; a refused write is checked by its message instead.
            EXPECT_TRUE(c.error.isEmpty());
        } catch (const sheet::SheetError &error) {
            EXPECT_EQ(QString::fromStdString(error.what()), c.error);
        }
        // Dropping the writer without save must leave no file, whether the write was accepted or
        // not.
        w.reset(); // dropped without saving
        EXPECT_FALSE(QFile::exists(name));
    }
}

TEST_P(SheetWritersTest, AFileThatCannotBeWrittenIsAnError)
{
    // The sem-pasta folder is never created, so save cannot open the file.
    const QString name =
        dir.file(QStringLiteral("sem-pasta/planilha")) + sheet::formatName(GetParam());
    auto w = writer(name);
    w->writeNumber(0, 0, 1);
    EXPECT_THROW(w->save(), sheet::SheetError);
    // A failed save leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(name));
}

TEST_P(SheetWritersTest, SavingReplacesAnExistingFile)
{
    {
        QFile old(file());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is far larger than the new one; reading back a single cell shows none of
        // its bytes remain.
        old.write(QByteArray(100000, 'x'));
    }
    auto w = writer(file());
    w->writeText(0, 0, QStringLiteral("nova"));
    w->save();
    EXPECT_EQ(test::readSheet(file()).cells, (std::vector<SheetCell>{{0, 0, "text", "nova"}}));
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetWritersTest,
                         ::testing::Values(SheetFormat::Xls, SheetFormat::Xlsx),
                         [](const ::testing::TestParamInfo<SheetFormat> &info) {
                             // Gives each instance the suffix Xls or Xlsx in test names.
                             return std::string(info.param == SheetFormat::Xls ? "Xls" : "Xlsx");
                         });

} // namespace
