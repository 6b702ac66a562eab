// The "pdf" module: documents and the viewer over poppler (its Qt 6 binding, drawing with Splash).
// The viewer draws the pages itself, so that its layouts, views and history are the ones the
// runtime names: a toolbar, a side panel with the outline or small pictures of the pages, and the
// pages in a scroll area.
//
// Files come from outside: a load runs on a thread of its own and is given up at a deadline, so a
// file that keeps the reader busy answers "damaged" in bounded time and the window never waits
// for it; a page that takes too long to draw is left white.

#include <poppler-qt6.h>

#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/media/pdf_module.h"

namespace lvx::media {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMinZoom = 0.01;  // 1 %
constexpr double kMaxZoom = 64.0;  // 6400 %
constexpr int kMargin = 8;         // pixels around the pages
constexpr int kGap = 8;            // pixels between pages
// A page picture larger than this is not kept whole: only what shows is drawn.
constexpr qint64 kMaxCachedPixels = 16LL * 1024 * 1024;
// Page pictures a viewer keeps, the most recently shown.
constexpr std::size_t kCachedPictures = 12;
constexpr qint64 kMaxRenderPixels = 400LL * 1000 * 1000;
// How long one page may take to draw before it is given up (and left white from then on).
constexpr std::chrono::milliseconds kRenderDeadline{5000};
// The outline shown in the side panel: entries past these are left out.
constexpr int kMaxOutlineEntries = 20000;
constexpr int kMaxOutlineDepth = 64;

// How long a load may take; a test shortens it and holds loads back to reach it.
std::atomic<long long> g_loadDeadlineMs{1500};
std::mutex g_holdMutex;
std::condition_variable g_holdChanged;
bool g_holdLoads = false;

// Loads still running on threads of their own. A load given up at its deadline runs on; if it
// ended while the process exits, its documents would be freed while poppler's own statics go.
// So at exit every load is told to stop, and the module waits for them before its statics and
// poppler's are destroyed (this object is made after poppler's, so it goes first).
class LoadThreads {
 public:
  ~LoadThreads() {
    {
      std::lock_guard<std::mutex> lock(g_holdMutex);
      m_exiting = true;
    }
    g_holdChanged.notify_all();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Poppler's parse of one file cannot be interrupted; a bound keeps exit from hanging on it.
    m_ended.wait_for(lock, std::chrono::seconds(10), [this] { return m_running == 0; });
  }
  bool Exiting() const { return m_exiting.load(); }
  void Started() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_running;
  }
  // The thread's last touch of the module: after this it frees nothing of poppler's.
  void Ended() {
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_running;
    m_ended.notify_all();
  }
  int Running() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_ended;
  int m_running = 0;
  std::atomic<bool> m_exiting{false};
};
LoadThreads g_loadThreads;
// Page pictures the viewers drew, for the tests that hold the cache to its word.
std::atomic<int> g_viewerPagesDrawn{0};

QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Poppler reports what it repairs through one callback for the process; hostile files would fill
// the log with it.
void Quiet(const QString&, const QVariant&) {}

// Everything a load reads, made on the loading thread and handed over whole.
struct Loaded {
  std::unique_ptr<Poppler::Document> doc;
  std::vector<std::unique_ptr<Poppler::Page>> pages;
  std::vector<QSizeF> sizes;
  PdfError error = PdfError::kNone;
};

// `stop` is set when the caller has given the load up: what is read is no longer wanted.
Loaded LoadNow(const QString& path, const std::atomic<bool>& stop) {
  Loaded out;
  {
    std::unique_lock<std::mutex> lock(g_holdMutex);
    g_holdChanged.wait(lock, [] { return !g_holdLoads || g_loadThreads.Exiting(); });
  }
  if (stop || g_loadThreads.Exiting()) {
    out.error = PdfError::kDamaged;
    return out;
  }
  out.doc = Poppler::Document::load(path);
  if (!out.doc) {
    out.error = PdfError::kDamaged;
    return out;
  }
  if (out.doc->isLocked()) {
    out.doc.reset();
    out.error = PdfError::kPassword;
    return out;
  }
  out.doc->setRenderBackend(Poppler::Document::SplashBackend);
  out.doc->setRenderHint(Poppler::Document::Antialiasing);
  out.doc->setRenderHint(Poppler::Document::TextAntialiasing);
  out.doc->setPaperColor(Qt::white);
  // The page tree must give every page it counts: one that counts pages it does not hold (a
  // tree that lists itself, a count past its objects) is damaged, not shown in part.
  const int count = out.doc->numPages();
  if (count <= 0) {
    out.doc.reset();
    out.error = PdfError::kDamaged;
    return out;
  }
  out.pages.reserve(static_cast<std::size_t>(count));
  out.sizes.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (stop || g_loadThreads.Exiting()) {
      out.pages.clear();
      out.doc.reset();
      out.error = PdfError::kDamaged;
      return out;
    }
    std::unique_ptr<Poppler::Page> page = out.doc->page(i);
    const QSizeF size = page ? page->pageSizeF() : QSizeF();
    if (!page || !(size.width() > 0) || !(size.height() > 0) || !std::isfinite(size.width()) ||
        !std::isfinite(size.height())) {
      out.pages.clear();
      out.doc.reset();
      out.error = PdfError::kDamaged;
      return out;
    }
    out.pages.push_back(std::move(page));
    out.sizes.push_back(size);
  }
  return out;
}

