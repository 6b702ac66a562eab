/*
 * Resizes, converts, quantizes, blends and crops pictures of 1, 8, 24 and 32 bits. Smooth resizing
 * turns a kernel into weight lists for each axis and runs two passes over byte channels; indexed
 * pixels are instead picked or matched against a palette. Apart from the blend, which edits its
 * target in place, picture results are built in a local picture and moved to the output only on
 * success, so a failure leaves the output untouched and it may be the source itself. Loops that
 * index bits directly rely on rows of 8, 24 and 32 bits being stored without padding.
 */
#include "platform/image/ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace lvx::image {

namespace {

bool Is(const Picture& p, int bpp) { return !p.Empty() && p.bpp == bpp; }

// Rounds to the nearest byte, so 99.5 gives 100. The range tests come first because converting an
// out-of-range double to a byte is undefined.
std::uint8_t Clamp8(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v + 0.5);
}

// ---- resampling kernels ------------------------------------------------------------------

double Sinc(double x) {
  if (x == 0) return 1;
  x *= std::numbers::pi;
  return std::sin(x) / x;
}

// Two-parameter cubic, zero from x = 2 on. With b = 1, c = 0 it yields 4/6 at 0 and 1/6 at 1, so
// it smooths even at equal size; with b = 0 it yields 1 and 0 there and keeps the samples.
double Cubic(double x, double b, double c) {
  x = std::fabs(x);
  if (x < 1) return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
  if (x < 2)
    return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
  return 0;
}

// fn must be zero beyond support on either side, since Contributions samples no further than that.
// It need not sum to 1, because the weights are normalised there.
struct Kernel {
  double support;
  double (*fn)(double);
};

// The interval is open at one end so that a sample exactly between two targets counts for one of
// them and not for both.
double BoxFn(double x) { return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0; }
double TriangleFn(double x) {
  x = std::fabs(x);
  return x < 1 ? 1 - x : 0;
}
double HermiteFn(double x) {
  x = std::fabs(x);
  return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}
double BellFn(double x) {
  x = std::fabs(x);
  if (x < 0.5) return 0.75 - x * x;
  if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
  return 0;
}
double BSplineFn(double x) { return Cubic(x, 1, 0); }
double MitchellFn(double x) { return Cubic(x, 1.0 / 3, 1.0 / 3); }
double Lanczos3Fn(double x) { return std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0; }
double CatmullRomFn(double x) { return Cubic(x, 0, 0.5); }
// Cut off at 1.25, where the curve still has a value of about 0.044; the normalisation in
// Contributions makes up for the lost tail.
double GaussianFn(double x) { return std::fabs(x) < 1.25 ? std::exp(-2 * x * x) : 0; }
// The same curve as BellFn, kept as an entry of its own because the position in kKernels is the
// mode number.
double QuadraticFn(double x) {
  x = std::fabs(x);
  if (x < 0.5) return -2 * x * x + 0.75;
  if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
  return 0;
}
double CubicFn(double x) {  // Keys' cubic with a = -1
  x = std::fabs(x);
  const double a = -1;
  if (x < 1) return (a + 2) * x * x * x - (a + 3) * x * x + 1;
  if (x < 2) return a * x * x * x - 5 * a * x * x + 8 * a * x - 4 * a;
  return 0;
}
double Lanczos2Fn(double x) { return std::fabs(x) < 2 ? Sinc(x) * Sinc(x / 2) : 0; }
double Lanczos4Fn(double x) { return std::fabs(x) < 4 ? Sinc(x) * Sinc(x / 4) : 0; }
// The window falls from 0.42 + 0.5 + 0.08 = 1 at the centre to 0.42 - 0.5 + 0.08 = 0 at x = 3, so
// the sinc ends without a step.
double BlackmanFn(double x) {
  if (std::fabs(x) >= 3) return 0;
  double n = x / 3;
  return Sinc(x) * (0.42 + 0.5 * std::cos(std::numbers::pi * n) + 0.08 * std::cos(2 * std::numbers::pi * n));
}

// ResizeRgb indexes this table by mode 0 to 13, so the order is part of the interface. Entry 0
// also serves the 1-bit resizes and entry 1 serves mode 17.
const Kernel kKernels[14] = {
    {0.5, BoxFn},       {1, TriangleFn},   {1, HermiteFn},  {1.5, BellFn},     {2, BSplineFn},
    {2, MitchellFn},    {3, Lanczos3Fn},   {2, CatmullRomFn}, {1.25, GaussianFn}, {1.5, QuadraticFn},
    {2, CubicFn},       {2, Lanczos2Fn},   {4, Lanczos4Fn}, {3, BlackmanFn},
};

