#pragma once
// Rules of the "System" library open to tests.
#include <cstdint>
#include <string>

// The product type the emulated identity answers (Windows 10 Pro).
constexpr int kEmulatedProductType = 0x30;

// The Julian day number of a date (month 1-12).
std::int64_t JulianDayNumber(std::int64_t year, std::int64_t month, std::int64_t day);
// The Windows name of a version (product type 1: a workstation); empty when none applies.
std::string WindowsNameOf(int platformId, int major, int minor, int build, int productType);
// A self-registration entry point's result as a result code.
int SelfRegistrationResultCode(std::int32_t result, bool unregister);

// Loads a component library, calls its self-registration entry point and unloads it again.
enum SelfRegistration { kSelfRegCalled = 0, kSelfRegNotLoaded = 1, kSelfRegNoEntry = 2 };
int CallSelfRegistration(const std::string& path, const char* entryPoint, std::int64_t* result);