// Loads on a thread of its own and waits at most until the deadline. A load that is given up is
// told to stop, runs on alone to its next check and frees what it read on its own thread; the
// caller has its answer at once.
Loaded LoadBounded(const QString& path) {
  struct Job {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> abandoned{false};
    Loaded result;
  };
  auto job = std::make_shared<Job>();
  g_loadThreads.Started();
  try {
    std::thread([job, path] {
      {
        Loaded result = LoadNow(path, job->abandoned);
        std::lock_guard<std::mutex> lock(job->mutex);
        if (!job->abandoned) {
          job->result = std::move(result);
          job->finished = true;
          job->done.notify_all();
        }
      }  // a result nobody took is freed here, before the load counts as ended
      g_loadThreads.Ended();
    }).detach();
  } catch (const std::system_error&) {
    g_loadThreads.Ended();
    Loaded failed;
    failed.error = PdfError::kOther;
    return failed;
  }
  std::unique_lock<std::mutex> lock(job->mutex);
  if (!job->done.wait_for(lock, std::chrono::milliseconds(g_loadDeadlineMs.load()), [&] { return job->finished; })) {
    job->abandoned = true;
    Loaded late;
    late.error = PdfError::kDamaged;
    return late;
  }
  return std::move(job->result);
}

bool RenderTooLong(const QVariant& deadline) {
  return Clock::now().time_since_epoch().count() > deadline.toLongLong();
}

class Document : public PdfDocumentBackend {
 public:
  PdfError Load(const std::string& path) override {
    Close();
    if (path.empty()) return PdfError::kNone;
    const QFileInfo info(ToQ(path));
    // Only a plain file is opened: a pipe or a device would block the reader.
    if (!info.exists() || !info.isFile()) return PdfError::kNotFound;
    Loaded loaded = LoadBounded(ToQ(path));
    if (loaded.error != PdfError::kNone) return loaded.error;
    m_doc = std::move(loaded.doc);
    m_pages = std::move(loaded.pages);
    m_sizes = std::move(loaded.sizes);
    return PdfError::kNone;
  }
  int PageCount() override { return static_cast<int>(m_sizes.size()); }
  QSizeF PageSize(int page) override {
    if (page < 0 || page >= PageCount()) return QSizeF(0, 0);
    return m_sizes[static_cast<std::size_t>(page)];
  }
  QImage Render(int page, double dpi) override {
    const QSizeF points = PageSize(page);
    if (points.isEmpty() || !(dpi > 0)) return {};
    return RenderSize(page, QSize(std::max(1, qRound(points.width() * dpi / 72.0)),
                                  std::max(1, qRound(points.height() * dpi / 72.0))));
  }
  // The whole page at `size`, on white.
  QImage RenderSize(int page, QSize size) {
    if (page < 0 || page >= PageCount() || size.isEmpty()) return {};
    if (static_cast<qint64>(size.width()) * size.height() > kMaxRenderPixels) return {};
    return RenderPart(page, size, QRect(QPoint(0, 0), size));
  }
  // The part `clip` of the page drawn at `full` size.
  QImage RenderPart(int page, QSize full, QRect clip) {
    if (page < 0 || page >= PageCount() || clip.isEmpty() || full.isEmpty()) return {};
    if (static_cast<qint64>(clip.width()) * clip.height() > kMaxRenderPixels) return {};
    if (m_slow.count(page)) return White(clip.size());
    const QSizeF points = PageSize(page);
    const double xres = full.width() * 72.0 / points.width();
    const double yres = full.height() * 72.0 / points.height();
    const long long deadline = (Clock::now() + kRenderDeadline).time_since_epoch().count();
    QImage image = m_pages[static_cast<std::size_t>(page)]->renderToImage(
        xres, yres, clip.x(), clip.y(), clip.width(), clip.height(), Poppler::Page::Rotate0, nullptr, nullptr,
        RenderTooLong, QVariant(deadline));
    if (Clock::now().time_since_epoch().count() > deadline) {
      // Given up: the page stays white rather than keep the window waiting at every paint.
      m_slow.insert(page);
      return White(clip.size());
    }
    if (image.isNull()) return White(clip.size());
    if (image.size() != clip.size()) image = image.copy(0, 0, clip.width(), clip.height());
    return image;
  }
  Poppler::Document* Poppler() { return m_doc.get(); }

 private:
  static QImage White(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
  }
  void Close() {
    m_pages.clear();
    m_sizes.clear();
    m_slow.clear();
    m_doc.reset();
  }
  std::unique_ptr<Poppler::Document> m_doc;
  std::vector<std::unique_ptr<Poppler::Page>> m_pages;
  std::vector<QSizeF> m_sizes;
  std::set<int> m_slow;  // pages given up at the deadline
};

// What tells one state of a file from another, for a load that failed.
struct FileStamp {
  bool valid = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified = 0;  // nanoseconds
  long long changed = 0;
  static FileStamp Of(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return s;
    s.valid = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
  }
  bool operator==(const FileStamp&) const = default;
};

struct Failure {
  std::string path;
  FileStamp stamp;
  PdfError error = PdfError::kNone;
};

constexpr int kOutlinePageRole = Qt::UserRole + 1;

enum class Layout { kSinglePage, kOneColumn, kTwoColumnLeft, kTwoColumnRight, kTwoPageLeft, kTwoPageRight };
enum class Fit { kNone, kPage, kWidth, kHeight };

struct Place {
  int page = 0;
  QPointF point;
  double zoom = 1;
  Fit fit = Fit::kNone;
};

class Viewer;

