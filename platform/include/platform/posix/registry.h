/* registry.h: the registry calls of the Linux emulation: one in-memory registry per process.
 *
 * Keys are case-insensitive, paths use single backslashes. Values keep exactly the bytes and the
 * length they were written with (a REG_SZ written with 512 bytes reads back as 512 bytes). Queries
 * honour the caller's capacity: too small a buffer gives ERROR_MORE_DATA and the needed size.
 */
#ifndef PLATFORM_POSIX_REGISTRY_H
#define PLATFORM_POSIX_REGISTRY_H

#include "platform/posix/wintypes.h"

PLATFORM_BEGIN_C

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003u)

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_OPTION_VOLATILE 0x00000001u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

PLATFORM_API LONG WINAPI RegCloseKey(HKEY hKey);

PLATFORM_END_C

#define REGISTRY_API PLATFORM_API
#define REGISTRY_CALL(name) name
#include "platform/registry_calls.h"

#endif
