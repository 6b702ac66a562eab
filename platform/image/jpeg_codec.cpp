// JPEG through libjpeg(-turbo): colour and greyscale, CMYK/YCCK converted to RGB, density.

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>

#include "platform/image/codecs.h"

namespace lvx::image::detail {

namespace {

// libjpeg knows only the address of pub and the callbacks cast it back to ErrorMgr, so pub must
// remain the first member.
struct ErrorMgr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  bool truncated = false;
};

// libjpeg does not expect error_exit to return, and its default ends the process. The jump lands
// in the JpegReader method that is running, which then returns false.
void ErrorExit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
  std::longjmp(e->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  auto* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
  // A premature end of data is a warning to libjpeg (it pads with grey); treat it as a fault.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) e->truncated = true;
}

// Call ReadHeader, Start and ReadRows in that order, each only after the one before returned true.
// Each of the three sets its own jump point, because a jmp_buf is dead once the function that set
// it has returned. m_cinfo points at m_err, so the object must not be moved.
class JpegReader {
 public:
  JpegReader() {
    // The error table must be in place before jpeg_create_decompress, which can already fail, and
    // the overrides must follow jpeg_std_error, which would reset them.
    m_cinfo.err = jpeg_std_error(&m_err.pub);
    m_err.pub.error_exit = ErrorExit;
    m_err.pub.emit_message = EmitMessage;
  }
  ~JpegReader() {
    if (m_created) jpeg_destroy_decompress(&m_cinfo);
  }
  bool ReadHeader(const std::uint8_t* d, std::size_t n);
  bool Start(bool grey);
  bool ReadRows(std::uint8_t** rows, int count);
  jpeg_decompress_struct& Info() { return m_cinfo; }
  bool Truncated() const { return m_err.truncated; }

 private:
  jpeg_decompress_struct m_cinfo{};
  ErrorMgr m_err{};
  bool m_created = false;
};

bool JpegReader::ReadHeader(const std::uint8_t* d, std::size_t n) {
  if (setjmp(m_err.jump)) return false;
  jpeg_create_decompress(&m_cinfo);
  m_created = true;
  // No copy is made, so d must stay valid until the rows are read.
  jpeg_mem_src(&m_cinfo, d, static_cast<unsigned long>(n));
  return jpeg_read_header(&m_cinfo, TRUE) == JPEG_HEADER_OK;
}

bool JpegReader::Start(bool grey) {
  if (setjmp(m_err.jump)) return false;
  // The output space must be set between reading the header and starting. libjpeg does not convert
  // CMYK or YCCK to RGB, so those come out as CMYK and JpegDecode finishes the job.
  if (grey) m_cinfo.out_color_space = JCS_GRAYSCALE;
  else if (m_cinfo.jpeg_color_space == JCS_CMYK || m_cinfo.jpeg_color_space == JCS_YCCK)
    m_cinfo.out_color_space = JCS_CMYK;
  else m_cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&m_cinfo);
  return true;
}

bool JpegReader::ReadRows(std::uint8_t** rows, int count) {
  if (setjmp(m_err.jump)) return false;
  while (static_cast<int>(m_cinfo.output_scanline) < count) {
    JSAMPROW row = rows[m_cinfo.output_scanline];
    if (jpeg_read_scanlines(&m_cinfo, &row, 1) != 1) return false;
    if (m_err.truncated) return false;
  }
  // Finishing reads on to the end marker and may run out of data only then, so the flag is tested
  // once more.
  jpeg_finish_decompress(&m_cinfo);
  return !m_err.truncated;
}

}  // namespace

bool JpegHeader(const std::uint8_t* d, std::size_t n, HeaderInfo& info) {
  JpegReader r;
  if (!r.ReadHeader(d, n)) return false;
  info.width = static_cast<int>(r.Info().image_width);
  info.height = static_cast<int>(r.Info().image_height);
  info.bitsPerPixel = 8 * r.Info().num_components;
  return true;
}

int JpegDecode(int type, const std::uint8_t* d, std::size_t n, Picture& out) {
  JpegReader r;
  if (!r.ReadHeader(d, n)) return r.Truncated() || n < 64 ? kKitTruncated : kKitBadData;
  jpeg_decompress_struct& ci = r.Info();
  if (!WithinLimits(ci.image_width, ci.image_height)) return kKitTooLarge;
  const bool grey = type == kTypeJpegGray;
  const bool cmyk = !grey && (ci.jpeg_color_space == JCS_CMYK || ci.jpeg_color_space == JCS_YCCK);
  if (!r.Start(grey)) return kKitBadData;
  Picture pic;
  int rc = AllocatePicture(pic, static_cast<int>(ci.output_width), static_cast<int>(ci.output_height),
                           grey ? 8 : 24);
  if (rc != kKitOk) return rc;
  std::vector<std::uint8_t> cmykRows;
  std::vector<std::uint8_t*> rows(pic.height);
  if (cmyk) {
    // CMYK rows need 4 bytes a pixel where the picture holds 3, so they are decoded into a side
    // buffer first.
    cmykRows.resize(static_cast<std::size_t>(pic.width) * 4 * pic.height);
    for (int y = 0; y < pic.height; ++y) rows[y] = &cmykRows[static_cast<std::size_t>(y) * pic.width * 4];
  } else {
    for (int y = 0; y < pic.height; ++y) rows[y] = pic.Row(y);
  }
  if (!r.ReadRows(rows.data(), pic.height)) return r.Truncated() ? kKitTruncated : kKitBadData;
  if (cmyk) {
    // Adobe writes inverted CMYK, which is what nearly every CMYK JPEG carries.
    const bool inverted = ci.saw_Adobe_marker;
    for (std::size_t i = 0; i < static_cast<std::size_t>(pic.width) * pic.height; ++i) {
      int c = cmykRows[4 * i], m = cmykRows[4 * i + 1], yy = cmykRows[4 * i + 2], k = cmykRows[4 * i + 3];
      // From here on 255 means no ink, so channel times black over 255 gives RGB: c = 200 and k =
      // 128 give 25600 / 255 = 100. Plain CMYK has to be flipped to reach that form.
      if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
      pic.bits[3 * i] = static_cast<std::uint8_t>(c * k / 255);
      pic.bits[3 * i + 1] = static_cast<std::uint8_t>(m * k / 255);
      pic.bits[3 * i + 2] = static_cast<std::uint8_t>(yy * k / 255);
    }
  }
  if (grey) FillGreyPalette(pic);
  pic.xRes = ci.X_density;
  pic.yRes = ci.Y_density;
  pic.resUnit = ci.density_unit == 1 ? kResPerInch : ci.density_unit == 2 ? kResPerCm : kResNone;
  out = std::move(pic);
  return kKitOk;
}

}  // namespace lvx::image::detail