// weights[i] belongs to source sample first + i. There is at least one weight, they sum to 1 but
// for rounding, and all the samples lie inside the source, so ResamplePass needs no bounds test.
struct Contribution {
  int first = 0;
  std::vector<float> weights;
};

// Weights of source samples for every target sample along one axis. With `widen` the kernel
// is stretched when shrinking (a filtering resample); without it it is not (interpolation).
std::vector<Contribution> Contributions(int srcLen, int dstLen, const Kernel& k, bool widen) {
  std::vector<Contribution> out(dstLen);
  double scale = static_cast<double>(dstLen) / srcLen;
  // Shrinking 8 samples to 2 with the box gives scale 0.25 and width 0.5 / 0.25 = 2, so target 0,
  // centred at 2, averages samples 0 to 3 with weight 1/4 each. Without the stretch it would see
  // only the samples next to its centre.
  double fscale = (widen && scale < 1) ? scale : 1.0;
  double width = k.support / fscale;
  for (int i = 0; i < dstLen; ++i) {
    // Sample j covers j to j + 1 with its centre at j + 0.5, hence the half steps here and in the
    // kernel argument.
    double center = (i + 0.5) / scale;
    int left = static_cast<int>(std::floor(center - width));
    int right = static_cast<int>(std::ceil(center + width));
    std::vector<double> w;
    double total = 0;
    for (int j = left; j <= right; ++j) {
      double v = k.fn((center - j - 0.5) * fscale);
      w.push_back(v);
      total += v;
    }
    // Fold samples outside the source onto its edges.
    std::vector<float> folded;
    int first = std::clamp(left, 0, srcLen - 1);
    int last = std::clamp(right, 0, srcLen - 1);
    // Weights that fall outside are added to the edge sample, as if the edge were repeated.
    // Enlarging 2 samples to 4 with the triangle, target 0 is centred at 0.25: sample -1 weighs
    // 0.25 and sample 0 weighs 0.75, so sample 0 ends with 1.
    folded.assign(last - first + 1, 0.0f);
    if (total == 0) {  // a kernel that misses every sample (tiny supports): take the nearest
      int nearest = std::clamp(static_cast<int>(center), 0, srcLen - 1);
      folded[nearest - first] = 1.0f;
    } else {
      for (int j = left; j <= right; ++j)
        folded[std::clamp(j, 0, srcLen - 1) - first] += static_cast<float>(w[j - left] / total);
    }
    // Trim zero weights at both ends.
    int a = 0, b = static_cast<int>(folded.size()) - 1;
    while (a < b && folded[a] == 0.0f) ++a;
    while (b > a && folded[b] == 0.0f) --b;
    out[i].first = first + a;
    out[i].weights.assign(folded.begin() + a, folded.begin() + b + 1);
  }
  return out;
}

// One pass of a separable resample. The intermediate between the passes keeps 8 fractional
// bits (uint16), so that the result is rounded once.
template <typename In, typename Out>
void ResamplePass(const In* src, int srcW, int srcH, int ch, Out* dst, int dstW, int dstH, bool alongX,
                  const std::vector<Contribution>& c, float inScale, float outScale) {
  // With outScale 256 the limit is 255 * 256 = 65280, which still fits a uint16. A byte of 200 is
  // held as 51200 between the passes.
  const float maxOut = 255.0f * outScale;
  std::vector<float> acc(static_cast<std::size_t>(alongX ? ch : dstW * ch));
  auto store = [&](Out* t, float v) {
    v = v * outScale / inScale;
    // Kernels with negative lobes overshoot at sharp edges, so both ends are clamped before the
    // cast. This also happens between the passes, as the intermediate is unsigned.
    t[0] = static_cast<Out>(v <= 0 ? 0 : v >= maxOut ? maxOut : v + 0.5f);
  };
  // A pass changes one axis only: here srcH must equal dstH, and in the other branch srcW must
  // equal dstW.
  if (alongX) {
    for (int y = 0; y < srcH; ++y) {
      const In* s = src + static_cast<std::size_t>(y) * srcW * ch;
      Out* t = dst + static_cast<std::size_t>(y) * dstW * ch;
      for (int x = 0; x < dstW; ++x) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const Contribution& k = c[x];
        for (std::size_t i = 0; i < k.weights.size(); ++i) {
          const In* p = s + static_cast<std::size_t>(k.first + i) * ch;
          for (int n = 0; n < ch; ++n) acc[n] += k.weights[i] * p[n];
        }
        for (int n = 0; n < ch; ++n) store(t + x * ch + n, acc[n]);
      }
    }
  } else {
    // Whole source rows are added up one after the other, which walks memory in order instead of
    // jumping down a column for each pixel.
    const std::size_t row = static_cast<std::size_t>(srcW) * ch;
    for (int y = 0; y < dstH; ++y) {
      std::fill(acc.begin(), acc.end(), 0.0f);
      const Contribution& k = c[y];
      for (std::size_t i = 0; i < k.weights.size(); ++i) {
        const In* s = src + (k.first + i) * row;
        float w = k.weights[i];
        for (std::size_t n = 0; n < row; ++n) acc[n] += w * s[n];
      }
      Out* t = dst + y * row;
      for (std::size_t n = 0; n < row; ++n) store(t + n, acc[n]);
    }
  }
}

