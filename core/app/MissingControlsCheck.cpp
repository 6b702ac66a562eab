/*
 * Finds out which of the project's technologies are missing by running their detection functions
 * in the script engine and comparing versions. RunMissingControlsCheck fills the list once and
 * opens the dialog only when something is on it. From then on the dialog works through callbacks
 * into the same check object: Recheck shrinks the list, and the count of missing required
 * technologies decides whether Ignore is enabled. The script's answer travels through one global
 * variable, which is cleared before each run.
 */
#include "core/app/MissingControlsCheck.h"

#include <algorithm>

#include "classlib/foundation/text/ExpressionEvaluator.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/sys/shell.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/missing_components.h"

namespace {
constexpr const char* kVersionGlobal = "__KT_TEMP_DETECT_VER";
constexpr const char* kNoVersion = "0.0.0.0";
}  // namespace

CMissingControlsCheck::CMissingControlsCheck(CRuntimeDoc& doc) : m_doc(doc) {}

bool CMissingControlsCheck::IsMissing(const CMissingTechnologyItemRT& technology) {
  CLUAEngine& engine = m_doc.GetScriptEngine();
  std::string script = kVersionGlobal;
  // For a detection function named GetVer the script reads "__KT_TEMP_DETECT_VER = GetVer();".
  script.append(" = ").append(technology.m_detectionFunction).append("();");
  const bool reported = std::find(m_reported.begin(), m_reported.end(), &technology) != m_reported.end();
  // Without this, a detection function that fails would leave the version of the technology
  // checked before it, and that would be compared instead.
  engine.SetGlobalNil(kVersionGlobal);
  ScriptRun run;
  run.script = script;
  run.tagged = false;
  run.policy = reported ? ScriptErrorPolicy::kSilent : ScriptErrorPolicy::kReport;
  // Technologies are remembered by address, so the project's list must keep its items in place
  // while the check lives.
  if (engine.Run(run) != 0 && !reported) m_reported.push_back(&technology);
  lua_State* L = engine.GetState();
  engine.PushGlobal(L, kVersionGlobal);
  // lua_tostring turns a number into a string on the stack itself, and the pointer holds only
  // while the value stays there; the copy is therefore made before the pop. Other types, nil
  // included, count as no version.
  std::string version = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  bool missing = true;
  if (!version.empty()) {
    CExpressionEvaluator evaluator;
    // With version 2.0 found and 1.5 required, the evaluator gets "2.0 >= 1.5". An expression it
    // cannot evaluate counts as missing, as does a false one.
    evaluator.Evaluate((version + " >= " + technology.m_requiredVersion).c_str());
    missing = evaluator.m_error != 0 || evaluator.m_truthValue == 0;
  } else {
    // Only the version variable gets this value; missing stays true without any comparison.
    version = kNoVersion;
  }
  if (!technology.m_versionVariable.empty()) engine.SetGlobalString(technology.m_versionVariable, version);
  return missing;
}

bool CMissingControlsCheck::Fill() {
  m_entries.clear();
  m_requiredMissing = 0;
  const auto& technologies = m_doc.GetDetectFile().m_technologies;
  for (std::size_t i = 0; i < technologies.size(); ++i) {
    const CMissingTechnologyItemRT& technology = *technologies[i];
    if (!IsMissing(technology)) continue;
    // The position is the index in the full list, not in m_entries: if the first and third of
    // three technologies are missing, the positions are 0 and 2.
    m_entries.push_back({&technology, static_cast<int>(i),
                         technology.m_name + "\n" + technology.m_requiredVersion + "\n" + technology.m_link + "\n" +
                             technology.m_description});
    if (technology.m_required) ++m_requiredMissing;
  }
  return !m_entries.empty();
}

// Runs every detection function again, but only removes entries; nothing is added to the list
// after Fill.
bool CMissingControlsCheck::Recheck() {
  if (m_checking) return !m_entries.empty();
  m_checking = true;
  // Counted in a local and stored after the loop, so that IsIgnoreEnabled, if asked while a
  // detection runs, sees the previous full count and not a partial one.
  int required = 0;
  for (const auto& technology : m_doc.GetDetectFile().m_technologies) {
    if (IsMissing(*technology)) {
      if (technology->m_required) ++required;
      continue;
    }
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.technology == technology.get(); });
  }
  m_requiredMissing = required;
  m_checking = false;
  return !m_entries.empty();
}

namespace {

// Help and the entries' links: a project file when one of that name exists, else the text as it
// stands (an address); handed to the desktop, never run.
void OpenLink(CRuntimeDoc& doc, const std::string& link) {
  if (link.empty()) return;
  const std::string resolved = ResolvePath(link, doc.GetExecutableFolder());
  const bool isFile = !resolved.empty() && lvx::base::GetFileId(lvx::base::NativePath(resolved)).has_value();
  lvx::sys::ShellExecuteVerb("open", isFile ? resolved : link, "");
}

}  // namespace

// False means that start-up goes on: no technologies listed, none missing, or the dialog ended in
// some way other than an abort.
bool RunMissingControlsCheck(CRuntimeDoc& doc) {
  if (doc.GetDetectFile().m_technologies.empty()) return false;
  CMissingControlsCheck check(doc);
  if (!check.Fill()) return false;
  ui::MissingComponentsDialog dialog;
  dialog.owner = ui::Application::Get() ? ui::Application::Get()->GetMainWindow() : nullptr;
  dialog.title = doc.GetNotificationText("MissingAXTitle");
  dialog.message = doc.GetNotificationText("MissingAXMessage");
  dialog.abortText = doc.GetNotificationText("MissingAXAbort");
  dialog.ignoreText = doc.GetNotificationText("MissingAXCancel");
  dialog.helpText = doc.GetNotificationText("MissingAXHelp");
  dialog.showHelp = doc.GetDetectFile().m_showHelp != 0;
  // The callbacks refer to check and doc by reference. Both outlive the dialog object, as check is
  // declared before it.
  dialog.entries = [&check] {
    std::vector<std::string> texts;
    for (const auto& entry : check.GetEntries()) texts.push_back(entry.text);
    return texts;
  };
  dialog.ignoreEnabled = [&check] { return check.IsIgnoreEnabled(); };
  dialog.recheck = [&check] { return check.Recheck(); };
  dialog.help = [&doc] { OpenLink(doc, doc.GetNotificationText("MissingAXHelpURL")); };
  dialog.openEntry = [&doc, &check](std::size_t index) {
    // A re-check may have shortened the list since the dialog read it, so the index is tested
    // against the current one.
    if (index < check.GetEntries().size()) OpenLink(doc, check.GetEntries()[index].technology->m_link);
  };
  return ui::RunMissingComponentsDialog(dialog) == ui::MissingComponentsOutcome::kAborted;
}
