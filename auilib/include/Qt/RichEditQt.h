#pragma once

#include "HeldTextEdit.h"

#include <QTextEdit>

namespace AUILib {

// The rich edit's text field; what the user changes in it is held until Qt
// is done with the change (HeldTextEdit).
class RichEditQt : public HeldTextEdit<QTextEdit>
{
    Q_OBJECT

public:
    explicit RichEditQt(QWidget *parent = nullptr);
};

} // namespace AUILib
