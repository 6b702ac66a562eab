/*
 * Streams event scripts and fills event lists with defaults, where a lookup by name decides
 * between adding an event and at most renewing its signature.
 */
#include "engine/KTEvent.h"

#include "platform/base/text.h"

IMPLEMENT_SERIAL(CKTEvent, CObject, VERSIONABLE_SCHEMA | 1)

void CKTEvent::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  // The order of these calls is the stream layout.
  ar.Io(version);
  ar.Io(m_argSignature);
  ar.Io(m_name);
  ar.Io(m_script);
}

CKTEvent* FindEventInList(const CKTEventList& events, std::string_view name) {
  for (const auto& event : events)
    if (lvx::base::EqualsNoCase(event->m_name, name)) return event.get();
  return nullptr;
}

void EnsureEvent(CKTEventList& events, std::string_view name, std::string_view argSignature,
                 bool rewriteSignature) {
  // An event already present keeps its script either way.
  if (CKTEvent* event = FindEventInList(events, name)) {
    if (rewriteSignature) event->m_argSignature = std::string(argSignature);
    return;
  }
  events.push_back(std::make_unique<CKTEvent>(std::string(name), std::string(), std::string(argSignature)));
}

void EnsureEvents(CKTEventList& events, std::span<const DefaultEvent> defaults) {
  // A name repeated in the table finds the event its earlier row added.
  for (const DefaultEvent& e : defaults) EnsureEvent(events, e.name, e.signature, e.rewrite);
}