// The pages.
class PageArea : public QAbstractScrollArea {
 public:
  PageArea(Viewer* viewer, QWidget* parent) : QAbstractScrollArea(parent), m_viewer(viewer) {
    setFrameStyle(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Viewer* m_viewer;
};

// Small pictures of the pages, drawn when the list shows them.
class ThumbModel : public QAbstractListModel {
 public:
  explicit ThumbModel(Document* doc) : m_doc(doc) {}
  void Reset(Document* doc) {
    beginResetModel();
    m_doc = doc;
    m_icons.clear();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_doc->PageCount(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return QString::number(index.row() + 1);
    if (role != Qt::DecorationRole) return {};
    auto it = m_icons.find(index.row());
    if (it == m_icons.end()) {
      const QSizeF pt = m_doc->PageSize(index.row());
      const double scale = pt.height() > 0 ? 96.0 / pt.height() : 1;
      const QImage image = m_doc->RenderSize(index.row(), QSize(std::max(1, qRound(pt.width() * scale)), 96));
      it = m_icons.emplace(index.row(), QPixmap::fromImage(image)).first;
    }
    return it->second;
  }

 private:
  Document* m_doc;
  mutable std::map<int, QPixmap> m_icons;
};

class Viewer : public QWidget, public PdfViewBackend {
 public:
  explicit Viewer(QWidget* host) : QWidget(host) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_toolbar = new QToolBar(this);
    m_toolbar->setIconSize(QSize(16, 16));
    BuildToolbar();
    box->addWidget(m_toolbar);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_pages = new PageArea(this, m_splitter);
    m_splitter->addWidget(m_pages);
    box->addWidget(m_splitter, 1);
    setFocusProxy(m_pages);
    UpdateToolbar();
  }

  ~Viewer() override = default;

  // ---- PdfViewBackend ----
  QWidget* Widget() override { return this; }
  void SetEvents(const PdfViewEvents* events) override { m_events = events; }

  PdfError Load(const std::string& path, bool keepOnFailure) override {
    auto doc = std::make_unique<::lvx::media::Document>();
    // The load right after a refused one, of the same file unchanged, is refused at once: the
    // source set after a failed load (what the objects do) does not wait for the reader again.
    const FileStamp stamp = FileStamp::Of(path);
    PdfError e = PdfError::kNone;
    if (m_failed.error != PdfError::kNone && stamp.valid && stamp == m_failed.stamp && path == m_failed.path) {
      e = m_failed.error;
      m_failed = {};
    } else {
      e = doc->Load(path);
      m_failed = {};
      if (e != PdfError::kNone && e != PdfError::kNotFound && stamp.valid) m_failed = Failure{path, stamp, e};
    }
    if (e != PdfError::kNone && keepOnFailure) return e;
    if (e != PdfError::kNone) doc = std::make_unique<::lvx::media::Document>();
    // The models move to the new document before the old one goes.
    if (m_thumbs) m_thumbs->Reset(doc.get());
    if (m_bookmarks) m_bookmarks->clear();
    m_outlineFilled = false;
    m_doc = std::move(doc);
    if (m_bookmarkView && m_bookmarkView->isVisible()) FillOutline();
    m_cache.clear();
    m_back.clear();
    m_forward.clear();
    m_current = 0;
    Relayout();
    ScrollToPage(0,
                 QPointF(m_fit == Fit::kHeight ? m_viewOffset : 0, m_fit == Fit::kWidth ? m_viewOffset : 0));
    UpdateToolbar();
    return e;
  }
  PdfDocumentBackend& Document() override { return *m_doc; }

  void SetShowToolbar(bool show) override {
    m_toolbar->setVisible(show);
    m_toolbarShown = show;
  }
  void SetShowScrollbars(bool show) override {
    m_scrollbars = show;
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    m_pages->setHorizontalScrollBarPolicy(policy);
    m_pages->setVerticalScrollBarPolicy(policy);
    Relayout();
  }

  bool SetLayoutMode(const std::string& mode) override {
    static const std::pair<const char*, Layout> names[] = {
        {"SinglePage", Layout::kSinglePage},         {"DontCare", Layout::kSinglePage},
        {"OneColumn", Layout::kOneColumn},           {"TwoColumnLeft", Layout::kTwoColumnLeft},
        {"TwoColumnRight", Layout::kTwoColumnRight}, {"TwoPageLeft", Layout::kTwoPageLeft},
        {"TwoPageRight", Layout::kTwoPageRight},
    };
    for (const auto& [name, layout] : names) {
      if (mode != name) continue;
      const Place place = Here();
      m_layout = layout;
      m_layoutName = mode;
      Relayout();
      ScrollToPage(place.page, place.point);
      return true;
    }
    return false;
  }

  bool SetPageMode(const std::string& mode) override {
    if (mode == "none") {
      if (m_panel) m_panel->hide();
    } else if (mode == "bookmarks") {
      ShowPanel(true);
    } else if (mode == "thumbs") {
      ShowPanel(false);
    } else {
      return false;
    }
    m_pageModeName = mode;
    return true;
  }

  bool SetViewMode(const std::string& mode, double offset) override {
    Fit fit;
    if (mode == "Fit" || mode == "FitB")
      fit = Fit::kPage;
    else if (mode == "FitH" || mode == "FitBH")
      fit = Fit::kWidth;
    else if (mode == "FitV" || mode == "FitBV")
      fit = Fit::kHeight;
    else
      return false;
    if (!std::isfinite(offset)) offset = 0;
    m_fit = fit;
    m_viewName = mode;
    m_viewOffset = offset;
    const int page = m_current;
    Relayout();
    QPointF point(0, 0);
    if (fit == Fit::kWidth) point.setY(offset);
    if (fit == Fit::kHeight) point.setX(offset);
    ScrollToPage(page, point);
    return true;
  }

  void SetZoom(double percent) override {
    const Place place = Here();
    m_fit = Fit::kNone;
    m_zoom = std::clamp(percent / 100.0, kMinZoom, kMaxZoom);
    Relayout();
    ScrollToPage(place.page, place.point);
  }

  void SetZoomScroll(double percent, double left, double top) override {
    m_fit = Fit::kNone;
    m_zoom = std::clamp(percent / 100.0, kMinZoom, kMaxZoom);
    Relayout();
    ScrollToPage(m_current, QPointF(std::isfinite(left) ? left : 0, std::isfinite(top) ? top : 0));
  }

  void GoToPage(int page) override { Jump(page); }
  void NextPage() override {
    const int count = m_doc->PageCount();
    if (count == 0) return;
    const std::vector<int>& row = m_rows[RowOf(m_current)];
    const int next = *std::max_element(row.begin(), row.end()) + 1;
    if (next < count) Jump(next, false);
  }
  void PreviousPage() override {
    if (m_doc->PageCount() == 0) return;
    const int r = RowOf(m_current);
    if (r > 0) Jump(FirstOf(m_rows[r - 1]), false);
  }
  bool GoBack() override {
    if (m_back.empty()) return false;
    m_forward.push_back(Here());
    Restore(m_back.back());
    m_back.pop_back();
    return true;
  }
  bool GoForward() override {
    if (m_forward.empty()) return false;
    m_back.push_back(Here());
    Restore(m_forward.back());
    m_forward.pop_back();
    return true;
  }

  bool GoToNamedDest(const std::string& name) override {
    Poppler::Document* doc = m_doc->Poppler();
    if (doc == nullptr || name.empty()) return false;
    const std::unique_ptr<Poppler::LinkDestination> dest = doc->linkDestination(ToQ(name));
    if (!dest) return false;
    const int page = dest->pageNumber() - 1;  // poppler counts from 1, 0 for no page
    if (page < 0 || page >= m_doc->PageCount()) return false;
    // The destination's corner, given as a fraction of the page.
    const QSizeF size = m_doc->PageSize(page);
    QPointF point(0, 0);
    if (dest->isChangeLeft() && std::isfinite(dest->left())) point.setX(std::clamp(dest->left(), 0.0, 1.0) * size.width());
    if (dest->isChangeTop() && std::isfinite(dest->top())) point.setY(std::clamp(dest->top(), 0.0, 1.0) * size.height());
    if (page != m_current) {
      m_back.push_back(Here());
      m_forward.clear();
    }
    ScrollToPage(page, point);
    return true;
  }

  int CurrentPage() override { return m_doc->PageCount() > 0 ? m_current : -1; }
  double ZoomPercent() override { return m_zoom * 100.0; }
  QPointF ScrollPoint() override { return Here().point; }
  bool ToolbarShown() override { return m_toolbarShown; }
  bool ScrollbarsShown() override { return m_scrollbars; }
  std::string LayoutMode() override { return m_layoutName; }
  std::string PageMode() override { return m_pageModeName; }
  std::string ViewMode() override { return m_viewName; }

  // ---- for the page area ----
  void Paint(QPainter& p, const QRect& area) {
    p.fillRect(area, QColor(0x80, 0x80, 0x80));
    const int sx = m_pages->horizontalScrollBar()->value();
    const int sy = m_pages->verticalScrollBar()->value();
    for (const PageBox& box : m_boxes) {
      const QRect on(box.rect.translated(-sx, -sy));
      const QRect visible = on.intersected(area);
      if (visible.isEmpty()) continue;
      const QImage image = PageImage(box, visible.translated(-on.topLeft()));
      if (image.isNull()) {
        p.fillRect(visible, Qt::white);
      } else if (image.size() == on.size()) {
        p.drawImage(visible.topLeft(), image, visible.translated(-on.topLeft()));
      } else {
        p.drawImage(visible.topLeft(), image);
      }
      // Start-up timing (bench/pdf_render.cpp): the run ends once the first page is painted.
      static const bool exitAfterPage = [] {
        const char* v = std::getenv("LUMIVEX_EXIT_AFTER_FIRST_PDF_PAGE");
        return v != nullptr && *v != '\0';
      }();
      if (exitAfterPage && !image.isNull()) std::_Exit(0);
    }
  }

  void Resized() {
    if (m_fit == Fit::kNone) {
      Relayout();
      return;
    }
    const Place place = Here();
    Relayout();
    ScrollToPage(place.page, place.point);
  }

  void Scrolled() {
    m_pages->viewport()->update();
    if (IsContinuous() && !m_scrolling) {
      const int page = PageAtTop();
      if (page != m_current) {
        m_current = page;
        UpdateToolbar();
      }
    }
  }

  void Key(QKeyEvent* e) {
    QScrollBar* v = m_pages->verticalScrollBar();
    QScrollBar* h = m_pages->horizontalScrollBar();
    switch (e->key()) {
      case Qt::Key_PageDown:
        if (!IsContinuous() && v->value() >= v->maximum())
          NextPage();
        else
          v->setValue(v->value() + v->pageStep());
        break;
      case Qt::Key_PageUp:
        if (!IsContinuous() && v->value() <= v->minimum())
          PreviousPage();
        else
          v->setValue(v->value() - v->pageStep());
        break;
      case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        break;
      case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        break;
      case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        break;
      case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        break;
      case Qt::Key_Home:
        Jump(0);
        break;
      case Qt::Key_End:
        Jump(m_doc->PageCount() - 1);
        break;
      default:
        e->ignore();
        return;
    }
    e->accept();
  }

 protected:
  // Tab anywhere in the viewer leaves it: the owner moves the focus on.
  bool focusNextPrevChild(bool next) override {
    if (m_events && m_events->tab) m_events->tab(!next);
    return true;
  }

 private:
  struct PageBox {
    int page;
    QRect rect;  // in content pixels
  };

  bool IsContinuous() const {
    return m_layout == Layout::kOneColumn || m_layout == Layout::kTwoColumnLeft ||
           m_layout == Layout::kTwoColumnRight;
  }
  double PixelsPerPoint() const { return m_zoom * logicalDpiX() / 72.0; }

  // Pages by rows: pairs in the two-up layouts, one page otherwise. A two-up row has two places;
  // a page without a partner leaves its place empty (-1): the first page stands alone on the
  // right in the "...Right" layouts, and a last odd page on the left.
  void BuildRows() {
    m_rows.clear();
    const int count = m_doc->PageCount();
    const bool twoUp = m_layout == Layout::kTwoColumnLeft || m_layout == Layout::kTwoColumnRight ||
                       m_layout == Layout::kTwoPageLeft || m_layout == Layout::kTwoPageRight;
    const bool firstAlone = m_layout == Layout::kTwoColumnRight || m_layout == Layout::kTwoPageRight;
    int p = 0;
    if (twoUp && firstAlone && count > 0) m_rows.push_back({-1, p++});
    while (p < count) {
      if (!twoUp) {
        m_rows.push_back({p++});
      } else if (p + 1 < count) {
        m_rows.push_back({p, p + 1});
        p += 2;
      } else {
        m_rows.push_back({p++, -1});
      }
    }
  }
  static int FirstOf(const std::vector<int>& row) { return row.front() >= 0 ? row.front() : row.back(); }
  int RowOf(int page) const {
    for (std::size_t r = 0; r < m_rows.size(); ++r)
      if (std::find(m_rows[r].begin(), m_rows[r].end(), page) != m_rows[r].end()) return static_cast<int>(r);
    return 0;
  }
  // A place's size in points: its page's, or for an empty place its partner's.
  QSizeF PlaceSize(const std::vector<int>& row, std::size_t i) {
    const int page = row[i] >= 0 ? row[i] : row[1 - i];
    return m_doc->PageSize(page);
  }
  QSizeF RowPoints(int r) {
    QSizeF s(0, 0);  // an empty QSizeF is -1 by -1, which took a point off every fitted row
    for (std::size_t i = 0; i < m_rows[r].size(); ++i) {
      const QSizeF pt = PlaceSize(m_rows[r], i);
      s.setWidth(s.width() + pt.width());
      s.setHeight(std::max(s.height(), pt.height()));
    }
    return s;
  }

  // The zoom a fit asks for, from the current row and the window's size. The fit is made for the
  // whole area without scroll bars; where the pages then reach past it the other way (a fitted
  // width taller than the window), the scroll bar that this brings is taken off and the fit made
  // again, so a fitted width never brings a scroll bar across as well. A pixel is kept in hand
  // for the rounding of the page sizes.
  void ApplyFit() {
    if (m_fit == Fit::kNone || m_rows.empty()) return;
    const int r = RowOf(m_current);
    const QSizeF pt = RowPoints(r);
    if (pt.isEmpty()) return;
    const double dpi = logicalDpiX() / 72.0;
    const QSize full = m_pages->maximumViewportSize();
    const int bar = m_scrollbars ? std::max(m_pages->verticalScrollBar()->sizeHint().width(),
                                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pages))
                                 : 0;
    const double gaps = kGap * (static_cast<double>(m_rows[r].size()) - 1);
    const auto byWidth = [&](int width) { return (width - 2.0 * kMargin - gaps - 1) / (pt.width() * dpi); };
    const auto byHeight = [&](int height) { return (height - 2.0 * kMargin - 1) / (pt.height() * dpi); };
    double zoom = 1;
    if (m_fit == Fit::kWidth) {
      zoom = byWidth(full.width());
      if (ContentAt(zoom).height() > full.height()) zoom = byWidth(full.width() - bar);
    } else if (m_fit == Fit::kHeight) {
      zoom = byHeight(full.height());
      if (ContentAt(zoom).width() > full.width()) zoom = byHeight(full.height() - bar);
    } else {
      zoom = std::min(byWidth(full.width()), byHeight(full.height()));
      // The continuous layouts show the other pages below: their scroll bar takes its width.
      if (ContentAt(zoom).height() > full.height()) zoom = std::min(byWidth(full.width() - bar), byHeight(full.height()));
    }
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  }

  // The size in pixels of what is laid out at `zoom`, margins included: the widest row and the
  // rows' heights with the gaps between them (all rows in the continuous layouts, else the current).
  QSizeF ContentAt(double zoom) {
    const double ppp = zoom * logicalDpiX() / 72.0;
    const int first = IsContinuous() ? 0 : RowOf(m_current);
    const int last = IsContinuous() ? static_cast<int>(m_rows.size()) - 1 : first;
    QSizeF size(0, 0);
    for (int r = first; r <= last && r < static_cast<int>(m_rows.size()); ++r) {
      const QSizeF row = RowPoints(r);
      size.setWidth(std::max(size.width(), row.width() * ppp + kGap * (static_cast<double>(m_rows[r].size()) - 1)));
      size.setHeight(size.height() + row.height() * ppp + (r > first ? kGap : 0));
    }
    return size + QSizeF(2 * kMargin, 2 * kMargin);
  }

  // Places the pages shown (all rows in the continuous layouts, the current row otherwise). The
  // cache stays: a picture is kept by its page and size, so a page laid out at the size it had
  // (a page shown anew, a zoom or view to the same size, a scroll) is not drawn again.
  void Relayout() {
    BuildRows();
    if (m_current >= m_doc->PageCount()) m_current = std::max(0, m_doc->PageCount() - 1);
    ApplyFit();
    m_boxes.clear();
    const double ppp = PixelsPerPoint();
    const int first = IsContinuous() ? 0 : RowOf(m_current);
    const int last = IsContinuous() ? static_cast<int>(m_rows.size()) - 1 : first;
    int width = 0;
    std::vector<int> rowWidths;
    for (int r = first; r <= last && !m_rows.empty(); ++r) {
      int w = 0;
      for (std::size_t i = 0; i < m_rows[r].size(); ++i)
        w += std::max(1, qRound(PlaceSize(m_rows[r], i).width() * ppp));
      w += kGap * (static_cast<int>(m_rows[r].size()) - 1);
      rowWidths.push_back(w);
      width = std::max(width, w);
    }
    const int contentWidth = std::max(width + 2 * kMargin, m_pages->viewport()->width());
    int y = kMargin;
    for (int r = first; r <= last && !m_rows.empty(); ++r) {
      int x = (contentWidth - rowWidths[r - first]) / 2;
      int rowHeight = 0;
      for (std::size_t i = 0; i < m_rows[r].size(); ++i) {
        const QSizeF pt = PlaceSize(m_rows[r], i);
        const QSize px(std::max(1, qRound(pt.width() * ppp)), std::max(1, qRound(pt.height() * ppp)));
        if (m_rows[r][i] >= 0) m_boxes.push_back(PageBox{m_rows[r][i], QRect(QPoint(x, y), px)});
        x += px.width() + kGap;
        rowHeight = std::max(rowHeight, px.height());
      }
      y += rowHeight + kGap;
    }
    const int contentHeight = m_boxes.empty() ? 0 : y - kGap + kMargin;
    m_content = QSize(contentWidth, contentHeight);
    const QSize view = m_pages->viewport()->size();
    m_scrolling = true;
    m_pages->horizontalScrollBar()->setRange(0, std::max(0, m_content.width() - view.width()));
    m_pages->horizontalScrollBar()->setPageStep(view.width());
    m_pages->horizontalScrollBar()->setSingleStep(20);
    m_pages->verticalScrollBar()->setRange(0, std::max(0, m_content.height() - view.height()));
    m_pages->verticalScrollBar()->setPageStep(view.height());
    m_pages->verticalScrollBar()->setSingleStep(20);
    m_scrolling = false;
    m_pages->viewport()->update();
    UpdateToolbar();
  }

  const PageBox* BoxOf(int page) const {
    for (const PageBox& b : m_boxes)
      if (b.page == page) return &b;
    return nullptr;
  }

  int PageAtTop() const {
    const int top = m_pages->verticalScrollBar()->value();
    for (const PageBox& b : m_boxes)
      if (b.rect.bottom() + kGap >= top) return b.page;
    return m_boxes.empty() ? 0 : m_boxes.back().page;
  }

  // Shows `page` (its row, in the layouts of one row at a time) with its point at the top-left.
  void ScrollToPage(int page, QPointF point) {
    const int count = m_doc->PageCount();
    if (count == 0) return;
    page = std::clamp(page, 0, count - 1);
    const bool rowChanges = !IsContinuous() && RowOf(page) != RowOf(m_current);
    m_current = page;
    if (rowChanges || BoxOf(page) == nullptr) Relayout();
    const PageBox* box = BoxOf(page);
    if (box == nullptr) return;
    const double ppp = PixelsPerPoint();
    m_scrolling = true;
    m_pages->horizontalScrollBar()->setValue(box->rect.left() + qRound(point.x() * ppp));
    m_pages->verticalScrollBar()->setValue(box->rect.top() + qRound(point.y() * ppp));
    m_scrolling = false;
    m_pages->viewport()->update();
    UpdateToolbar();
  }

  Place Here() const {
    Place place;
    place.page = m_current;
    place.zoom = m_zoom;
    place.fit = m_fit;
    if (const PageBox* box = BoxOf(m_current)) {
      const double ppp = m_zoom * logicalDpiX() / 72.0;
      place.point = QPointF((m_pages->horizontalScrollBar()->value() - box->rect.left()) / ppp,
                            (m_pages->verticalScrollBar()->value() - box->rect.top()) / ppp);
      place.point.setX(std::max(0.0, place.point.x()));
      place.point.setY(std::max(0.0, place.point.y()));
    }
    return place;
  }

  void Restore(const Place& place) {
    m_zoom = place.zoom;
    m_fit = place.fit;
    m_current = std::clamp(place.page, 0, std::max(0, m_doc->PageCount() - 1));
    Relayout();
    ScrollToPage(place.page, place.point);
  }

  // A jump to another page leaves the place it came from in the history.
  void Jump(int page, bool history = true) {
    const int count = m_doc->PageCount();
    if (page < 0 || page >= count) return;
    if (history && page != m_current) {
      m_back.push_back(Here());
      m_forward.clear();
    }
    ScrollToPage(page, QPointF());
  }

  QImage PageImage(const PageBox& box, QRect part) {
    const qint64 pixels = static_cast<qint64>(box.rect.width()) * box.rect.height();
    if (pixels > kMaxCachedPixels) {
      ++g_viewerPagesDrawn;
      return m_doc->RenderPart(box.page, box.rect.size(), part);
    }
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
      if (it->first == box.page && it->second.size() == box.rect.size()) {
        m_cache.splice(m_cache.begin(), m_cache, it);
        return m_cache.front().second;
      }
    }
    // The picture that makes room lends its memory to the new one. Memory the process has not
    // touched yet costs a page fault every 4 KiB, about as much as drawing the page: the reader
    // draws into a buffer of its own, which the kept pictures would otherwise hold on to, so each
    // page drawn took fresh memory. Copied into the picture let go, the reader's buffer is free
    // again for the next page.
    QImage spare;
    if (m_cache.size() >= kCachedPictures) {
      spare = std::move(m_cache.back().second);
      m_cache.pop_back();
    }
    ++g_viewerPagesDrawn;
    QImage image = m_doc->RenderSize(box.page, box.rect.size());
    if (!image.isNull() && spare.isDetached() && spare.size() == image.size() && spare.format() == image.format() &&
        spare.bytesPerLine() == image.bytesPerLine()) {
      std::memcpy(spare.bits(), image.constBits(), static_cast<std::size_t>(image.sizeInBytes()));
      image = std::move(spare);
    }
    m_cache.emplace_front(box.page, image);
    return image;
  }

  void ShowPanel(bool bookmarks) {
    if (!m_panel) {
      m_panel = new QWidget(m_splitter);
      auto* box = new QVBoxLayout(m_panel);
      box->setContentsMargins(0, 0, 0, 0);
      m_splitter->insertWidget(0, m_panel);
      m_splitter->setStretchFactor(0, 0);
      m_splitter->setStretchFactor(1, 1);
    }
    if (bookmarks && !m_bookmarkView) {
      m_bookmarks = new QStandardItemModel(m_panel);
      m_bookmarkView = new QTreeView(m_panel);
      m_bookmarkView->setHeaderHidden(true);
      m_bookmarkView->setModel(m_bookmarks);
      m_bookmarkView->setEditTriggers(QAbstractItemView::NoEditTriggers);
      const auto go = [this](const QModelIndex& i) {
        const QVariant page = i.data(kOutlinePageRole);
        if (page.isValid()) Jump(page.toInt());
      };
      QObject::connect(m_bookmarkView, &QTreeView::activated, m_bookmarkView, go);
      QObject::connect(m_bookmarkView, &QTreeView::clicked, m_bookmarkView, go);
      m_panel->layout()->addWidget(m_bookmarkView);
    }
    if (bookmarks) FillOutline();
    if (!bookmarks && !m_thumbView) {
      m_thumbs = std::make_unique<ThumbModel>(m_doc.get());
      m_thumbView = new QListView(m_panel);
      m_thumbView->setModel(m_thumbs.get());
      m_thumbView->setUniformItemSizes(true);
      m_thumbView->setIconSize(QSize(96, 96));
      QObject::connect(m_thumbView, &QListView::clicked, m_thumbView,
                       [this](const QModelIndex& i) { Jump(i.row()); });
      m_panel->layout()->addWidget(m_thumbView);
    }
    if (m_bookmarkView) m_bookmarkView->setVisible(bookmarks);
    if (m_thumbView) m_thumbView->setVisible(!bookmarks);
    m_panel->show();
    const int total = std::max(200, m_splitter->width());
    m_splitter->setSizes({std::min(160, total / 3), total - std::min(160, total / 3)});
  }

