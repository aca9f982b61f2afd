/*
 * A form dialog whose finishing result passes through the base filter and then through ModalRuns,
 * keyed by its serial.
 */
#include "StressDialog.h"

#include "ModalRuns.h"

StressDialog::StressDialog(const std::wstring &uiPath, unsigned serial)
    : Dialog(uiPath, nullptr, 0, 1.0, L"")
    , m_serial(serial)
{
}

int StressDialog::FilterDone(int result)
{
    return ModalRuns::filterDone(m_serial, Dialog::FilterDone(result));
}
