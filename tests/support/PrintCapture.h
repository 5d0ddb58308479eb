#pragma once

#include "framework/Printing.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QPrinter>
#include <QStringList>

#include <memory>

namespace korva::test {

// Sends what the module prints to PDF files in a folder, through a QPrinter as a real print
// would go, and records whether the user was to be asked for the printer. Installed for the
// lifetime of the object.
class PrintCapture
{
public:
    explicit PrintCapture(const QString &folder)
        : folder_(folder)
    {
        auto service = std::make_unique<Service>(*this);
        previous_ = framework::installPrinterService(std::move(service));
    }
    ~PrintCapture() { framework::installPrinterService(std::move(previous_)); }
    PrintCapture(const PrintCapture &) = delete;
    PrintCapture &operator=(const PrintCapture &) = delete;

    const QStringList &files() const { return files_; } // one PDF per print, in order
    const QList<bool> &asked() const { return asked_; } // per print: the print dialog was due

private:
    class Service : public framework::PrinterService
    {
    public:
        explicit Service(PrintCapture &owner)
            : owner_(owner)
        {}
        bool print(const report::Layout &layout, QWidget *, bool askUser) override
        {
            const QString file = QDir(owner_.folder_).filePath(
                QStringLiteral("print-%1.pdf").arg(owner_.files_.size() + 1));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setFullPage(true);
            printer.setDocName(layout.title);
            report::printLayout(layout, printer);
            owner_.files_ << file;
            owner_.asked_ << askUser;
            return true;
        }

    private:
        PrintCapture &owner_;
    };

    QString folder_;
    QStringList files_;
    QList<bool> asked_;
    std::unique_ptr<framework::PrinterService> previous_;
};

} // namespace korva::test
