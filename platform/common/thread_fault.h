// thread_fault.h: the rule behind jqplat::FailThreadCreationAfter, which both layers' CreateThread
// consult before they make a thread.
#ifndef PLATFORM_COMMON_THREAD_FAULT_H
#define PLATFORM_COMMON_THREAD_FAULT_H

#include "platform/winapi.h"

namespace jqplat::detail {

// True when this creation is to fail; *error is then the error to set.
bool ThreadCreationRefused(DWORD *error);

} // namespace jqplat::detail

#endif
