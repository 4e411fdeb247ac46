/* windows.h of the installed package on Linux: the Win32 / Windows CE API an application of the
 * library uses, from the emulation (libjqplatform) it runs over. The other Win32 headers of this
 * folder bring the same. C applications build with -fshort-wchar (the package's compile option),
 * so that L"..." literals are 16-bit WCHAR text as on Windows; C++ ones use TEXT("...") or u"...". */
#ifndef JQ_PACKAGE_WINDOWS_H
#define JQ_PACKAGE_WINDOWS_H
#include "platform/winapi.h"
#endif
