#pragma once
// The files and scripts of the example's "Documents" and "Media" pages: a grid text file, an RTF
// document, a PDF document, a web page and a video clip, all written here, and the page scripts
// that make the objects showing them.

#include <filesystem>

namespace example {

// Writes Docs/books.csv (a grid text file) and Docs/notes.rtf below the data folder.
bool WriteDocumentFiles(const std::filesystem::path& dataFolder);
// Writes Media/guide.pdf, Media/page.html and, when gst-launch-1.0 is installed, Media/clip.webm.
bool WriteMediaFiles(const std::filesystem::path& dataFolder);

// "On Show" additions of the two pages (their objects are made on the first visit).
extern const char* const kDocumentsShow;
extern const char* const kMediaShow;

}  // namespace example
