/*
 * Turns chunk owners into the names scripts see and back, and builds the Lua declarations put
 * before an event's script. Names are split at the first "->" and joined again with " -> ".
 * Prefixes are made in two steps: each PrefixValue turns its value into finished Lua text when
 * constructed, and EventPrefix then drops those texts into the placeholders in order. Text values
 * pass through EscapeLuaString on the way, so they stay inside the quotes the form supplies.
 */
#include "engine/ScriptChunk.h"

#include <cassert>
#include <cstdio>

namespace {

constexpr const char* kBlanks = " \t\r\n\v\f";

std::string TrimRight(const std::string& s) {
  size_t e = s.find_last_not_of(kBlanks);
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(kBlanks) - b + 1);
}

}  // namespace

ChunkOwner ChunkOwner::Named(std::string name) {
  ChunkOwner owner;
  owner.event = std::move(name);
  return owner;
}

ChunkOwner ChunkOwner::ContainerEvent(std::string container, std::string event) {
  ChunkOwner owner;
  owner.form = Form::kContainerEvent;
  owner.container = std::move(container);
  owner.event = std::move(event);
  return owner;
}

ChunkOwner ChunkOwner::ObjectEvent(std::string container, std::string object, std::string event) {
  ChunkOwner owner;
  owner.form = Form::kObjectEvent;
  owner.container = std::move(container);
  owner.object = std::move(object);
  owner.event = std::move(event);
  return owner;
}

// "Page1->Btn -> On Click" gives container "Page1", then rest "Btn -> On Click", which splits into
// object "Btn" and event "On Click". A third arrow stays in the event. ChunkName writes " -> "
// whatever the spacing was here, so the name may not come back byte for byte.
ChunkOwner ChunkOwner::FromName(const std::string& name) {
  size_t arrow = name.find("->");
  if (arrow == std::string::npos) return Named(name);
  std::string container = TrimRight(name.substr(0, arrow));
  std::string rest = Trim(name.substr(arrow + 2));
  size_t second = rest.find("->");
  if (second == std::string::npos) return ContainerEvent(container, rest);
  return ObjectEvent(container, TrimRight(rest.substr(0, second)), Trim(rest.substr(second + 2)));
}

std::string ChunkOwner::ChunkName() const {
  switch (form) {
    case Form::kContainerEvent:
      return container + " -> " + event;
    case Form::kObjectEvent:
      return container + " -> " + object + " -> " + event;
    case Form::kNamed:
      break;
  }
  return event;
}

std::string ChunkOwner::Remainder() const {
  switch (form) {
    case Form::kContainerEvent:
      return event;
    case Form::kObjectEvent:
      return object + " -> " + event;
    case Form::kNamed:
      break;
  }
  return {};
}

PrefixValue::PrefixValue(double value) {
  char buf[512];
  // "%f" writes the largest double with 309 digits before the point, so with sign, point and six
  // decimals it still fits the buffer.
  std::snprintf(buf, sizeof buf, "%f", value);
  m_text = buf;
}

PrefixValue::PrefixValue(std::string_view text) : m_text(EscapeLuaString(std::string(text))) {}

std::string EventPrefix(std::string_view form, std::initializer_list<PrefixValue> values) {
  std::string out;
  out.reserve(form.size() + 16 * values.size());
  const PrefixValue* next = values.begin();
  for (size_t i = 0; i < form.size(); ++i) {
    char c = form[i];
    // A lone percent sign at the very end of the form is copied as it stands.
    if (c != '%' || i + 1 >= form.size()) {
      out += c;
      continue;
    }
    char kind = form[++i];
    if (kind == '%') {
      out += '%';
      continue;
    }
    assert(kind == 'd' || kind == 'f' || kind == 's' || kind == 'b');
    assert(next != values.end());
    // The placeholder's letter does not choose the format; the PrefixValue constructor already
    // did. The inserted text is not scanned again, so a "%" inside a value is no placeholder.
    // Without asserts, a placeholder with no value left adds nothing.
    if (next != values.end()) out += (next++)->Text();
  }
  assert(next == values.end());
  return out;
}

std::string ThisPrefix(const std::string& name) { return EventPrefix("local this=\"%s\";", {name}); }

std::string KeyEventPrefix(std::string_view variable, int code, bool ctrl, bool alt, bool shift) {
  // The variable name goes in unescaped, so it must be a valid Lua identifier. The result ends
  // without a semicolon.
  return "local " + std::string(variable) +
         EventPrefix("=%d;local e_Modifiers = {};e_Modifiers.ctrl=%b;e_Modifiers.alt=%b;e_Modifiers.shift=%b",
                     {code, ctrl, alt, shift});
}

// ---- chunk identity ----

std::string GetChunkIdentity(const std::string& source) {
  // Only CR LF ends the first line here: a source with bare LF line ends, or with no line end, has
  // no identity.
  size_t end = source.find("\r\n");
  if (end == std::string::npos) return {};
  std::string first = source.substr(0, end);
  size_t tag = first.find("--@@");
  if (first.size() <= 4 || tag == std::string::npos) return {};
  return first.substr(tag + 4);
}

std::string GetIdentityContainer(const std::string& identity) {
  size_t arrow = identity.find("->");
  if (arrow == std::string::npos) return {};
  return TrimRight(identity.substr(0, arrow));
}

std::string GetIdentityRemainder(const std::string& identity) {
  size_t arrow = identity.find("->");
  if (arrow == std::string::npos) return {};
  return Trim(identity.substr(arrow + 2));
}

// ---- texts put into Lua source ----

std::string EscapeLuaString(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not negative and do not pass the
  // test for control bytes below.
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case 7: out += "\\a"; break;
      case 8: out += "\\b"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          // Byte 1 followed by the character "2" becomes \0012; unpadded it would be \12, which
          // Lua reads as a line feed.
          std::snprintf(buf, sizeof buf, "\\%03u",
                        static_cast<unsigned>(c));  // three digits: no digit after it joins
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string LuaLocalString(const std::string& name, const std::string& value) {
  return "local " + name + EventPrefix("=\"%s\";", {value});
}