  // The document's outline, read when the panel first shows it (bounded in size and depth).
  void FillOutline() {
    if (m_outlineFilled || m_bookmarks == nullptr) return;
    m_outlineFilled = true;
    m_bookmarks->clear();
    Poppler::Document* doc = m_doc->Poppler();
    if (doc == nullptr) return;
    int budget = kMaxOutlineEntries;
    AddOutline(m_bookmarks->invisibleRootItem(), doc->outline(), 0, budget);
  }
  void AddOutline(QStandardItem* parent, const QVector<Poppler::OutlineItem>& items, int depth, int& budget) {
    for (const Poppler::OutlineItem& item : items) {
      if (budget-- <= 0) return;
      auto* row = new QStandardItem(item.name());
      if (const auto dest = item.destination()) {
        const int page = dest->pageNumber() - 1;
        if (page >= 0 && page < m_doc->PageCount()) row->setData(page, kOutlinePageRole);
      }
      parent->appendRow(row);
      if (depth + 1 < kMaxOutlineDepth && item.hasChildren()) AddOutline(row, item.children(), depth + 1, budget);
    }
  }

  void BuildToolbar() {
    QStyle* s = style();
    m_toolbar->addAction(s->standardIcon(QStyle::SP_MediaSkipBackward), "First page", [this] { Jump(0); });
    m_toolbar->addAction(s->standardIcon(QStyle::SP_MediaSeekBackward), "Previous page",
                         [this] { PreviousPage(); });
    m_pageEdit = new QLineEdit(m_toolbar);
    m_pageEdit->setFixedWidth(48);
    m_pageEdit->setAlignment(Qt::AlignRight);
    m_pageEdit->setValidator(new QIntValidator(1, 1000000, m_pageEdit));
    QObject::connect(m_pageEdit, &QLineEdit::returnPressed, m_pageEdit,
                     [this] { Jump(m_pageEdit->text().toInt() - 1); });
    m_toolbar->addWidget(m_pageEdit);
    m_pageCount = new QLabel(m_toolbar);
    m_toolbar->addWidget(m_pageCount);
    m_toolbar->addAction(s->standardIcon(QStyle::SP_MediaSeekForward), "Next page", [this] { NextPage(); });
    m_toolbar->addAction(s->standardIcon(QStyle::SP_MediaSkipForward), "Last page",
                         [this] { Jump(m_doc->PageCount() - 1); });
    m_toolbar->addSeparator();
    m_toolbar->addAction("-", [this] { SetZoom(ZoomPercent() / 1.25); })->setToolTip("Zoom out");
    m_zoomBox = new QComboBox(m_toolbar);
    m_zoomBox->setEditable(true);
    for (int z : {25, 50, 75, 100, 125, 150, 200, 400}) m_zoomBox->addItem(QString("%1%").arg(z));
    QObject::connect(m_zoomBox, &QComboBox::textActivated, m_zoomBox, [this](const QString& text) {
      bool ok = false;
      const double z = QString(text).remove('%').trimmed().toDouble(&ok);
      if (ok && z > 0)
        SetZoom(z);
      else
        UpdateToolbar();
    });
    m_toolbar->addWidget(m_zoomBox);
    m_toolbar->addAction("+", [this] { SetZoom(ZoomPercent() * 1.25); })->setToolTip("Zoom in");
    m_toolbar->addAction("Width", [this] { SetViewMode("FitH", 0); })->setToolTip("Fit the width");
    m_toolbar->addAction("Page", [this] { SetViewMode("Fit", 0); })->setToolTip("Fit the page");
    m_toolbar->addSeparator();
    m_toolbar->addAction(s->standardIcon(QStyle::SP_DialogSaveButton), "Print", [this] {
      if (m_events && m_events->print) m_events->print();
    });
  }

