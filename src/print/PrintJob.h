// The print job: the Print dialog, the header and footer lines, and the
// document's pages drawn on the chosen printer.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <cstddef>

#include "print/HeaderFooter.h"

namespace qf {

// Command "Print": asks for a printer, pages and copies, then prints.
void PrintDocument(HWND owner);

// Prints the document on the device context of a completed Print dialog
// request: pages, selection and copies as the request says. Reports every
// failure in a message box. Deletes the device context at the end.
void StartPrintJob(PRINTDLGA &request);

// Expands a header or footer template (UTF-8) in place with today's date and
// time and the name of the file last opened through the Open dialog, as UTF-8.
bool ExpandTemplate(char *buffer, std::size_t bufferSize, TemplateLayout *layout);

// What the last print job did, for the status bar and for tests.
struct PrintJobReport {
    int pagesPrinted = 0;
    bool cancelled = false;
    bool failed = false;
};
const PrintJobReport &LastPrintJob();

}  // namespace qf
