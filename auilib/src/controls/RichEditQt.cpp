/*
 * A rich text editor built as a HeldTextEdit over QTextEdit, constructed with its parent alone.
 */
#include "RichEditQt.h"

namespace AUILib {

RichEditQt::RichEditQt(QWidget *parent)
    : HeldTextEdit<QTextEdit>(parent)
{
}

} // namespace AUILib
