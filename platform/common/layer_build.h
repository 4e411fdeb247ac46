// layer_build.h: included first by the files of platform/common, which are built into both platform
// layers: on Windows they are part of jqplatform.dll itself (the desktop calls without redirection)
// and export what platform/emulation.h declares; on Linux the header's visibility does that.
#ifndef PLATFORM_COMMON_LAYER_BUILD_H
#define PLATFORM_COMMON_LAYER_BUILD_H

#if defined(_WIN32)
#define JQ_CE_COMPAT_NO_REDIRECT
#define JQ_COMMON_EXPORT __declspec(dllexport)
#else
#define JQ_COMMON_EXPORT
#endif

#endif
