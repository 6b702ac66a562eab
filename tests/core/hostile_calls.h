#pragma once
// The argument fuzzer's kind of values, through every action of an object library on one live
// object: a Lua chunk that defines `hostileRound(libraryName, objectName, paint)`. Each action
// of the library's table (in name order, but those that open printers or full-screen windows,
// write files or reach the network) is called with the values alone, in every argument place,
// next to booleans, and inside a table holding every key any getter of the library reports (but
// "URL", which would reach the network).
// `paint` is called after each action and value. An optional fourth argument replaces HOSTILE by
// fewer values (for a library whose actions cost much each, as the web browser's). An error other than the argument errors a
// wrong call raises is recorded in `hostileErrors`; `hostileCalls` counts the calls.

namespace lvx::test {

inline constexpr const char* kHostileCalls = R"lua(
HOSTILE = {2^31, 2^53 + 1, math.mininteger, math.maxinteger, -1e308, 1e308, 0/0, -0.0, math.huge,
           -math.huge, 0x7fffffff, -2^31 - 1, '-9223372036854775808', '2147483648'}
HOSTILE_SKIP = {Print = true, PrintWithDialog = true, SetFullScreen = true, SaveToFile = true,
                LoadURL = true}
hostileErrors = {}
hostileCalls = 0

local function sortedActions(lib)
  local names = {}
  for name, f in pairs(lib) do
    if type(f) == 'function' and not HOSTILE_SKIP[name] then names[#names + 1] = name end
  end
  table.sort(names)
  return names
end

-- Every key of every table the library's getters hand out for the object.
local function knownKeys(lib, object)
  local keys = {}
  local function collect(t, depth)
    if type(t) ~= 'table' or depth > 2 then return end
    for k, v in pairs(t) do
      if type(k) == 'string' then keys[k] = true end
      collect(v, depth + 1)
    end
  end
  for name, f in pairs(lib) do
    if type(f) == 'function' and name:sub(1, 3) == 'Get' then
      local ok, result = pcall(f, object, 1, 1, 1)
      if ok then collect(result, 0) end
    end
  end
  -- Keys that only setters take.
  for _, k in ipairs({'Height', 'Weight', 'HeaderHeight', 'FooterHeight', 'LeftMargin', 'RightMargin',
                      'TopMargin', 'BottomMargin', 'Gap', 'Tabs'}) do keys[k] = true end
  keys.URL = nil
  return keys
end

local function isArgumentError(e)
  e = tostring(e)
  return e:find('arguments required', 1, true) or e:find('must be of type', 1, true)
end

HOSTILE_FEW = {2^31, 2^53 + 1, math.mininteger, -1e308, 0/0}

function hostileRound(libraryName, object, paint, values)
  local lib = _G[libraryName]
  local keys = knownKeys(lib, object)
  local function filled(v)
    local t = {}
    for k in pairs(keys) do t[k] = v end
    t.Tabs = {v, v}
    return t
  end
  for _, name in ipairs(sortedActions(lib)) do
    local f = lib[name]
    for _, v in ipairs(values or HOSTILE) do
      local t = filled(v)
      local shapes = {
        {v}, {v, v}, {v, v, v, v, v}, {v, 1, 1, 1}, {1, v, 1, 1}, {1, 1, v, 1}, {1, 1, 1, v},
        {v, v, true, true}, {v, true, v}, {1, 1, true, v}, {t}, {v, t}, {1, 1, t}, {1, 1, 1, t},
      }
      for _, args in ipairs(shapes) do
        hostileCalls = hostileCalls + 1
        local ok, e = pcall(f, object, table.unpack(args))
        if not ok and not isArgumentError(e) then
          hostileErrors[#hostileErrors + 1] = libraryName .. '.' .. name .. '(' .. tostring(v) .. '): ' .. tostring(e)
        end
      end
      paint()
    end
  end
end
)lua";

}  // namespace lvx::test
