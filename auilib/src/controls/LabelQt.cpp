/*
 * The QLabel under Label. It caps both size hints at its screen's size and holds the link parts
 * (before, link text, after, URL and colours) that Label::impl stores. SetTextColor rewrites the
 * link's colour, and event handles a mnemonic shortcut on a link by opening its URL or firing
 * OnLinkActivated. EscapedForMarkup prepares text for the single-quoted attributes this markup
 * uses.
 */
#include "LabelQt.h"

#include "AUILibUtils.h"
#include "EventGate.h"
#include "InputHold.h"
#include "LabelImpl.h"

#include <QColor>
#include <QDesktopServices>
#include <QEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <optional>

namespace AUILib {

QString EscapedForMarkup(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    // toHtmlEscaped leaves single quotes as they are, and the anchors here quote attributes with
    // them. For example, "it's" becomes "it&#39;s".
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return escaped;
}

LabelQt::LabelQt(Label *owner, QWidget *parent)
    : QLabel(parent)
    , m_owner(owner)
{
}

QSize LabelQt::sizeHint() const
{
    // A label whose content is larger than its screen asks for no more than the screen.
    return QLabel::sizeHint().boundedTo(AUILibUtils::ScreenSizeOf(this));
}

QSize LabelQt::minimumSizeHint() const
{
    return QLabel::minimumSizeHint().boundedTo(AUILibUtils::ScreenSizeOf(this));
}

void LabelQt::SetTextColor(RGBColor color, bool)
{
    Label *owner = m_owner.get();
    const std::shared_ptr<BaseImpl> base = owner ? owner->GetBaseImpl() : nullptr;
    // The cast relies on the owner's impl being a Label::impl; with no owner, the text is rebuilt
    // from the stored parts.
    const auto *impl = static_cast<const Label::impl *>(base.get());

    QString shown;
    // When truncating, the colour comes from linkColor, not from the argument. Every "color: X"
    // matching the first styled anchor's colour is replaced; without a styled anchor, every "<a"
    // gets a style added.
    if (impl && impl->IsTruncating()) {
        // The cut text is rewritten in place: its anchors are what is left of the link.
        const QString name = QColor(linkColor).name();
        shown = text();
        static const QRegularExpression styled(QStringLiteral("<a\\s+style='color:\\s*([^']*)'\\s+href="));
        const QRegularExpressionMatch match = styled.match(shown);
        if (match.hasMatch())
            shown.replace(QStringLiteral("color: ") + match.captured(1), QStringLiteral("color: ") + name);
        else
            shown.replace(QStringLiteral("<a"), QStringLiteral("<a style='color:") + name + QStringLiteral("' "));
    } else {
        // Rebuilt whole from the stored parts; the URL and link text are escaped for the
        // single-quoted attributes.
        shown = beforeLink + QStringLiteral("<a href='") + EscapedForMarkup(linkUrl) +
                QStringLiteral("' style='color:") + QColor(color).name() + QStringLiteral("'>") +
                EscapedForMarkup(linkText) + QStringLiteral("</a>") + afterLink;
        if (textFormat() == Qt::RichText)
            shown.replace(QRegularExpression(QStringLiteral("[\\r\\n]")), QStringLiteral("<br>"));
    }
    setText(shown);
}

bool LabelQt::event(QEvent *event)
{
    // A shortcut acts only on a label that has link text; otherwise it goes to QLabel as usual.
    if (event->type() == QEvent::Shortcut && !linkText.isEmpty()) {
        if (openExternalLinks()) {
            QDesktopServices::openUrl(QUrl(linkUrl, QUrl::TolerantMode));
        } else if (const std::shared_ptr<BaseImplQt> impl = BaseImplQt::Of(m_owner.get())) {
            // Its handler may have deleted the label with its window.
            const QPointer<LabelQt> self(this);
            impl->Fire(&Label::OnLinkActivated);
            // The event is reported as handled without touching this object or QLabel.
            if (!self)
                return true;
        }
    }
    // Qt drags selected text from inside a move, in a loop of its own.
    std::optional<EventGate::Hold> drag;
    // A hold taken here lasts until QLabel::event has returned.
    if (InputHold::MayStartADrag(event))
        drag.emplace();
    return QLabel::event(event);
}

} // namespace AUILib
