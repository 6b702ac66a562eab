/*
 * Shows a modal list of what is still missing and closes itself once a timed re-check reports
 * nothing left. The list, the state of Ignore and the re-check come from callbacks in the request,
 * so the window keeps no data of its own. The outcome travels through one local variable that the
 * button and timer handlers set before they end the dialog. A run without a display returns early
 * and builds no widgets.
 */
#include "platform/ui/shell/missing_components.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

#include "platform/ui/app/application.h"
#include "platform/ui/qt/internal.h"

namespace ui {

MissingComponentsOutcome RunMissingComponentsDialog(const MissingComponentsDialog& d) {
  const bool ignore = d.ignoreEnabled && d.ignoreEnabled();
  if (Application::IsHeadless()) {
    std::string line = d.title + ": " + d.message;
    for (const std::string& entry : d.entries ? d.entries() : std::vector<std::string>{}) line += " | " + entry;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return ignore ? MissingComponentsOutcome::kIgnored : MissingComponentsOutcome::kAborted;
  }
  QDialog dialog(detail::WidgetOf(d.owner));
  dialog.setWindowTitle(detail::ToQ(d.title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* message = new QLabel(detail::ToQ(d.message), &dialog);
  message->setWordWrap(true);
  layout->addWidget(message);
  auto* list = new QListWidget(&dialog);
  list->setWordWrap(true);
  layout->addWidget(list);
  auto* buttons = new QHBoxLayout;
  auto* abort = new QPushButton(detail::ToQ(d.abortText), &dialog);
  auto* ignoreButton = new QPushButton(detail::ToQ(d.ignoreText), &dialog);
  auto* help = new QPushButton(detail::ToQ(d.helpText), &dialog);
  buttons->addStretch();
  for (QPushButton* b : {abort, ignoreButton, help}) buttons->addWidget(b);
  buttons->addStretch();
  help->setVisible(d.showHelp);
  layout->addLayout(buttons);
  // Asks the callbacks again and rebuilds the whole list. The selection is kept by row number, not
  // by text: with row 2 selected and only two entries left, nothing is selected afterwards.
  const auto refill = [&] {
    const int selected = list->currentRow();
    list->clear();
    if (d.entries)
      for (const std::string& entry : d.entries()) list->addItem(detail::ToQ(entry));
    if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
    ignoreButton->setEnabled(d.ignoreEnabled && d.ignoreEnabled());
  };
  refill();
  // Esc and the close box run none of the handlers below, so this starting value is what they
  // leave behind for the check after exec().
  MissingComponentsOutcome outcome = MissingComponentsOutcome::kIgnored;
  QObject::connect(abort, &QPushButton::clicked, &dialog, [&] {
    outcome = MissingComponentsOutcome::kAborted;
    dialog.accept();
  });
  QObject::connect(ignoreButton, &QPushButton::clicked, &dialog, [&] {
    outcome = MissingComponentsOutcome::kIgnored;
    dialog.reject();
  });
  QObject::connect(help, &QPushButton::clicked, &dialog, [&] {
    if (d.help) d.help();
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [&] {
    // The row doubles as the index into the vector that entries() returned at the last refill, so
    // the callback must use the same order.
    if (d.openEntry && list->currentRow() >= 0) d.openEntry(static_cast<std::size_t>(list->currentRow()));
  });
  // One re-check per tick; the timer waits while a re-check runs (it may show an error box).
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
    // Without a recheck callback the tick only refreshes the list, and the dialog stays until the
    // user ends it.
    if (d.recheck && !d.recheck()) {
      outcome = MissingComponentsOutcome::kAllPresent;
      dialog.accept();
      return;
    }
    refill();
    timer.start(d.recheckMilliseconds);
  });
  timer.start(d.recheckMilliseconds);
  const int result = dialog.exec();
  // Esc and the close box count as Ignore, which the list may not allow: then nothing ends.
  if (result == QDialog::Rejected && outcome == MissingComponentsOutcome::kIgnored && !ignoreButton->isEnabled())
    outcome = MissingComponentsOutcome::kAborted;
  return outcome;
}

}  // namespace ui