// Filtered resample of a packed buffer of `ch` byte channels.
int ResampleChannels(const std::uint8_t* src, int w, int h, int ch, int nw, int nh, const Kernel& k,
                     bool widen, std::uint8_t* dst) {
  auto cx = Contributions(w, nw, k, widen);
  auto cy = Contributions(h, nh, k, widen);
  std::vector<std::uint16_t> tmp;
  // The intermediate is the smaller of the two orders.
  if (static_cast<std::uint64_t>(nw) * h <= static_cast<std::uint64_t>(w) * nh) {
    // Going from 1000 x 500 to 100 x 400, X first leaves 100 * 500 = 50000 pixels in between,
    // while Y first would leave 400000.
    tmp.resize(static_cast<std::size_t>(nw) * h * ch);
    ResamplePass(src, w, h, ch, tmp.data(), nw, h, true, cx, 1.0f, 256.0f);
    ResamplePass(tmp.data(), nw, h, ch, dst, nw, nh, false, cy, 256.0f, 1.0f);
  } else {
    tmp.resize(static_cast<std::size_t>(w) * nh * ch);
    ResamplePass(src, w, h, ch, tmp.data(), w, nh, false, cy, 1.0f, 256.0f);
    ResamplePass(tmp.data(), w, nh, ch, dst, nw, nh, true, cx, 256.0f, 1.0f);
  }
  return kKitOk;
}

// Takes the source sample under the centre of target i: from 5 samples to 2 it picks 5 / 4 = 1 and
// 15 / 4 = 3. The product is formed in 64 bits so that long sides do not overflow.
int NearestIndex(int i, int srcLen, int dstLen) {
  auto v = static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * srcLen) / (2LL * dstLen));
  return std::clamp(v, 0, srcLen - 1);
}

