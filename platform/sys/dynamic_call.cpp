/*
 * Turns a library path, a function name and an argument builder into one native call. The steps
 * run in a fixed order: open the library, find the entry, let the caller fill the arguments, fetch
 * the module's call function, make the call, turn the returned value into text. A step that fails
 * ends the call with its own result code and leaves the text empty. The library object is local to
 * the call, so nothing returned may point into it.
 */
#include "platform/sys/dynamic_call.h"

#include <cstring>
#include <vector>

#include "platform/base/module.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/dynamic_call_module.h"
#include "platform/sys/shared_object.h"

namespace lvx::sys {

namespace {

// Projects name Windows libraries ("Tools.dll"); the same library built for Linux is
// "Tools.so" or "libTools.so" beside it.
SharedObject OpenLibrary(const std::string& path) {
  SharedObject library = SharedObject::Open(path);
  if (library.IsLoaded()) return library;
  const std::string_view name = base::NamePart(path);
  // A name of just ".dll" has no stem and is not retried. For "/opt/x/Tools.dll" the stem is
  // "Tools", and the loop tries "/opt/x/Tools.so", then "/opt/x/libTools.so".
  if (name.size() <= 4 || !base::EqualsNoCase(name.substr(name.size() - 4), ".dll")) return library;
  const std::string folder = path.substr(0, path.size() - name.size());
  const std::string stem(name.substr(0, name.size() - 4));
  for (const std::string& candidate : {folder + stem + ".so", folder + "lib" + stem + ".so"}) {
    library = SharedObject::Open(candidate);
    if (library.IsLoaded()) break;
  }
  return library;
}

}  // namespace

DynamicCallResult CallExportedFunction(const std::string& path, const std::string& function,
                                       const DynamicArgumentBuilder& buildArguments, DynamicReturn returns,
                                       std::string* result) {
  if (result) result->clear();
  SharedObject library = OpenLibrary(path);
  if (!library.IsLoaded()) return DynamicCallResult::kNotLoaded;
  // The lookup takes a C string, so a name with an embedded zero would be cut there and could
  // match a different function. It counts as a missing entry instead.
  void* entry = function.find('\0') == std::string::npos ? library.Symbol(function.c_str()) : nullptr;
  if (!entry) return DynamicCallResult::kNoEntry;
  std::vector<DynamicArgument> arguments;
  if (buildArguments && !buildArguments(arguments)) return DynamicCallResult::kUnavailable;
  if (arguments.size() > kMaxDynamicArguments) return DynamicCallResult::kUnavailable;
  const auto call = reinterpret_cast<DynamicCallFn>(base::ModuleSymbol(kDynamicCallModule, kDynamicCallEntry));
  if (!call) return DynamicCallResult::kUnavailable;
  std::vector<std::int32_t> numbers(arguments.size());
  std::vector<const char*> texts(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    numbers[i] = arguments[i].number;
    texts[i] = arguments[i].text;
  }
  std::intptr_t value = 0;
  if (!call(reinterpret_cast<void (*)()>(entry), static_cast<int>(arguments.size()), numbers.data(), texts.data(),
            returns == DynamicReturn::kText, &value))
    return DynamicCallResult::kUnavailable;
  if (result) {
    if (returns == DynamicReturn::kInt32)
      *result = std::to_string(static_cast<std::int32_t>(value));
    else if (returns == DynamicReturn::kText && value != 0)
      *result = reinterpret_cast<const char*>(value);  // copied while the library is still loaded
  }
  return DynamicCallResult::kCalled;
}

}  // namespace lvx::sys
