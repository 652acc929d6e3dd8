/*
 * Runs a wxPrintout through a GTK print operation and reports whether the export, the document's
 * start and each drawn page succeeded. The run call blocks while GTK emits begin-print once, then
 * draw-page for each page. Both handlers share one GtkJob on the caller's stack: the first creates
 * the device context and sets the page count, the second draws on that context, and the caller
 * deletes it after the run.
 */
#pragma once

#include <wx/dcprint.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

// The toolkit's printer route: the printer context of a print operation that exports to a PDF
// file, and on it the printer device context and the page sizes wx's printer gives a printout.
struct GtkJob
{
    wxPrintData data;
    wxPrintout* printout = nullptr;
    wxPrinterDC* dc = nullptr;
    bool ok = true;
};

inline void BeginGtkJob(GtkPrintOperation* op, GtkPrintContext* context, gpointer user)
{
    auto* job = static_cast<GtkJob*>(user);
    // The printer DC built next finds its GTK context through this native data, so the context
    // must be stored first.
    static_cast<wxGtkPrintNativeData*>(job->data.GetNativeData())->SetPrintContext(context);
    job->dc = new wxPrinterDC(job->data);
    wxPrintout& p = *job->printout;
    p.SetPPIScreen(wxGetDisplayPPI());
    p.SetPPIPrinter(job->dc->GetResolution(), job->dc->GetResolution());
    p.SetDC(job->dc);
    int w = 0, h = 0, mw = 0, mh = 0;
    job->dc->GetSize(&w, &h);
    job->dc->GetSizeMM(&mw, &mh);
    p.SetPageSizePixels(w, h);
    p.SetPaperRectPixels(wxRect(0, 0, w, h));
    p.SetPageSizeMM(mw, mh);
    // A printout may lay out its pages here, so its DC, resolution and sizes are set before, and
    // its page count is asked for after.
    p.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    p.GetPageInfo(&minPage, &maxPage, &from, &to);
    p.OnBeginPrinting();
    job->ok = p.OnBeginDocument(1, maxPage);
    // GTK needs a positive page count, so a maxPage of 0 still gives one page.
    gtk_print_operation_set_n_pages(op, std::max(maxPage, 1));
}

inline void DrawGtkPage(GtkPrintOperation*, GtkPrintContext*, gint page, gpointer user)
{
    auto* job = static_cast<GtkJob*>(user);
    job->dc->StartPage();
    // GTK counts pages from 0, wx from 1. OnPrintPage stands first so that a page is still drawn
    // after an earlier failure, which ok keeps.
    job->ok = job->printout->OnPrintPage(page + 1) && job->ok;
    job->dc->EndPage();
}

// The paper is A4 or A5; the quality sets the printer context's dots per inch (high 1200, low 300).
inline bool PrintThroughGtk(wxPrintout& printout, const std::string& pdf, wxPaperSize paper = wxPAPER_A4,
                            wxPrintQuality quality = wxPRINT_QUALITY_HIGH)
{
    GtkJob job;
    job.data.SetPaperId(paper);
    job.data.SetQuality(quality);
    // Carries paper and quality into the native settings that the operation receives below.
    job.data.ConvertToNative();
    job.printout = &printout;
    GtkPrintOperation* op = gtk_print_operation_new();
    gtk_print_operation_set_print_settings(op, static_cast<wxGtkPrintNativeData*>(job.data.GetNativeData())->GetPrintConfig());
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* size = gtk_paper_size_new(paper == wxPAPER_A5 ? GTK_PAPER_NAME_A5 : GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size_and_default_margins(setup, size);
    gtk_paper_size_free(size);
    gtk_print_operation_set_default_page_setup(op, setup);
    gtk_print_operation_set_export_filename(op, pdf.c_str());
    g_signal_connect(op, "begin-print", G_CALLBACK(BeginGtkJob), &job);
    g_signal_connect(op, "draw-page", G_CALLBACK(DrawGtkPage), &job);
    GError* error = nullptr;
    const GtkPrintOperationResult result = gtk_print_operation_run(op, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
    if (error)
        g_error_free(error);
    printout.OnEndDocument();
    printout.OnEndPrinting();
    // The printout must not keep a pointer to the DC deleted next.
    printout.SetDC(nullptr);
    delete job.dc;
    g_object_unref(setup);
    g_object_unref(op);
    return result == GTK_PRINT_OPERATION_RESULT_APPLY && job.ok;
}