// The leftmost pixel is the top bit of its byte: x = 10 is byte 1, mask 0x20.
int GetBit(const std::uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
void SetBit(std::uint8_t* row, int x, int v) {
  auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
  if (v) row[x >> 3] |= mask;
  else row[x >> 3] &= static_cast<std::uint8_t>(~mask);
}

// Copies pixels unblended, so it also suits palette indices and single bits. The palette and
// resolution of src are not carried over.
int ResizeNearest(const Picture& src, int nw, int nh, Picture& out) {
  Picture r;
  int rc = AllocatePicture(r, nw, nh, src.bpp);
  if (rc != kKitOk) return rc;
  std::vector<int> xs(nw);
  for (int x = 0; x < nw; ++x) xs[x] = NearestIndex(x, src.width, nw);
  int bytes = src.bpp / 8;
  for (int y = 0; y < nh; ++y) {
    const std::uint8_t* s = src.Row(NearestIndex(y, src.height, nh));
    std::uint8_t* t = r.Row(y);
    for (int x = 0; x < nw; ++x) {
      if (src.bpp == 1) SetBit(t, x, GetBit(s, xs[x]));
      else std::memcpy(t + x * bytes, s + xs[x] * bytes, bytes);
    }
  }
  out = std::move(r);
  return kKitOk;
}

// Sets rc only when it returns false. The depth is left to the callers, which test it next.
bool ValidResize(const Picture& src, int nw, int nh, int& rc) {
  if (src.Empty()) {
    rc = kKitBadParam;
    return false;
  }
  if (nw <= 0 || nh <= 0) {
    rc = kKitBadParam;
    return false;
  }
  if (!WithinLimits(nw, nh)) {
    rc = kKitTooLarge;
    return false;
  }
  return true;
}

// Expands a 1-bit picture to bytes 0 / 255.
std::vector<std::uint8_t> OneBitToBytes(const Picture& src) {
  // With 255 for a set bit, averaging these bytes gives the share of set pixels on a scale of 0 to
  // 255.
  std::vector<std::uint8_t> g(static_cast<std::size_t>(src.width) * src.height);
  for (int y = 0; y < src.height; ++y) {
    const std::uint8_t* s = src.Row(y);
    for (int x = 0; x < src.width; ++x) g[static_cast<std::size_t>(y) * src.width + x] = GetBit(s, x) ? 255 : 0;
  }
  return g;
}

// ---- colour search -----------------------------------------------------------------------

int NearestColour(const Quad* pal, int count, int r, int g, int b, int skip = -1) {
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < count; ++i) {
    if (i == skip) continue;
    long dr = r - pal[i].r, dg = g - pal[i].g, db = b - pal[i].b;
    // Green differences count most and blue least: a step of 10 costs 400 in green, 300 in red and
    // 200 in blue. On a tie the lower index stays.
    long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// A lazily filled lookup of the nearest palette entry by 6 bits per channel.
class NearestCache {
 public:
  // Keeps only the pointer, so the palette must outlive the cache and must not change, as filled
  // cells are not searched again. -1 marks an empty cell.
  NearestCache(const Quad* pal, int count) : m_pal(pal), m_count(count), m_table(1 << 18, -1) {}
  int Find(int r, int g, int b) {
    int key = ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2);
    int& v = m_table[key];
    // Searches for the middle of the 4-level cell, so r = 200 to 203 all look up 202. The answer
    // then does not depend on which colour of the cell came first, but it can differ from an exact
    // search.
    if (v < 0) v = NearestColour(m_pal, m_count, (r & ~3) | 2, (g & ~3) | 2, (b & ~3) | 2);
    return v;
  }

 private:
  const Quad* m_pal;
  int m_count;
  std::vector<int> m_table;
};

// Error diffusion from left to right with shares of 7, 3, 5 and 1 sixteenths. Callers must have
// checked that src has 24 bits and count is 1 to 256; no test is repeated here.
int DitherWith(const Picture& src, const Quad* pal, int count, Picture& out) {
  Picture r;
  int rc = AllocatePicture(r, src.width, src.height, 8);
  if (rc != kKitOk) return rc;
  NearestCache cache(pal, count);
  int w = src.width;
  // Two rows of errors with a spare pixel at both ends: pixel x uses slot x + 1, so the writes to
  // its left and right neighbours need no edge test.
  std::vector<int> err(static_cast<std::size_t>(w + 2) * 3 * 2, 0);
  int* cur = err.data();
  int* next = err.data() + (w + 2) * 3;
  for (int y = 0; y < src.height; ++y) {
    std::fill(next, next + (w + 2) * 3, 0);
    const std::uint8_t* s = src.Row(y);
    std::uint8_t* t = r.Row(y);
    for (int x = 0; x < w; ++x) {
      int c[3];
      // Errors are stored times 16 and divided only here. Clamping before the new error is
      // measured stops it from building up where the palette cannot reach a colour.
      for (int n = 0; n < 3; ++n) c[n] = std::clamp(s[3 * x + n] + cur[(x + 1) * 3 + n] / 16, 0, 255);
      int idx = cache.Find(c[0], c[1], c[2]);
      t[x] = static_cast<std::uint8_t>(idx);
      int e[3] = {c[0] - pal[idx].r, c[1] - pal[idx].g, c[2] - pal[idx].b};
      // An error of 16 adds 112, 48, 80 and 16, which the neighbours read back as 7, 3, 5 and 1,
      // so the whole error is passed on.
      for (int n = 0; n < 3; ++n) {
        cur[(x + 2) * 3 + n] += e[n] * 7;
        next[x * 3 + n] += e[n] * 3;
        next[(x + 1) * 3 + n] += e[n] * 5;
        next[(x + 2) * 3 + n] += e[n];
      }
    }
    std::swap(cur, next);
  }
  std::copy(pal, pal + count, r.palette);
  for (int i = count; i < 256; ++i) r.palette[i] = Quad{};
  r.paletteCount = count;
  out = std::move(r);
  return kKitOk;
}

// Bounds are inclusive, in 5-bit histogram units ordered red, green, blue; count is the number of
// pixels inside.
struct Box {
  int lo[3], hi[3];
  std::uint64_t count = 0;
};

}  // namespace

