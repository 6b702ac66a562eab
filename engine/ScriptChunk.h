#pragma once
// What travels with a chunk on its one road into Lua: who owns it, how its errors are handled,
// and the line of declarations put before an event's script.
#include <initializer_list>
#include <string>
#include <string_view>

// Where a chunk's code belongs. Scripts see it only as the chunk's name (the tag after "--@@"
// on the chunk's first line, the traceback, the trace, the error texts); object lookup and
// the actions that ask where their caller was written read the owner itself, which the engine
// keeps beside the loaded chunk. So names holding "->" or "--@@" send nobody astray.
struct ChunkOwner {
  enum class Form {
    kNamed,           // "Startup", "Globals", "Detection script: X", the engine's own chunks
    kContainerEvent,  // "<container> -> <event>": a page's, dialog's or the project's own event
    kObjectEvent,     // "<container> -> <object> -> <event>"
  };
  Form form = Form::kNamed;
  std::string container;  // page or dialog name, "Project" for project events; empty for named chunks
  std::string object;     // empty but for object events
  std::string event;      // the event, or the whole name of a named chunk
  // The container itself, as an identity that is only compared, never followed: a page and a
  // dialog of one name are told apart by it. Null for named chunks and for owners known only by
  // their name (FromName).
  const void* scope = nullptr;

  static ChunkOwner Named(std::string name);
  static ChunkOwner ContainerEvent(std::string container, std::string event);
  static ChunkOwner ProjectEvent(std::string event) { return ContainerEvent("Project", std::move(event)); }
  static ChunkOwner ObjectEvent(std::string container, std::string object, std::string event);
  // For callers that only have a name: the container is the text before the first "->"
  // (trailing blanks removed) and the rest, trimmed, names the object and event.
  static ChunkOwner FromName(const std::string& name);

  // The chunk name: "%s -> %s -> %s", "%s -> %s" or the name itself.
  std::string ChunkName() const;
  // What follows the container: "<object> -> <event>", the event, or empty for named chunks.
  std::string Remainder() const;
  bool operator==(const ChunkOwner&) const = default;
};

// How a run's failure is handled.
enum class ScriptErrorPolicy {
  // A traceback is added and the error shown (the "Error" box, or the Debug window while the
  // script global "_DisableRuntimeErrorDialog" is true); a chunk that ends itself with
  // "__NOREPORT__" ends silently with status 0. Syntax errors are shown without traceback.
  kReport,
  // Nothing is shown and no traceback built; the status (and the error text, when asked for)
  // tells the caller. The script-side hooks of the conventions and the project-close query.
  kSilent,
};

// A value written into an event prefix: numbers as Lua reads them, booleans as the words
// true and false, texts escaped for a Lua string literal (the form supplies the quotes).
class PrefixValue {
 public:
  PrefixValue(int value) : m_text(std::to_string(value)) {}
  PrefixValue(unsigned value) : m_text(std::to_string(value)) {}
  PrefixValue(long value) : m_text(std::to_string(value)) {}
  PrefixValue(long long value) : m_text(std::to_string(value)) {}
  PrefixValue(unsigned long value) : m_text(std::to_string(value)) {}
  PrefixValue(unsigned long long value) : m_text(std::to_string(value)) {}
  PrefixValue(double value);  // "%f"
  PrefixValue(bool value) : m_text(value ? "true" : "false") {}
  PrefixValue(std::string_view text);
  PrefixValue(const std::string& text) : PrefixValue(std::string_view(text)) {}
  PrefixValue(const char* text) : PrefixValue(std::string_view(text)) {}
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

// The one builder of event prefixes: the form is the event's line of Lua declarations with a
// placeholder ("%d", "%f", "%s" or "%b"; "%%" for a percent sign) for each value in turn. The
// form is the event's own fixed text (its spacing and semicolons are what scripts have always
// run); only values are filled in, and texts always go through EscapeLuaString.
std::string EventPrefix(std::string_view form, std::initializer_list<PrefixValue> values = {});
// `local this="<name>";`, the prefix most events start or end with.
std::string ThisPrefix(const std::string& name);
// The declarations of the key events with the modifier keys given:
// `local e_Key=<code>;local e_Modifiers = {};e_Modifiers.ctrl=<b>;e_Modifiers.alt=<b>;e_Modifiers.shift=<b>`;
// `variable` is "e_Key" or "e_Char".
std::string KeyEventPrefix(std::string_view variable, int code, bool ctrl, bool alt, bool shift);

// ---- chunk identity ----
// The tag of a source as scripts see it (the text after "--@@" on its first line) and its two
// parts; for display of chunks that did not come by the road. Lookup never parses tags.
std::string GetChunkIdentity(const std::string& source);
std::string GetIdentityContainer(const std::string& identity);  // before the first "->"
std::string GetIdentityRemainder(const std::string& identity);  // after the first "->"

// ---- texts put into Lua source ----
// Escapes every byte that could end a double-quoted Lua string literal or its line:
// backslash, both quotes, CR and LF (alone or together), tab, bell, backspace and the other
// control bytes. Lua reads the result back as exactly the given bytes.
std::string EscapeLuaString(const std::string& text);
// `local <name>="<escaped value>";` (an EventPrefix of that form).
std::string LuaLocalString(const std::string& name, const std::string& value);
