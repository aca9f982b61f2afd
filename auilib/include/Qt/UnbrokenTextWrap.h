#pragma once

#include <QObject>
#include <QPointer>
#include <QTextOption>

#include <functional>

class QTextDocument;

namespace AUILib {

// Keeps a wrapping text edit's layout linear in its text. Qt wraps a line at
// word boundaries where it can, and looks for the next one from every line's
// start: a run of thousands of characters without a break (a pasted hash, a
// long URL, a line of one repeated letter) takes time in the square of its
// length, seconds for 86,000 characters. Such a run is broken anywhere in the
// end anyway; once the document holds one, the edit wraps anywhere, and it
// wraps at word boundaries again once its whole text is replaced by one
// without. It asks only the blocks a change touched, as Qt reports the change.
class UnbrokenTextWrap : public QObject
{
public:
    // `apply` sets the edit's word wrap mode (QPlainTextEdit's or QTextEdit's).
    UnbrokenTextWrap(QTextDocument *document, std::function<void(QTextOption::WrapMode)> apply);
    // The keeper of `edit`'s wrap, a QPlainTextEdit or a QTextEdit: owned by
    // its document, and setting the mode only while the edit is there.
    template <class Edit>
    static UnbrokenTextWrap *Of(Edit *edit)
    {
        return new UnbrokenTextWrap(edit->document(), [edit = QPointer<Edit>(edit)](QTextOption::WrapMode mode) {
            if (edit)
                edit->setWordWrapMode(mode);
        });
    }

    // Called before the whole text is replaced by `text`: Qt lays the new
    // text out before it reports the change.
    void Replacing(const QString &text);

    // The longest run without a break that is still laid out at word boundaries.
    static constexpr int kLongestRun = 4096;
    // Whether `text` holds a longer run.
    static bool HasLongRun(const QString &text);

private:
    void onContentsChange(int position, int removed, int added);
    void setAnywhere(bool anywhere);

    QTextDocument *m_document;
    std::function<void(QTextOption::WrapMode)> m_apply;
    bool m_anywhere = false;
};

} // namespace AUILib