// The bytes stay 0 and 1, usable as palette indices, unlike the 0 and 255 of OneBitToBytes.
int Unpack1To8(const Picture& src, Picture& out) {
  if (!Is(src, 1)) return kKitBadParam;
  Picture r;
  int rc = AllocatePicture(r, src.width, src.height, 8);
  if (rc != kKitOk) return rc;
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) r.Row(y)[x] = static_cast<std::uint8_t>(GetBit(src.Row(y), x));
  out = std::move(r);
  return kKitOk;
}

namespace {

// 8-bit indexed -> 24 or 32 bits through the palette.
int ExpandIndexed(const Picture& src, const Quad* pal, int bpp, Picture& out) {
  // Indices are not compared with a palette size, so pal must cover every value that occurs in
  // src, up to 256 entries.
  if (!Is(src, 8) || !pal) return kKitBadParam;
  Picture r;
  int rc = AllocatePicture(r, src.width, src.height, bpp);
  if (rc != kKitOk) return rc;
  const int step = bpp / 8;
  for (int y = 0; y < src.height; ++y) {
    const std::uint8_t* s = src.Row(y);
    std::uint8_t* t = r.Row(y);
    for (int x = 0; x < src.width; ++x, t += step) {
      const Quad& q = pal[s[x]];
      t[0] = q.r;
      t[1] = q.g;
      t[2] = q.b;
      if (step == 4) t[3] = q.a;
    }
  }
  out = std::move(r);
  return kKitOk;
}

}  // namespace

int Indexed8ToRgb(const Picture& src, const Quad* pal, Picture& out) { return ExpandIndexed(src, pal, 24, out); }

int Indexed8ToRgba(const Picture& src, const Quad* pal, Picture& out) { return ExpandIndexed(src, pal, 32, out); }

int RgbToRgba(const Picture& src, std::uint8_t alpha, Picture& out) {
  if (!Is(src, 24)) return kKitBadParam;
  Picture r;
  int rc = AllocatePicture(r, src.width, src.height, 32);
  if (rc != kKitOk) return rc;
  std::size_t n = static_cast<std::size_t>(src.width) * src.height;
  const std::uint8_t* s = src.bits.data();
  std::uint8_t* t = r.bits.data();
  for (std::size_t i = 0; i < n; ++i) {
    t[4 * i] = s[3 * i];
    t[4 * i + 1] = s[3 * i + 1];
    t[4 * i + 2] = s[3 * i + 2];
    t[4 * i + 3] = alpha;
  }
  out = std::move(r);
  return kKitOk;
}

int RgbaToRgb(const Picture& src, Picture& out) {
  if (!Is(src, 32)) return kKitBadParam;
  Picture r;
  int rc = AllocatePicture(r, src.width, src.height, 24);
  if (rc != kKitOk) return rc;
  std::size_t n = static_cast<std::size_t>(src.width) * src.height;
  for (std::size_t i = 0; i < n; ++i) std::memcpy(&r.bits[3 * i], &src.bits[4 * i], 3);
  out = std::move(r);
  return kKitOk;
}

// The position may be negative or past the edges: with px = -10 the blend starts at source column
// 10 and target column 0. When nothing overlaps, the loops do not run and the result is still
// kKitOk.
int AlphaBlendRgbaOnto(Picture& dst, const Picture& src, int px, int py) {
  if (!Is(dst, 24) || !Is(src, 32)) return kKitBadParam;
  int x0 = std::max(0, px), y0 = std::max(0, py);
  // The sum is formed in 64 bits because px plus the width can exceed an int.
  int x1 = static_cast<int>(std::min<std::int64_t>(dst.width, static_cast<std::int64_t>(px) + src.width));
  int y1 = static_cast<int>(std::min<std::int64_t>(dst.height, static_cast<std::int64_t>(py) + src.height));
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* s = src.Row(y - py);
    std::uint8_t* t = dst.Row(y);
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = s + 4 * (x - px);
      std::uint8_t* q = t + 3 * x;
      int a = p[3];
      // Opaque pixels need their own branch: dividing by 256 instead of 255 would turn white over
      // black into 255 * 255 >> 8 = 254. At alpha 128, 100 over 200 gives 200 - 50 = 150.
      if (a == 255) {
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
      } else {
        for (int n = 0; n < 3; ++n) q[n] = static_cast<std::uint8_t>(q[n] + ((a * (p[n] - q[n])) >> 8));
      }
    }
  }
  return kKitOk;
}

