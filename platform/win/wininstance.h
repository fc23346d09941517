// One running copy per user: a lock file named from the window class and title. A second copy
// leaves a request that the first one picks up while it reads its messages: it restores its
// window when minimised, else raises it.
#pragma once

#include <string>

namespace fenplat {

enum class InstanceResult { First, Other, Error };

// First: this process now holds the lock (until ReleaseSingleInstance or exit). Other: a running
// copy holds it and has been asked to come forward. Error: the lock file could not be opened.
// The lock file lies in pszFolder (the program's data folder; null or empty: the common
// application-data folder) and is removed when the holder releases it.
InstanceResult AcquireSingleInstance(const char* pszClassName, const char* pszTitle,
                                     const char* pszFolder = nullptr);
void ReleaseSingleInstance();
// The lock file: the folder + class and title, with every character other than letters, digits,
// '-' and '.' made '_'.
std::string GetInstanceLockPath(const char* pszClassName, const char* pszTitle, const char* pszFolder = nullptr);

}  // namespace fenplat
