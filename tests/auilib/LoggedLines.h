#pragma once

#include "AUILibLogger.h"

#include <sstream>
#include <string>

// The toolkit's log as text, emptied: what a row expects the log to say.
inline std::wstring takeTheLog()
{
    std::wostringstream log;
    AUILibLogger::GetInstance().WriteLog(log);
    AUILibLogger::GetInstance().Clear();
    return log.str();
}