int QuantizeRgbTo8(const Picture& src, Picture& out, int colours) {
  if (!Is(src, 24)) return kKitBadParam;
  colours = std::clamp(colours, 2, 256);
  std::size_t n = static_cast<std::size_t>(src.width) * src.height;
  const std::uint8_t* s = src.bits.data();
  // An exact palette when the picture has no more colours than asked for.
  {
    std::unordered_map<std::uint32_t, int> index;
    bool exact = true;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint32_t c = (s[3 * i] << 16) | (s[3 * i + 1] << 8) | s[3 * i + 2];
      // New colours are numbered in order of appearance, and the count stops at the first one over
      // the limit, so pictures rich in colours leave this loop early.
      if (index.emplace(c, static_cast<int>(index.size())).second && static_cast<int>(index.size()) > colours) {
        exact = false;
        break;
      }
    }
    if (exact) {
      Picture r;
      int rc = AllocatePicture(r, src.width, src.height, 8);
      if (rc != kKitOk) return rc;
      for (std::size_t i = 0; i < n; ++i)
        r.bits[i] = static_cast<std::uint8_t>(index[(s[3 * i] << 16) | (s[3 * i + 1] << 8) | s[3 * i + 2]]);
      // The key holds red in the high byte while Quad starts with blue, so the low byte goes
      // first.
      for (const auto& [c, i] : index)
        r.palette[i] = Quad{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                            static_cast<std::uint8_t>(c >> 16), 255};
      r.paletteCount = static_cast<int>(index.size());
      out = std::move(r);
      return kKitOk;
    }
  }
  // Median cut over a 5-bit histogram.
  std::vector<std::uint32_t> hist(32768, 0);
  for (std::size_t i = 0; i < n; ++i) hist[((s[3 * i] >> 3) << 10) | ((s[3 * i + 1] >> 3) << 5) | (s[3 * i + 2] >> 3)]++;
  // Tightens a box to its occupied cells, so that both ends of each edge hold pixels. The split
  // below depends on this: any cut short of the upper end leaves pixels on both sides.
  auto shrink = [&](Box& b) {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    std::uint64_t cnt = 0;
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
      for (int g = b.lo[1]; g <= b.hi[1]; ++g)
        for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
          std::uint32_t h = hist[(r << 10) | (g << 5) | bl];
          if (!h) continue;
          cnt += h;
          lo[0] = std::min(lo[0], r), hi[0] = std::max(hi[0], r);
          lo[1] = std::min(lo[1], g), hi[1] = std::max(hi[1], g);
          lo[2] = std::min(lo[2], bl), hi[2] = std::max(hi[2], bl);
        }
    b.count = cnt;
    if (cnt) std::copy(lo, lo + 3, b.lo), std::copy(hi, hi + 3, b.hi);
  };
  std::vector<Box> boxes(1);
  boxes[0] = Box{{0, 0, 0}, {31, 31, 31}, 0};
  shrink(boxes[0]);
  while (static_cast<int>(boxes.size()) < colours) {
    int pick = -1, axis = 0, bestLen = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (int a = 0; a < 3; ++a) {
        int len = boxes[i].hi[a] - boxes[i].lo[a];
        // The longest edge wins whatever the pixel count, which gives small but distinct colour
        // groups a box of their own. On a tie the earlier box and axis stay.
        if (len > bestLen) bestLen = len, pick = static_cast<int>(i), axis = a;
      }
    // No edge is longer than 0, so each box is a single cell and the palette ends up smaller than
    // asked for.
    if (pick < 0) break;
    Box& b = boxes[pick];
    // Split at the median along the axis.
    std::uint64_t half = b.count / 2, acc = 0;
    int cut = b.lo[axis];
    // With 10, 50, 30 and 10 pixels at levels 3 to 6, half is 50 and the sum reaches 60 at level
    // 4, so the boxes become 3 to 4 and 5 to 6. The loop stops short of the upper end to keep the
    // second box from being empty.
    for (int v = b.lo[axis]; v < b.hi[axis]; ++v) {
      for (int p = b.lo[(axis + 1) % 3]; p <= b.hi[(axis + 1) % 3]; ++p)
        for (int q = b.lo[(axis + 2) % 3]; q <= b.hi[(axis + 2) % 3]; ++q) {
          int c[3];
          c[axis] = v, c[(axis + 1) % 3] = p, c[(axis + 2) % 3] = q;
          acc += hist[(c[0] << 10) | (c[1] << 5) | c[2]];
        }
      cut = v;
      if (acc >= half) break;
    }
    Box other = b;
    b.hi[axis] = cut;
    other.lo[axis] = cut + 1;
    shrink(b);
    shrink(other);
    // Must come last: b refers into boxes, and growing the vector can invalidate it.
    boxes.push_back(other);
  }
  Quad pal[256];
  int count = 0;
  for (const Box& b : boxes) {
    double sum[3] = {0, 0, 0};
    std::uint64_t cnt = 0;
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
      for (int g = b.lo[1]; g <= b.hi[1]; ++g)
        for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
          std::uint32_t h = hist[(r << 10) | (g << 5) | bl];
          // Each cell counts with its middle value, so level 25, which stands for 200 to 207, adds
          // 204 per pixel.
          sum[0] += h * (r * 8 + 4.0), sum[1] += h * (g * 8 + 4.0), sum[2] += h * (bl * 8 + 4.0);
          cnt += h;
        }
    if (!cnt) continue;
    pal[count++] = Quad{Clamp8(sum[2] / cnt), Clamp8(sum[1] / cnt), Clamp8(sum[0] / cnt), 255};
  }
  if (count == 0) pal[count++] = Quad{0, 0, 0, 255};
  int rc = DitherWith(src, pal, count, out);
  // DitherWith has filled the entries past count with default values, so the full 256 can be
  // announced.
  if (rc == kKitOk) out.paletteCount = 256;
  return rc;
}

