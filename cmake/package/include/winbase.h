/* winbase.h of the installed package on Linux: part of the Win32 / Windows CE API, which the
 * emulation's windows.h declares whole. */
#include <windows.h>
