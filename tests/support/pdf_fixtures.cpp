/*
 * Builds PDF files in memory by appending numbered objects to one string and noting the string's
 * size before each as its byte offset. Those offsets then fill the cross references: a text table
 * in AssemblePdf, a binary stream in ObjectStreamPdf. Both name object 1 as the root, so the
 * catalog must carry that number. The sample lists at the end gather sound documents and broken
 * ones made with the same helpers.
 */
#include "tests/support/pdf_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace lvx::test {
namespace {

// Six significant digits without trailing zeros: 200.0 gives "200". From a million up, or below
// 0.0001, %g turns to exponents, which PDF numbers do not allow.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A table entry must be exactly 20 bytes, because readers reach entry n by multiplying. Offset 15
// with kind "n" gives "0000000015 00000 n " and a newline.
std::string Offset(std::size_t offset, const char* kind) {
  char line[24];
  std::snprintf(line, sizeof line, "%010zu 00000 %s \n", offset, kind);
  return line;
}

// Bytes big-endian in `width` bytes, for the fields of a cross-reference stream.
std::string Field(std::size_t value, int width) {
  std::string out(static_cast<std::size_t>(width), '\0');
  // Filled from the last byte backwards: 300 in 4 bytes is 00 00 01 2C. Bits beyond the width are
  // dropped.
  for (int i = width - 1; i >= 0; --i, value >>= 8) out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
  return out;
}

std::string Body(const PdfObject& o) { return std::to_string(o.number) + " 0 obj\n" + o.body + "\nendobj\n"; }

// The bytes above 127 mark the file as binary. The header is 15 bytes long, so the first object
// starts at offset 15.
const char* const kHeader = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";

// A catalog, a page tree of the given kids and count, one page (object 3) with its content (4).
std::vector<PdfObject> TreeWith(const std::string& kids, const std::string& count) {
  // Kids and count go in unchecked, so a caller can make them contradict each other.
  return {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [" + kids + "] /Count " + count + " >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>"},
      {4, PdfStream("0 0 1 rg 10 10 100 100 re f\n")},
  };
}

// Pages (2) and a page (3) in an object stream (5), a catalog (1) and a content stream (4) as
// plain objects, and the cross references in a stream (6). With `selfContained` the object stream
// claims to be an object of its own stream and to extend itself.
std::string ObjectStreamPdf(bool selfContained) {
  const std::string pages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>";
  // Pairs of object number and offset, counted from /First. The pages dictionary is 41 characters
  // and a space follows it, so the page starts at 42, and the index "2 0 3 42 " makes /First 9.
  const std::string index = "2 0 3 " + std::to_string(pages.size() + 1) + " ";
  const std::string extends = selfContained ? " /Extends 5 0 R" : "";
  std::string pdf = kHeader;
  std::map<int, std::size_t> offsets;
  const auto add = [&](int number, const std::string& body) {
    offsets[number] = pdf.size();
    pdf += Body({number, body});
  };
  add(1, "<< /Type /Catalog /Pages 2 0 R >>");
  add(4, PdfStream("1 0 0 rg 20 20 160 160 re f\n"));
  add(5, PdfStream(index + pages + " " + page,
                   "/Type /ObjStm /N 2 /First " + std::to_string(index.size()) + extends));
  // Taken before object 6 is appended, since that object's own row and startxref both need it.
  const std::size_t xref = pdf.size();
  std::string rows;
  // Fields of 1, 4 and 2 bytes, which must agree with /W [1 4 2] below.
  const auto row = [&](int type, std::size_t a, int b) { rows += Field(static_cast<std::size_t>(type), 1) + Field(a, 4) + Field(static_cast<std::size_t>(b), 2); };
  // Rows stand in order of object number, 0 to 6, to match /Size 7. Type 0 is a free entry, type 1
  // holds a byte offset, and type 2 holds the object stream's number and the index within it: (2,
  // 5, 1) says object 3 is the second one in stream 5.
  row(0, 0, 65535);
  row(1, offsets[1], 0);
  row(2, 5, 0);
  row(2, 5, 1);
  row(1, offsets[4], 0);
  // With this row a reader must open object 5 to find object 5, and index 2 lies past the two
  // objects the stream declares.
  if (selfContained)
    row(2, 5, 2);
  else
    row(1, offsets[5], 0);
  row(1, xref, 0);
  pdf += Body({6, PdfStream(rows, "/Type /XRef /Size 7 /W [1 4 2] /Root 1 0 R")});
  pdf += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string TextPdf() {
  // Numbers in a TJ array are thousandths of the font size, subtracted from the position: at 10
  // points, -200 moves the next string 2 points right and 120 moves it 1.2 left.
  const std::string text =
      "BT /F1 18 Tf 20 160 Td (A page of text) Tj ET\n"
      "BT /F2 10 Tf 20 120 Td [(Kerned) -200 (words, ) 120 (one line)] TJ ET\n";
  // Both fonts are among the standard 14, so no font file is embedded. The quarter turn makes the
  // 240 x 200 page show as 200 x 240.
  return AssemblePdf({
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 240 200] /Rotate 90 "
          "/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> /Contents 4 0 R >>"},
      {4, PdfStream(text)},
      {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
      {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"},
  });
}

}  // namespace

std::string PdfStream(const std::string& data, const std::string& dict) {
  // /Length counts the data alone, not the newline put before "endstream".
  return "<< " + dict + (dict.empty() ? "" : " ") + "/Length " + std::to_string(data.size()) + " >>\nstream\n" +
         data + "\nendstream";
}

std::string AssemblePdf(const std::vector<PdfObject>& objects, const std::string& trailerExtra) {
  std::string pdf = kHeader;
  std::map<int, std::size_t> offsets;
  int highest = 0;
  for (const PdfObject& o : objects) {
    // Objects may come in any order; if a number is repeated, the table points at the last one.
    offsets[o.number] = pdf.size();
    highest = std::max(highest, o.number);
    pdf += Body(o);
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(highest + 1) + "\n0000000000 65535 f \n";
  for (int n = 1; n <= highest; ++n) {
    const auto it = offsets.find(n);
    // A number nobody used gets a free entry, so that later entries keep their places. Objects 1
    // and 3 alone still give four entries, 0 to 3.
    pdf += it == offsets.end() ? std::string("0000000000 65535 f \n") : Offset(it->second, "n");
  }
  pdf += "trailer\n<< /Size " + std::to_string(highest + 1) + " /Root 1 0 R" +
         (trailerExtra.empty() ? "" : " " + trailerExtra) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string SolidPdf(double width, double height, double r, double g, double b) {
  return AssemblePdf({
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(width) + " " + Num(height) + "] /Contents 4 0 R >>"},
      {4, PdfStream(Num(r) + " " + Num(g) + " " + Num(b) + " rg 0 0 " + Num(width) + " " + Num(height) + " re f")},
  });
}

// Needs at least one page, because the outline root names a first and a last entry whatever the
// count. Numbers run in threes: page 0 takes 5, 6 and 7, page 1 takes 8, 9 and 10.
std::string NamedDestinationsPdf(int pages) {
  // 1 catalog, 2 page tree, 3 destinations, 4 outline root; then per page: the page, its
  // content and its outline entry.
  const auto pageObj = [](int i) { return 5 + 3 * i; };
  const auto outlineObj = [](int i) { return 7 + 3 * i; };
  const auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  std::vector<PdfObject> objects;
  objects.push_back({1, "<< /Type /Catalog /Pages 2 0 R /Dests 3 0 R /Outlines 4 0 R /PageMode /UseOutlines >>"});
  std::string kids, dests;
  for (int i = 0; i < pages; ++i) {
    kids += ref(pageObj(i)) + " ";
    dests += "/Page" + std::to_string(i + 1) + " [" + ref(pageObj(i)) + " /XYZ 0 150 0] ";
  }
  objects.push_back({2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>"});
  objects.push_back({3, "<< " + dests + ">>"});
  objects.push_back({4, "<< /Type /Outlines /First " + ref(outlineObj(0)) + " /Last " + ref(outlineObj(pages - 1)) +
                            " /Count " + std::to_string(pages) + " >>"});
  for (int i = 0; i < pages; ++i) {
    // Spreads the greys from 0.2 to 0.8: three pages get 0.2, 0.5 and 0.8. The max avoids dividing
    // by zero for a single page, which gets 0.2.
    const double grey = 0.2 + 0.6 * i / std::max(1, pages - 1);
    objects.push_back({pageObj(i), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                                       ref(pageObj(i) + 1) + " >>"});
    objects.push_back({pageObj(i) + 1, PdfStream(Num(grey) + " g 0 0 200 200 re f")});
    std::string entry = "<< /Title (Page " + std::to_string(i + 1) + ") /Parent 4 0 R /Dest [" + ref(pageObj(i)) +
                        " /XYZ 0 150 0]";
    // The first entry has no /Prev and the last no /Next, which ends the chain at both sides.
    if (i > 0) entry += " /Prev " + ref(outlineObj(i - 1));
    if (i + 1 < pages) entry += " /Next " + ref(outlineObj(i + 1));
    objects.push_back({outlineObj(i), entry + " >>"});
  }
  return AssemblePdf(objects);
}

std::vector<PdfSample> HostilePdfs() {
  const std::string whole = AssemblePdf(TreeWith("3 0 R", "1"));
  // The first match is the table itself; "startxref" contains the same text but comes later. The
  // cut at 30 keeps the 9 bytes of "xref" and "0 5" lines, the 20 of entry 0 and one byte of entry
  // 1.
  const std::size_t table = whole.find("xref\n");
  return {
      // The root of the page tree is one of its own kids, and counts pages it does not hold.
      {"page_tree_loop.pdf", AssemblePdf(TreeWith("2 0 R 3 0 R 2 0 R", "3")), false},
      // A count of 2^31: one past the largest 32-bit number.
      {"page_count_2_31.pdf", AssemblePdf(TreeWith("3 0 R", "2147483648")), false},
      {"object_stream_in_itself.pdf", ObjectStreamPdf(true), false},
      // The cross references end in the middle of an entry: no trailer, no root.
      {"xref_cut_short.pdf", whole.substr(0, table + 30), false},
  };
}

std::vector<PdfSample> PdfLoadSeeds() {
  std::vector<PdfSample> seeds = {
      {"solid.pdf", SolidPdf(300, 200, 1, 0, 0), true},
      {"object_stream.pdf", ObjectStreamPdf(false), true},
      {"text.pdf", TextPdf(), true},
      {"named_destinations.pdf", NamedDestinationsPdf(3), true},
  };
  for (PdfSample& s : HostilePdfs()) seeds.push_back(std::move(s));
  return seeds;
}

}  // namespace lvx::test
