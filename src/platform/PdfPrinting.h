#pragma once

#include <string>

class wxPrintout;

// Prints a printout into a PDF file without any dialog, through cairo's PDF surface: the route of
// headless runs and of tests (the toolkit's own printing waits for its dialog). The page is the
// paper's whole sheet, of widthMm x heightMm (A4: 210 x 297), at dpi device pixels per inch. False
// when the file cannot be made or the printout refuses the job.
bool PrintToPdf(wxPrintout& printout, const std::string& path, double widthMm = 210.0, double heightMm = 297.0,
                int dpi = 600);
