#pragma once
// The missing-components check: which technologies of "_detect.dat" are missing, the list the
// dialog shows and how each re-check changes it, and whether Ignore may be pressed. The dialog
// window shows what this holds and calls Recheck on its two-second timer.

#include <string>
#include <vector>

#include "core/project/MissingTechnologyItemRT.h"

class CRuntimeDoc;

class CMissingControlsCheck {
 public:
  struct Entry {
    const CMissingTechnologyItemRT* technology;
    int position;      // the technology's place in the project's list (its picture)
    std::string text;  // "name\nrequired version\nlink\ndescription"
  };

  explicit CMissingControlsCheck(CRuntimeDoc& doc);

  // Runs the technology's detection function and compares the version it answers with the
  // required one; sets the technology's version variable. True when missing. A detection
  // function that fails is reported the first time only: the re-checks every two seconds would
  // otherwise pile one error box on the other.
  bool IsMissing(const CMissingTechnologyItemRT& technology);
  // Builds the list; false when nothing is missing (the dialog then ends at once).
  bool Fill();
  // Drops the entries of technologies that became present; false when nothing is missing any
  // more. A re-check asked for while one runs (an error box pumps the timer) does nothing.
  bool Recheck();
  // Ignore may be pressed while no required technology is missing.
  bool IsIgnoreEnabled() const { return m_requiredMissing == 0; }
  const std::vector<Entry>& GetEntries() const { return m_entries; }

 private:
  CRuntimeDoc& m_doc;
  std::vector<Entry> m_entries;
  std::vector<const CMissingTechnologyItemRT*> m_reported;
  int m_requiredMissing = 0;
  bool m_checking = false;
};

// The check at start-up: when the project lists technologies and one is missing, the dialog
// shows until everything is present, or the user ignores or aborts. True when aborted.
bool RunMissingControlsCheck(CRuntimeDoc& doc);