int DitherRgbTo8(const Picture& src, const Quad* palette, int count, Picture& out) {
  if (!Is(src, 24) || !palette || count < 1 || count > 256) return kKitBadParam;
  return DitherWith(src, palette, count, out);
}

int ResizeRgb(const Picture& src, int nw, int nh, int mode, Picture& out) {
  int rc = kKitOk;
  if (!ValidResize(src, nw, nh, rc)) return rc;
  if (src.bpp != 24 && src.bpp != 32) return kKitBadParam;
  if (mode == 14 || mode == 15 || mode == 16) return ResizeNearest(src, nw, nh, out);
  Picture r;
  rc = AllocatePicture(r, nw, nh, src.bpp);
  if (rc != kKitOk) return rc;
  // Mode 17 is the triangle without widening, thus plain linear interpolation even when shrinking;
  // mode 18 and unknown modes use the box. In 32-bit pictures alpha is filtered as a fourth
  // independent channel and does not weight the colours.
  const Kernel& k = (mode == 17) ? kKernels[1] : (mode == 18) ? kKernels[0] : kKernels[(mode >= 0 && mode < 14) ? mode : 0];
  ResampleChannels(src.bits.data(), src.width, src.height, src.bpp / 8, nw, nh, k, mode != 17, r.bits.data());
  out = std::move(r);
  return kKitOk;
}

int Resize8(const Picture& src, int nw, int nh, int mode, Picture& out) {
  int rc = kKitOk;
  if (!ValidResize(src, nw, nh, rc)) return rc;
  if (src.bpp != 8) return kKitBadParam;
  // Indices cannot be averaged, since the mean of entries 2 and 4 would be the unrelated entry 3,
  // so mode has no effect here.
  return ResizeNearest(src, nw, nh, out);
}

// Shrinks indexed pixels block by block, keeping the entry index (the transparent one) apart from
// the colours. Every other value in src must have an entry in pal, as it is looked up unchecked.
int Resize8Masked(const Picture& src, int nw, int nh, const Quad* pal, int count, int index, Picture& out) {
  int rc = kKitOk;
  if (!ValidResize(src, nw, nh, rc)) return rc;
  if (src.bpp != 8 || !pal || count < 1 || count > 256) return kKitBadParam;
  Picture r;
  rc = AllocatePicture(r, nw, nh, 8);
  if (rc != kKitOk) return rc;
  for (int y = 0; y < nh; ++y) {
    int sy0 = static_cast<int>(static_cast<std::int64_t>(y) * src.height / nh);
    // Shrinking 5 rows to 2 gives blocks 0 to 1 and 2 to 4. When enlarging, both ends can
    // coincide, and the minimum of one row keeps the block from being empty.
    int sy1 = std::max(sy0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * src.height / nh));
    for (int x = 0; x < nw; ++x) {
      int sx0 = static_cast<int>(static_cast<std::int64_t>(x) * src.width / nw);
      int sx1 = std::max(sx0 + 1, static_cast<int>(static_cast<std::int64_t>(x + 1) * src.width / nw));
      long sum[3] = {0, 0, 0};
      long opaque = 0, clear = 0;
      int firstOpaque = -1;
      bool mixed = false;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          int v = src.Row(sy)[sx];
          if (v == index) {
            ++clear;
            continue;
          }
          if (firstOpaque < 0) firstOpaque = v;
          else if (v != firstOpaque) mixed = true;
          ++opaque;
          sum[0] += pal[v].r, sum[1] += pal[v].g, sum[2] += pal[v].b;
        }
      std::uint8_t v;
      // A tie goes to the colours, so past this test opaque is at least 1 and the divisions are
      // defined. A block of one colour keeps its exact index; a mixed one takes the entry nearest
      // to its mean, with index passed as the one to skip.
      if (clear > opaque) v = static_cast<std::uint8_t>(index);
      else if (!mixed) v = static_cast<std::uint8_t>(firstOpaque);
      else
        v = static_cast<std::uint8_t>(NearestColour(pal, count, static_cast<int>(sum[0] / opaque),
                                                    static_cast<int>(sum[1] / opaque),
                                                    static_cast<int>(sum[2] / opaque), index));
      r.Row(y)[x] = v;
    }
  }
  out = std::move(r);
  return kKitOk;
}

