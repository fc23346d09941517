/*
 * Keeps one error code per thread, which reading leaves unchanged.
 */
#include "platform/sys/lasterror.h"

namespace {
thread_local DWORD t_dwLastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_dwLastError; }
void SetLastError(DWORD dwError) { t_dwLastError = dwError; }
