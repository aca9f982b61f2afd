#include "UnbrokenTextWrap.h"

#include <QTextBlock>
#include <QTextDocument>

#include <utility>

namespace AUILib {

UnbrokenTextWrap::UnbrokenTextWrap(QTextDocument *document, std::function<void(QTextOption::WrapMode)> apply)
    : QObject(document)
    , m_document(document)
    , m_apply(std::move(apply))
{
    // Before the layout: Qt emits the change first, then lays it out.
    connect(document, &QTextDocument::contentsChange, this, &UnbrokenTextWrap::onContentsChange);
}

bool UnbrokenTextWrap::HasLongRun(const QString &text)
{
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestRun)
            return true;
    }
    return false;
}

void UnbrokenTextWrap::Replacing(const QString &text)
{
    // Back to word boundaries only once the old text is gone (as the change is
    // reported): laid out afresh, a long run left in it would cost the time
    // this saves.
    if (HasLongRun(text))
        setAnywhere(true);
}

void UnbrokenTextWrap::setAnywhere(bool anywhere)
{
    if (anywhere == m_anywhere)
        return;
    m_anywhere = anywhere;
    m_apply(anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void UnbrokenTextWrap::onContentsChange(int position, int, int added)
{
    // The whole text replaced: asked afresh, either way. Emptied, it says
    // nothing of the text to come (a replacement empties the document first).
    const bool whole = position == 0 && added >= m_document->characterCount() - 1;
    if ((m_anywhere && !whole) || (whole && added == 0))
        return;
    bool longRun = false;
    for (QTextBlock block = m_document->findBlock(position); block.isValid() && block.position() <= position + added;
         block = block.next()) {
        if (block.length() > kLongestRun && HasLongRun(block.text())) {
            longRun = true;
            break;
        }
    }
    setAnywhere(longRun);
}

} // namespace AUILib
