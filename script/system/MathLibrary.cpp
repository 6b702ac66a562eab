// The "Math" library: most actions forward to the engine's own "math" functions (looked up at
// every call); the hexadecimal and colour conversions and the rounding compute here.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "engine/ScriptConventions.h"
#include "classlib/foundation/text/StringUtilities.h"
#include "engine/ScriptActions.h"
#include "script/ScriptLibraries.h"
#include "script/system/StringLibrary.h"

namespace {

constexpr int kMathOutOfRange = 3300;
// Registry key of the flag "seed the generator from the clock at the next Random"; it lives
// with the Lua state, so every new document starts with it set.
constexpr const char* kSeededKey = "lvx.Math.seeded";

int Finish(lua_State* L, int code) {
  SetScriptLastError(L, code);
  return 1;
}

// Forwards the first `count` script arguments to the function LookUpLuaLibFunction left on the
// stack (`own`: its answer) and returns its result as a floating-point number (0 on failure).
int ForwardFound(lua_State* L, const LuaLibFunction& function, int count, bool own) {
  if (own && CallOwnInFrame(L, function, count, 1)) {
    // The engine's own functions return numbers: a floating-point one stands as it is.
    if (lua_isinteger(L, -1)) lua_pushnumber(L, LuaResultNumber(L, -1));
    return Finish(L, 0);
  }
  const LuaLibArg args[] = {LuaLibArg::Stack(1), LuaLibArg::Stack(2)};
  const int code =
      CallFoundLuaLibFunction(L, function, std::span<const LuaLibArg>(args, static_cast<size_t>(count)), 1);
  // Whatever stays below the result is not returned.
  lua_pushnumber(L, code ? 0 : LuaResultNumber(L, -1));
  return Finish(L, code);
}

// The forwarding after ResetScriptLastError.
int Forward(lua_State* L, const LuaLibFunction& function, int count) {
  CheckArgCount(L, count);
  return ForwardFound(L, function, count, LookUpLuaLibFunction(L, function));
}

// For number arguments (numeric texts converted as they convert them) the engine's own functions
// of the actions below compute with the C library what `compute` computes. While the one of the
// action's name stands and no hook could see its call, the action computes the result itself:
// calling the engine's function through the API was most of what the action cost beyond the
// lookup by name. `compute` answers false where the numbers alone do not tell the result; the
// engine's function is called then. `kNumbersOnly`: texts, even numeric ones, take the
// engine's function too.
template <int kCount, bool kNumbersOnly, typename Compute>
int ForwardComputed(lua_State* L, const LuaLibFunction& function, Compute compute) {
  ResetScriptLastError(L);
  double x[kCount];
  bool numbers = true;
  for (int i = 0; i < kCount; ++i) {
    int isNumber = 0;
    if (kNumbersOnly) isNumber = lua_type(L, i + 1) == LUA_TNUMBER;
    x[i] = lua_tonumberx(L, i + 1, kNumbersOnly ? nullptr : &isNumber);
    numbers = numbers && isNumber;
  }
  double v = 0;
  if (!numbers || lua_gethookmask(L) != 0 || !compute(x, v)) return Forward(L, function, kCount);
  if (!LookUpLuaLibFunction(L, function)) return ForwardFound(L, function, kCount, false);
  lua_pushnumber(L, v);  // above the lookup's values, which are not returned
  return Finish(L, 0);
}

// The result of `op` on the argument, or on both.
template <double (*op)(double)>
bool Unary(const double* x, double& v) {
  v = op(x[0]);
  return true;
}
template <double (*op)(double, double)>
bool Binary(const double* x, double& v) {
  v = op(x[0], x[1]);
  return true;
}
// The engine's abs keeps an integer an integer: the lowest integer stays negative, where the
// number -2^63 (which it also converts to) loses its sign.
bool AbsOf(const double* x, double& v) {
  if (x[0] == -0x1p63) return false;
  v = std::fabs(x[0]);
  return true;
}
// The engine's floor and ceil return whole numbers in the integer range as integers: -0 comes
// back as 0.
bool FloorOf(const double* x, double& v) {
  v = std::floor(x[0]) + 0.0;
  return true;
}
bool CeilOf(const double* x, double& v) {
  v = std::ceil(x[0]) + 0.0;
  return true;
}
bool AtanOf(const double* x, double& v) {  // the engine's atan of one argument
  v = std::atan2(x[0], 1.0);
  return true;
}
// The engine's constant and its factors, as it writes them.
constexpr double kPi = 3.141592653589793238462643383279502884;
bool DegOf(const double* x, double& v) {
  v = x[0] * (180.0 / kPi);
  return true;
}
bool RadOf(const double* x, double& v) {
  v = x[0] * (kPi / 180.0);
  return true;
}
// The engine's max and min compare their arguments as they are (texts as texts, an integer and
// a float exactly) and return the one they pick: for numbers, the comparison of their
// floating-point forms picks one of the same floating-point form, and keeps the first of equal
// ones as they do (0 and -0, NaN).
bool MaxOf(const double* x, double& v) {
  v = x[0] < x[1] ? x[1] : x[0];
  return true;
}
bool MinOf(const double* x, double& v) {
  v = x[1] < x[0] ? x[1] : x[0];
  return true;
}
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Exp(double x) { return std::exp(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Atan2(double y, double x) { return std::atan2(y, x); }
double Pow(double x, double y) { return std::pow(x, y); }

#define LVX_COMPUTED(Name, function, count, compute)                                              \
  LuaLibFunction kMath##Name{"math", function};                                                   \
  int Name(lua_State* L) { return ForwardComputed<count, false>(L, kMath##Name, compute); }
#define LVX_COMPUTED_NUMBERS(Name, function, count, compute)                                      \
  LuaLibFunction kMath##Name{"math", function};                                                   \
  int Name(lua_State* L) { return ForwardComputed<count, true>(L, kMath##Name, compute); }
LVX_COMPUTED(Abs, "abs", 1, AbsOf)
LVX_COMPUTED(Atan, "atan", 1, AtanOf)
LVX_COMPUTED(Atan2, "atan2", 2, Binary<Atan2>)
LVX_COMPUTED(Ceil, "ceil", 1, CeilOf)
LVX_COMPUTED(Cos, "cos", 1, Unary<Cos>)
LVX_COMPUTED(Deg, "deg", 1, DegOf)
LVX_COMPUTED(Exp, "exp", 1, Unary<Exp>)
LVX_COMPUTED(Floor, "floor", 1, FloorOf)
LVX_COMPUTED(Log, "log", 1, Unary<Log>)
LVX_COMPUTED(Log10, "log10", 1, Unary<Log10>)
LVX_COMPUTED_NUMBERS(Max, "max", 2, MaxOf)
LVX_COMPUTED_NUMBERS(Min, "min", 2, MinOf)
LVX_COMPUTED(Pow, "pow", 2, Binary<Pow>)
LVX_COMPUTED(Rad, "rad", 1, RadOf)
LVX_COMPUTED(Sin, "sin", 1, Unary<Sin>)
LVX_COMPUTED(Sqrt, "sqrt", 1, Unary<Sqrt>)
LVX_COMPUTED(Tan, "tan", 1, Unary<Tan>)
#undef LVX_COMPUTED
#undef LVX_COMPUTED_NUMBERS

// The engine's ldexp raises for an exponent without an integer value: the action calls it.
LuaLibFunction kMathLdexp{"math", "ldexp"};
int Ldexp(lua_State* L) {
  ResetScriptLastError(L);
  return Forward(L, kMathLdexp, 2);
}

// "Acos" and "Asin" test the number first (a text that is no number counts as 0 and fails in
// the engine's function).
template <double (*op)(double)>
int RangeChecked(lua_State* L, const LuaLibFunction& function) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  int isNumber = 0;
  const double x = lua_tonumberx(L, 1, &isNumber);
  if (!(x >= -1 && x <= 1)) {
    lua_pushnumber(L, 0);
    return Finish(L, kMathOutOfRange);
  }
  const bool own = LookUpLuaLibFunction(L, function);
  if (!own || !isNumber || lua_gethookmask(L) != 0) return ForwardFound(L, function, 1, own);
  lua_pushnumber(L, op(x));
  return Finish(L, 0);
}
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
LuaLibFunction kMathAcos{"math", "acos"};
int Acos(lua_State* L) { return RangeChecked<Acos>(L, kMathAcos); }
LuaLibFunction kMathAsin{"math", "asin"};
int Asin(lua_State* L) { return RangeChecked<Asin>(L, kMathAsin); }

LuaLibFunction kMathMod{"math", "mod"};
LuaLibFunction kMathFmod{"math", "fmod"};

// The engine's library has no "mod" since Lua 5.1 renamed it "fmod"; the action uses "fmod"
// when "mod" is missing, so that it can succeed.
int Mod(lua_State* L) {
  const int top = lua_gettop(L);
  bool hasMod = false;
  if (lua_getglobal(L, "math") == LUA_TTABLE) hasMod = lua_getfield(L, -1, "mod") == LUA_TFUNCTION;
  lua_settop(L, top);
  ResetScriptLastError(L);
  return Forward(L, hasMod ? kMathMod : kMathFmod, 2);
}

LuaLibFunction kMathFrexp{"math", "frexp"};

int Frexp(lua_State* L) {
  const int code = CallLuaLibFunction(L, kMathFrexp, {LuaLibArg::Stack(1)}, 2);
  if (code) {
    lua_pushnil(L);
    return Finish(L, code);
  }
  const double mantissa = LuaResultNumber(L, -2), exponent = LuaResultNumber(L, -1);
  lua_pop(L, 2);
  lua_createtable(L, 0, 2);
  lua_pushnumber(L, mantissa);
  lua_setfield(L, -2, "Mantissa");
  lua_pushnumber(L, exponent);
  lua_setfield(L, -2, "Exponent");
  return Finish(L, 0);
}

// Reads a hexadecimal number like the C library: white space, a sign, "0x", then digits up to
// the first character that is none. Returns the magnitude, saturated, and the sign.
uint64_t ParseHex(const std::string& text, bool& negative, bool& overflow) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  negative = false;
  overflow = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
      std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    i += 2;
  uint64_t v = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = text[i];
    const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    if (v > 0xFFFFFFFFull) overflow = true;
    else v = v * 16 + static_cast<uint64_t>(d);
  }
  if (v > 0xFFFFFFFFull) overflow = true;
  return v;
}

int HexColorToNumber(lua_State* L) {
  bool negative, overflow;
  const uint64_t magnitude = ParseHex(CutAtZero(LuaCheckString(L, 1)), negative, overflow);
  int64_t v;
  if (negative) v = (overflow || magnitude > 0x80000000ull) ? INT32_MIN : -static_cast<int64_t>(magnitude);
  else v = (overflow || magnitude > 0x7FFFFFFFull) ? INT32_MAX : static_cast<int64_t>(magnitude);
  const uint32_t u = static_cast<uint32_t>(v);
  lua_pushinteger(L, ((u >> 16) & 0xFF) + ((u >> 8) & 0xFF) * 256 + (u & 0xFF) * 65536);
  return Finish(L, 0);
}

int HexToNumber(lua_State* L) {
  bool negative, overflow;
  const uint64_t magnitude = ParseHex(CutAtZero(LuaCheckString(L, 1)), negative, overflow);
  uint64_t v = overflow ? 0xFFFFFFFFull : magnitude;
  if (negative && !overflow) v = (0x100000000ull - v) & 0xFFFFFFFFull;
  lua_pushinteger(L, static_cast<lua_Integer>(v));
  return Finish(L, 0);
}

bool ShouldSeed(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kSeededKey);
  const bool seeded = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return !seeded;
}

void ClearSeedFlag(lua_State* L) {
  lua_pushboolean(L, 1);
  lua_setfield(L, LUA_REGISTRYINDEX, kSeededKey);
}

LuaLibFunction kMathRandomseed{"math", "randomseed"};
LuaLibFunction kMathRandom{"math", "random"};

int Random(lua_State* L) {
  ResetScriptLastError(L);
  const bool lower = LuaArgPresent(L, 1), upper = LuaArgPresent(L, 2);
  std::vector<LuaLibArg> args;
  if (lower) args.push_back(LuaLibArg::Stack(1));
  else if (upper) args.push_back(LuaLibArg::Integer(1));  // Random(nil, n): from 1 to n
  if (upper) args.push_back(LuaLibArg::Stack(2));
  if (ShouldSeed(L)) {
    // The first draw of a run is seeded from the clock and dropped.
    if (CallLuaLibFunction(L, kMathRandomseed,
                           {LuaLibArg::Integer(static_cast<lua_Integer>(static_cast<uint32_t>(std::time(nullptr))))},
                           0) == 0 &&
        CallLuaLibFunction(L, kMathRandom, args, 1) == 0)
      lua_pop(L, 1);
    ClearSeedFlag(L);
  }
  const int code = CallLuaLibFunction(L, kMathRandom, args, 1);
  double v = 0;
  if (!code) {
    v = LuaResultNumber(L, -1);
    lua_pop(L, 1);
  }
  lua_pushnumber(L, v);
  return Finish(L, code);
}

int RandomSeed(lua_State* L) {
  ClearSeedFlag(L);
  const int code = CallLuaLibFunction(L, kMathRandomseed, {LuaLibArg::Stack(1)}, 0);
  lua_pushnumber(L, 0);
  return Finish(L, code);
}

int RGBToNumber(lua_State* L) {
  const auto byte = [L](int i) {
    return static_cast<lua_Integer>(static_cast<uint64_t>(LuaNumberToInteger<int64_t>(LuaGetNumber(L, i))) & 0xFF);
  };
  lua_pushinteger(L, byte(1) + byte(2) * 256 + byte(3) * 65536);
  return Finish(L, 0);
}

int Round(lua_State* L) {
  const double x = LuaGetNumber(L, 1);
  const int places = LuaArgPresent(L, 2) ? LuaGetInt(L, 2) : 0;
  lua_pushnumber(L, RoundToDecimals(x, places));
  return Finish(L, 0);
}

const ScriptAction kMathActions[] = {
    {"Abs", Abs},
    {"Acos", Acos},
    {"Asin", Asin},
    {"Atan", Atan},
    {"Atan2", Atan2},
    {"Ceil", Ceil},
    {"Cos", Cos},
    {"Deg", Deg},
    {"Exp", Exp},
    {"Floor", Floor},
    {"Frexp", Frexp, 1},
    {"HexColorToNumber", HexColorToNumber, 1},
    {"HexToNumber", HexToNumber, 1},
    {"Ldexp", Ldexp},
    {"Log", Log},
    {"Log10", Log10},
    {"Max", Max},
    {"Min", Min},
    {"Mod", Mod},
    {"Pow", Pow},
    {"Rad", Rad},
    {"Random", Random},
    {"RandomSeed", RandomSeed, 1},
    {"RGBToNumber", RGBToNumber, 3},
    {"Round", Round, 1},
    {"Sin", Sin},
    {"Sqrt", Sqrt},
    {"Tan", Tan},
    {nullptr, nullptr},
};

}  // namespace

void RegisterMathLibrary(lua_State* L) { RegisterScriptLibrary(L, "Math", kMathActions); }