  void UpdateToolbar() {
    if (!m_pageEdit) return;
    const int count = m_doc->PageCount();
    m_pageEdit->setText(count ? QString::number(m_current + 1) : QString());
    m_pageCount->setText(QString(" / %1 ").arg(count));
    m_zoomBox->setEditText(QString("%1%").arg(qRound(m_zoom * 100)));
  }

  friend class PageArea;
  const PdfViewEvents* m_events = nullptr;
  std::unique_ptr<::lvx::media::Document> m_doc = std::make_unique<::lvx::media::Document>();
  QToolBar* m_toolbar = nullptr;
  QSplitter* m_splitter = nullptr;
  PageArea* m_pages = nullptr;
  QWidget* m_panel = nullptr;
  QTreeView* m_bookmarkView = nullptr;
  QStandardItemModel* m_bookmarks = nullptr;
  bool m_outlineFilled = false;
  QListView* m_thumbView = nullptr;
  std::unique_ptr<ThumbModel> m_thumbs;
  QLineEdit* m_pageEdit = nullptr;
  QLabel* m_pageCount = nullptr;
  QComboBox* m_zoomBox = nullptr;

  Layout m_layout = Layout::kSinglePage;
  Fit m_fit = Fit::kWidth;
  double m_zoom = 1.0;
  double m_viewOffset = 0;
  int m_current = 0;
  bool m_toolbarShown = true;
  bool m_scrollbars = true;
  bool m_scrolling = false;  // the program moves the scroll bars: the current page stays
  std::string m_layoutName = "SinglePage";
  std::string m_pageModeName = "none";
  std::string m_viewName = "FitH";
  std::vector<std::vector<int>> m_rows;
  std::vector<PageBox> m_boxes;
  QSize m_content;
  std::list<std::pair<int, QImage>> m_cache;  // most recently used first
  std::vector<Place> m_back, m_forward;
  Failure m_failed;
};