int Resize1(const Picture& src, int nw, int nh, int mode, int threshold, Picture& out) {
  int rc = kKitOk;
  if (!ValidResize(src, nw, nh, rc)) return rc;
  if (src.bpp != 1) return kKitBadParam;
  if (mode == 14 || mode == 15) return ResizeNearest(src, nw, nh, out);
  Picture r;
  rc = AllocatePicture(r, nw, nh, 1);
  if (rc != kKitOk) return rc;
  std::vector<std::uint8_t> grey = OneBitToBytes(src), cover(static_cast<std::size_t>(nw) * nh);
  // Apart from the nearest modes, the box is used whatever the mode. One set pixel in a 2 x 2
  // block gives 255 / 4, rounded to 64, so a threshold of 64 sets the result and 128 does not.
  ResampleChannels(grey.data(), src.width, src.height, 1, nw, nh, kKernels[0], true, cover.data());
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x) SetBit(r.Row(y), x, cover[static_cast<std::size_t>(y) * nw + x] >= threshold);
  out = std::move(r);
  return kKitOk;
}

// The result holds intensities from 0 to 255 and not palette indices, so it needs a grey palette
// to be shown.
int Resize1ToGrey(const Picture& src, int nw, int nh, int mode, Picture& out) {
  int rc = kKitOk;
  if (!ValidResize(src, nw, nh, rc)) return rc;
  if (src.bpp != 1) return kKitBadParam;
  Picture r;
  rc = AllocatePicture(r, nw, nh, 8);
  if (rc != kKitOk) return rc;
  std::vector<std::uint8_t> grey = OneBitToBytes(src);
  if (mode == 14 || mode == 15) {
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        r.Row(y)[x] = grey[static_cast<std::size_t>(NearestIndex(y, src.height, nh)) * src.width +
                           NearestIndex(x, src.width, nw)];
  } else {
    ResampleChannels(grey.data(), src.width, src.height, 1, nw, nh, kKernels[0], true, r.bits.data());
  }
  out = std::move(r);
  return kKitOk;
}

void OneBitHistogram(const Picture& src, std::uint64_t& zeros, std::uint64_t& ones) {
  // Cleared before the depth test, so a picture of another depth reports 0 and 0. Only bits below
  // width are counted, never the padding at the end of a row.
  zeros = ones = 0;
  if (!Is(src, 1)) return;
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) (GetBit(src.Row(y), x) ? ones : zeros)++;
}

int Crop(const Picture& src, int left, int top, int right, int bottom, Picture& out) {
  if (src.Empty()) return kKitBadParam;
  // right and bottom are exclusive. The rectangle is cut to the picture, so -5 to 20 yields 20
  // columns, and one with nothing left is an error.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, src.width);
  bottom = std::min(bottom, src.height);
  if (right <= left || bottom <= top) return kKitBadParam;
  Picture r;
  int rc = AllocatePicture(r, right - left, bottom - top, src.bpp);
  if (rc != kKitOk) return rc;
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* s = src.Row(y);
    std::uint8_t* t = r.Row(y - top);
    if (src.bpp == 1) {
      // Copied bit by bit because left need not fall on a byte boundary.
      for (int x = left; x < right; ++x) SetBit(t, x - left, GetBit(s, x));
    } else {
      int b = src.bpp / 8;
      std::memcpy(t, s + static_cast<std::size_t>(left) * b, static_cast<std::size_t>(right - left) * b);
    }
  }
  out = std::move(r);
  return kKitOk;
}

}  // namespace lvx::image
