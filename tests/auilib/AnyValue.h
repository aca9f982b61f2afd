#pragma once

#include "any.h"

// The value `data` holds, or T() when it holds none of that type.
template <class T>
T valueOf(const AUILib::any &data)
{
    const T *value = AUILib::any_cast<T>(&data);
    return value ? *value : T();
}
