// Asynchronous HTTP sessions, connections and requests with a status callback, over libcurl on
// worker threads. Requests go over HTTPS with certificate checks; plain HTTP is used only for a
// loopback host (a local test server). A host may carry its own port ("127.0.0.1:8080").
// Redirects are not followed: the reply of the first server is what the caller reads.
#pragma once

#include <atomic>
#include <string>

#include "platform/sys/lasterror.h"
#include "platform/win/windef.h"

using HINTERNET = void*;
using INTERNET_PORT = WORD;

using INTERNET_STATUS_CALLBACK = void (*)(HINTERNET hInternet, DWORD_PTR dwContext, DWORD dwInternetStatus,
                                          LPVOID lpvStatusInformation, DWORD dwStatusInformationLength);
#define INTERNET_INVALID_STATUS_CALLBACK \
  (reinterpret_cast<INTERNET_STATUS_CALLBACK>(static_cast<intptr_t>(-1)))

struct INTERNET_ASYNC_RESULT {
  DWORD_PTR dwResult;
  DWORD dwError;
};

struct INTERNET_BUFFERSA {
  DWORD dwStructSize;
  INTERNET_BUFFERSA* Next;
  LPCSTR lpcszHeader;
  DWORD dwHeadersLength;
  DWORD dwHeadersTotal;
  LPVOID lpvBuffer;
  DWORD dwBufferLength;
  DWORD dwBufferTotal;
  DWORD dwOffsetLow;
  DWORD dwOffsetHigh;
};

#define INTERNET_OPEN_TYPE_PRECONFIG 0u
#define INTERNET_OPEN_TYPE_DIRECT 1u
#define INTERNET_FLAG_ASYNC 0x10000000u
#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_SERVICE_HTTP 3u
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#define HSR_INITIATE 0x00000008u
#define FLAG_ICC_FORCE_CONNECTION 0x00000001u
#define HTTP_QUERY_STATUS_CODE 19u
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

#define INTERNET_STATUS_RECEIVING_RESPONSE 40u
#define INTERNET_STATUS_RESPONSE_RECEIVED 41u
#define INTERNET_STATUS_HANDLE_CREATED 60u
#define INTERNET_STATUS_REQUEST_COMPLETE 100u

#define ERROR_INTERNET_TIMEOUT 12002u
#define ERROR_INTERNET_INTERNAL_ERROR 12004u
#define ERROR_INTERNET_INVALID_URL 12005u
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007u
#define ERROR_INTERNET_OPERATION_CANCELLED 12017u
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018u
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019u
#define ERROR_INTERNET_CANNOT_CONNECT 12029u
#define ERROR_INTERNET_CONNECTION_ABORTED 12030u
#define ERROR_INTERNET_CONNECTION_RESET 12031u
#define ERROR_INTERNET_SEC_CERT_ERRORS 12055u
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152u
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157u

HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy, LPCSTR lpszProxyBypass,
                        DWORD dwFlags);
// Returns the callback it replaces, or INTERNET_INVALID_STATUS_CALLBACK for a bad handle.
INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET hInternet,
                                                   INTERNET_STATUS_CALLBACK lpfnCallback);
// In an asynchronous session the connection is opened (name resolved, server reached) on a
// worker: the call fails with ERROR_IO_PENDING and INTERNET_STATUS_HANDLE_CREATED later brings
// the handle, or no handle when the server cannot be reached. A host name that is not valid fails
// at once with ERROR_INTERNET_INVALID_URL.
HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCSTR lpszUserName, LPCSTR lpszPassword, DWORD dwService, DWORD dwFlags,
                           DWORD_PTR dwContext);
HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName, LPCSTR lpszVersion,
                           LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes, DWORD dwFlags,
                           DWORD_PTR dwContext);
// Takes the extra headers and the announced body size; completes at once.
BOOL HttpSendRequestExA(HINTERNET hRequest, INTERNET_BUFFERSA* lpBuffersIn, INTERNET_BUFFERSA* lpBuffersOut,
                        DWORD dwFlags, DWORD_PTR dwContext);
// Adds body data; completes at once.
BOOL InternetWriteFile(HINTERNET hFile, LPCVOID lpBuffer, DWORD dwNumberOfBytesToWrite,
                       DWORD* lpdwNumberOfBytesWritten);
// Runs the exchange; in an asynchronous session it fails with ERROR_IO_PENDING and
// INTERNET_STATUS_REQUEST_COMPLETE reports the outcome. The reply body is kept whatever the
// HTTP status.
BOOL HttpEndRequestA(HINTERNET hRequest, INTERNET_BUFFERSA* lpBuffersOut, DWORD dwFlags, DWORD_PTR dwContext);
// Copies reply bytes after a completed exchange (dwBufferLength = bytes copied, 0 at the end).
BOOL InternetReadFileExA(HINTERNET hFile, INTERNET_BUFFERSA* lpBuffersOut, DWORD dwFlags,
                         DWORD_PTR dwContext);
// The HTTP status of a completed exchange (HTTP_QUERY_STATUS_CODE, as a DWORD with
// HTTP_QUERY_FLAG_NUMBER, else as text).
BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, DWORD* lpdwBufferLength,
                    DWORD* lpdwIndex);
// Closes the handle and everything opened through it; stops and joins their workers, so no
// notice for them arrives after this returns.
BOOL InternetCloseHandle(HINTERNET hInternet);
// Whether a connection to the URL's server can be made now (blocking).
BOOL InternetCheckConnectionA(LPCSTR lpszUrl, DWORD dwFlags, DWORD dwReserved);

namespace fenplat {

// The connection check with a time-out, ending early (false) once *pStop becomes true.
BOOL CheckConnection(LPCSTR lpszUrl, DWORD dwTimeoutMs, const std::atomic<bool>* pStop);
// The URL a request to host (optionally "host:port") and path goes to; false for a host that
// is not a plain name or address, or a path with blanks or control characters.
bool BuildRequestUrl(const char* pszHost, int nPort, const char* pszPath, std::string& out);
bool IsLoopbackHost(const char* pszHost);
// Where the stand-in reports transport failures (curl's error texts); null for none.
void SetInternetLog(void (*pfnLog)(const char* pszLine));
// Time allowed for opening a connection, in milliseconds (default 30000).
void SetInternetConnectTimeout(DWORD dwMs);

}  // namespace fenplat
