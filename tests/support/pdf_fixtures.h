#pragma once
// PDF files assembled object by object from the format's rules: numbered objects, a cross-
// reference table (or stream) whose offsets are right, a trailer. Small valid documents, and the
// hostile shapes a reader must refuse in bounded time (a page tree that lists itself, a page count
// of 2^31, an object stream that holds itself, cross references cut short).

#include <string>
#include <utility>
#include <vector>

namespace lvx::test {

struct PdfObject {
  int number;
  std::string body;  // what stands between "N 0 obj" and "endobj"
};

// The objects with a classic cross-reference table; the trailer names object 1 as the root.
std::string AssemblePdf(const std::vector<PdfObject>& objects, const std::string& trailerExtra = "");

// A stream object's body: the dictionary entries `dict` plus the right /Length, and the data.
std::string PdfStream(const std::string& data, const std::string& dict = "");

// One page of `width` x `height` points filled with the colour (r, g, b in 0..1).
std::string SolidPdf(double width, double height, double r, double g, double b);

// Pages of 200 x 200 points, page i filled with a grey of its own, with an outline entry and a
// named destination "PageN" (N from 1) for each page, the destination 50 points below the top.
std::string NamedDestinationsPdf(int pages);

struct PdfSample {
  std::string name;   // a file name
  std::string bytes;
  bool readable;      // a reader gives its pages; false: it must be refused
};

// The hostile shapes, each refused by a sound reader.
std::vector<PdfSample> HostilePdfs();
// The seeds of the PDF loading fuzz target: small valid documents (a classic table, cross
// references in a stream with objects in an object stream, text, an outline) and the hostile shapes.
std::vector<PdfSample> PdfLoadSeeds();

}  // namespace lvx::test
