#pragma once

#include "Dialog.h"

// The world's form dialogs: their result filter is the caller's, and it may
// ask a question before the dialog finishes (ModalRuns::filterDone).
class StressDialog : public AUILib::Dialog
{
public:
    StressDialog(const std::wstring &uiPath, unsigned serial);

    int FilterDone(int result) override;

private:
    unsigned m_serial;
};
