#pragma once

#include "COB_MemoryMgr.h"

#include <cstddef>
#include <cstdint>

// System-manager functions that refuse every allocation and free nothing, for
// the failure paths of the memory managers.
inline void* Refuse(_OBMEM_SystemMgr*, size_t, uint32_t)
{
    return nullptr;
}
inline void* RefuseDebug(_OBMEM_SystemMgr*, size_t, uint32_t, const char*, int)
{
    return nullptr;
}
inline void NoFree(_OBMEM_SystemMgr*, void*, uint32_t) {}
