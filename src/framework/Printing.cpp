#include "framework/Printing.h"

#include "platform/report/Render.h"
#include "platform/ui/ModalRunner.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <stdexcept>

namespace korva::framework {

namespace {

class SystemPrinters : public PrinterService
{
public:
    bool print(const report::Layout &layout, QWidget *parent, bool askUser) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(layout.title);
        printer.setFullPage(true); // the report keeps its own margins
        // The print dialog also prints to a PDF file: only a print straight to the default
        // printer needs an installed one.
        if (!askUser && QPrinterInfo::availablePrinters().isEmpty())
            throw std::runtime_error("Nenhuma impressora está instalada nesta estação.");
        int from = 0;
        int to = 0;
        if (askUser) {
            // The pages to print can be chosen, as can the printer.
            printer.setFromTo(1, layout.pageCount());
            QPrintDialog dialog(&printer, parent);
            dialog.setObjectName(QStringLiteral("PrintDialog1"));
            dialog.setMinMax(1, std::max(1, layout.pageCount()));
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            if (ui::runModal(dialog) != QDialog::Accepted)
                return false;
            if (printer.printRange() == QPrinter::PageRange) {
                from = printer.fromPage();
                to = printer.toPage();
            }
        }
        report::printLayout(layout, printer, from, to);
        return true;
    }
};

std::unique_ptr<PrinterService> &current()
{
    static std::unique_ptr<PrinterService> service = std::make_unique<SystemPrinters>();
    return service;
}

} // namespace

std::unique_ptr<PrinterService> installPrinterService(std::unique_ptr<PrinterService> service)
{
    std::unique_ptr<PrinterService> previous = std::move(current());
    current() = service ? std::move(service) : std::make_unique<SystemPrinters>();
    return previous;
}

bool printReport(const report::Layout &layout, QWidget *parent, bool askUser)
{
    return current()->print(layout, parent, askUser);
}

} // namespace korva::framework