void PageArea::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  m_viewer->Paint(p, e->rect());
}
void PageArea::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  m_viewer->Resized();
}
void PageArea::scrollContentsBy(int, int) { m_viewer->Scrolled(); }
void PageArea::keyPressEvent(QKeyEvent* e) { m_viewer->Key(e); }

}  // namespace
}  // namespace lvx::media

namespace {
void QuietOnce() {
  static const bool quiet = [] {
    Poppler::setDebugErrorFunction(lvx::media::Quiet, QVariant());
    return true;
  }();
  (void)quiet;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) lvx::media::PdfDocumentBackend* lvx_make_pdf_document() {
  QuietOnce();
  return new lvx::media::Document;
}

extern "C" __attribute__((visibility("default"))) lvx::media::PdfViewBackend* lvx_make_pdf_view(
    QWidget* host) {
  QuietOnce();
  return new lvx::media::Viewer(host);
}

extern "C" __attribute__((visibility("default"))) int lvx_pdf_viewer_pages_drawn() {
  return lvx::media::g_viewerPagesDrawn.load();
}

extern "C" __attribute__((visibility("default"))) int lvx_pdf_loads_running() {
  return lvx::media::g_loadThreads.Running();
}

extern "C" __attribute__((visibility("default"))) void lvx_pdf_loads_for_tests(int deadlineMs, bool hold) {
  using namespace lvx::media;
  if (deadlineMs > 0) g_loadDeadlineMs = deadlineMs;
  {
    std::lock_guard<std::mutex> lock(g_holdMutex);
    g_holdLoads = hold;
  }
  g_holdChanged.notify_all();
}
