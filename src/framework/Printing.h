#pragma once

#include "platform/report/Layout.h"

#include <memory>

class QWidget;

namespace korva::framework {

// Where printed reports go. Production prints on the workstation's printers (the print dialog
// when the user is to choose the printer and the pages, the default printer otherwise); tests
// install a service that keeps what was printed.
class PrinterService
{
public:
    virtual ~PrinterService() = default;
    // False when the user cancelled the print dialog. Errors throw.
    virtual bool print(const report::Layout &layout, QWidget *parent, bool askUser) = 0;
};

// Replaces the service (nullptr restores the printers); returns the one replaced.
std::unique_ptr<PrinterService> installPrinterService(std::unique_ptr<PrinterService> service);

// Prints through the service in place.
bool printReport(const report::Layout &layout, QWidget *parent, bool askUser);

} // namespace korva::framework
