#pragma once
// Pages of a document put on a print job, one picture per sheet: drawn at up to 300 pixels per
// inch and scaled to the printer's resolution, turned when the sheet stands the other way,
// centred, and with shrinkToFit scaled down to the printable area (never up). Used by the PDF
// viewer and by the web view, whose pages reach the printer as a PDF document.

#include <QImage>

#include <functional>
#include <string>

#include "platform/ui/shell/print.h"

namespace lvx::media {

// Renders page `page` (from 0) at `dpi`; a null picture stops the job.
using RenderPageFn = std::function<QImage(int page, double dpi)>;

// Prints pages first..last (from 0) of a job already prepared; false (the job aborted) when a
// page cannot be drawn or the printer refuses.
bool PrintPages(ui::PrintJob& job, const std::string& documentName, int first, int last, bool shrinkToFit,
                const RenderPageFn& render);

}  // namespace lvx::media
