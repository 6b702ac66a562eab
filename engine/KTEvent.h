#pragma once
// One event script of the project, a page, a dialog or an object.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/archive.h"

class CKTEvent : public CObject {
  DECLARE_SERIAL(CKTEvent)
 public:
  CKTEvent() = default;
  CKTEvent(std::string name, std::string script, std::string argSignature)
      : m_argSignature(std::move(argSignature)), m_name(std::move(name)), m_script(std::move(script)) {}

  // Stream: int version (1), argument signature, event name, script.
  void Serialize(CArchive& ar) override;

  const std::string& GetName() const { return m_name; }
  const std::string& GetScript() const { return m_script; }
  const std::string& GetArgSignature() const { return m_argSignature; }
  void SetName(std::string name) { m_name = std::move(name); }
  void SetScript(std::string script) { m_script = std::move(script); }
  void SetArgSignature(std::string args) { m_argSignature = std::move(args); }

  // The Lua locals the event declares, such as "number e_ID".
  std::string m_argSignature;
  // Such as "On Click"; compared without regard to case.
  std::string m_name;
  // Empty: the event does nothing.
  std::string m_script;
};

using CKTEventList = std::vector<std::unique_ptr<CKTEvent>>;

// The first event of that name (without regard to case), null when none.
CKTEvent* FindEventInList(const CKTEventList& events, std::string_view name);
// Appends the event when missing; when present and rewriteSignature is set, replaces its
// argument signature. The default-event rules of projects, pages and dialogs use it.
void EnsureEvent(CKTEventList& events, std::string_view name, std::string_view argSignature,
                 bool rewriteSignature);

// One row of a container's default-event table.
struct DefaultEvent {
  const char* name;
  const char* signature;
  bool rewrite;
};
// EnsureEvent for every row, in order.
void EnsureEvents(CKTEventList& events, std::span<const DefaultEvent> defaults);
