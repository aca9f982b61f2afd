#pragma once

#include "COB_BinaryBuf.h"
#include "COB_ByteString.h"
#include "COB_WideString.h"

#include <string>

// What a string or buffer holds, NULs included, for comparisons in the tests.
inline std::string Text(const COB_ByteString& s)
{
    return std::string(s.c_str(), static_cast<size_t>(s.GetLength()));
}

inline std::wstring Text(const COB_WideString& s)
{
    return std::wstring(s.c_str(), static_cast<size_t>(s.GetLength()));
}

inline std::string Data(const COB_BinaryBuf& buf)
{
    return std::string(reinterpret_cast<const char*>(buf.GetBuffer()), static_cast<size_t>(buf.GetSize()));
}
