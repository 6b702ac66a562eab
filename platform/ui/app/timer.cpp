#include "platform/ui/app/timer.h"

#include <QTimer>

#include <algorithm>

namespace ui {

struct Timer::Impl {
  QTimer timer;
  std::function<void()> onTick;
};

Timer::Timer() : m_impl(std::make_unique<Impl>()) {
  m_impl->timer.setSingleShot(true);
  // Fades step every few milliseconds: the coarse timer's 5 % slack would show.
  m_impl->timer.setTimerType(Qt::PreciseTimer);
  Impl* impl = m_impl.get();
  QObject::connect(&impl->timer, &QTimer::timeout, [impl] {
    // A copy: the function may replace itself or end this timer.
    std::function<void()> call = impl->onTick;
    if (call) call();
  });
}

Timer::~Timer() = default;

void Timer::Start(int milliseconds, std::function<void()> onTick) {
  m_impl->onTick = std::move(onTick);
  m_impl->timer.start(std::max(0, milliseconds));
}

void Timer::Stop() { m_impl->timer.stop(); }

bool Timer::IsActive() const { return m_impl->timer.isActive(); }

}  // namespace ui
