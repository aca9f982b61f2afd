#pragma once

#include "CUP_Log.h"
#include "PlistTool.h"
#include "Sandbox.h"

#include <QString>

#include <gtest/gtest.h>

// A sandbox whose log is on, and the unpack folders' places in it, for the
// tests of their making and clearing.
class UnpackFoldersFixture : public SandboxTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
        CUP_Log::CreateLog();
    }
    QString root() const { return sandbox.dataRoot() + QStringLiteral("updater/uncompress"); }
    QString turnFile() const { return sandbox.dataRoot() + QStringLiteral("updater/.uncompress.lock"); }
    QString log() const { return QString::fromUtf8(sandbox.readFile(sandbox.logFile())); }
};
