#pragma once
// setenv and unsetenv for the tests on Windows, whose C runtime sets its environment through
// _putenv_s (an empty value removes a variable).

#include <cstdlib>

#ifdef _WIN32
inline int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif
