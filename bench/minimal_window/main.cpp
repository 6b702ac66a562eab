// The yardstick for the runtime's start-up: a plain Qt Widgets program that opens one window
// the size of a picture, paints the picture with QPainter and ends right after that first
// paint, as the runtime does when LUMIVEX_EXIT_AFTER_FIRST_PAINT is set.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

namespace {
class PictureWindow : public QWidget {
public:
  explicit PictureWindow(const QImage& picture) : m_picture(picture) { resize(m_picture.size()); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
    painter.end();
    std::_Exit(0);
  }

private:
  QImage m_picture;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QImage picture(QString::fromLocal8Bit(argv[1]));
  if (picture.isNull()) return 1;
  PictureWindow window(picture);
  window.setWindowTitle("Benchmark");
  window.show();
  return app.exec();
}
