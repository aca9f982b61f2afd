/*
 * Drives a QLabel-based link widget whose rich-text markup is rebuilt from a stored text, URL and
 * three colours. The setters store state, mark the widget for a rebuild and repaint it. The
 * widget's event handler then calls BuildLink on paint, enter, leave and show. BuildLink writes
 * either a coloured anchor or a plain font tag. Activate opens the URL through QDesktopServices
 * when the label opens external links itself; otherwise it fires OnLinkActivated.
 */
#include "HyperLinkElementImpl.h"

#include "WideText.h"

#include <QColor>
#include <QDesktopServices>
#include <QUrl>

namespace AUILib {

namespace {

// Preferred in both directions, default control type.
constexpr SizePolicy kPreferred = (5u << 16) | (5u << 20) | (1u << 24);

// The link, visited and hover colours all start as this opaque colour.
const RGBColor kDefaultColor = QColor(33, 137, 247, 255).rgb();

// The text as the label shows it: no tag can be opened from it. An ampersand
// stays as written, since the mnemonic that activates the link lives there.
QString escapeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Only '<', '>' and '"' are replaced. For example, "a<b" becomes "a&lt;b" and "x\"y" becomes
    // "x&quot;y".
    for (const QChar c : text) {
        if (c == QLatin1Char('<'))
            escaped += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QStringLiteral("&gt;");
        else if (c == QLatin1Char('"'))
            escaped += QStringLiteral("&quot;");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

HyperLinkElementImpl::HyperLinkElementImpl(HyperLinkElement *owner)
    : BaseImplQt(owner)
    , m_linkColor(kDefaultColor)
    , m_visitedColor(kDefaultColor)
    , m_hoverColor(kDefaultColor)
{
    auto *link = MakeWidget<HyperLinkElementQt>(owner);
    SetSizePolicy(kPreferred);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                  Qt::LinksAccessibleByKeyboard);
    SetTrackMouseEvent();
    // A link Qt activates on the label reaches the owner as OnLinkActivated.
    Connect(link, &QLabel::linkActivated, [this] { Fire(&HyperLinkElement::OnLinkActivated); });
}

HyperLinkElementImpl::~HyperLinkElementImpl() = default;

HyperLinkElementQt *HyperLinkElementImpl::label()
{
    return WidgetAsOrThrow<HyperLinkElementQt>();
}

QString HyperLinkElementImpl::ColorName(RGBColor color)
{
    // Writes eight zero-padded hex digits, so the high byte of the value is included. For example,
    // 0x00123456 gives "#00123456".
    return QStringLiteral("#%1").arg(color, 8, 16, QLatin1Char('0'));
}

void HyperLinkElementImpl::SetText(const std::wstring &text)
{
    // Only the stored text changes here; the shown markup follows at the next BuildLink.
    m_text = text;
    // Its own buddy: a mnemonic in the text reaches it as a shortcut event.
    HyperLinkElementQt *link = label();
    link->setBuddy(link);
}

void HyperLinkElementImpl::rebuildAndRepaint()
{
    // The flag makes the widget's next paint event rebuild the markup, in the hover colour or the
    // resting one depending on where the mouse is.
    label()->SetRebuild(true);
    Repaint();
}

void HyperLinkElementImpl::SetbDefaultClickProcess(bool fireEvent)
{
    // With fireEvent set, Qt leaves the link unopened, and both activation and Activate fire
    // OnLinkActivated instead.
    label()->setOpenExternalLinks(!fireEvent);
    rebuildAndRepaint();
}

void HyperLinkElementImpl::SetColors(RGBColor link, RGBColor visited, RGBColor hover)
{
    m_linkColor = link;
    m_visitedColor = visited;
    m_hoverColor = hover;
    rebuildAndRepaint();
}

void HyperLinkElementImpl::SetVisited(bool visited)
{
    m_visited = visited;
    // Marking the link visited also drops the hover state, so the rebuild shows the resting
    // colour.
    m_hovered = false;
    rebuildAndRepaint();
}

void HyperLinkElementImpl::BuildLink(RGBColor color, bool underline)
{
    auto *link = WidgetAs<HyperLinkElementQt>();
    if (!link)
        return;
    // Text set directly on the widget, other than the last markup built here, is adopted as the
    // link text before the markup is rebuilt.
    if (m_text.empty() && !link->text().isEmpty() && link->text() != m_markup)
        SetText(link->text().toStdWString());
    // An empty URL still gives the anchor an href of a single space; any other URL is HTML-escaped
    // for the attribute.
    const QString href = m_url.empty() ? QStringLiteral(" ") : WideText::toQString(m_url).toHtmlEscaped();
    const QString text = escapeText(WideText::toQString(m_text));
    // Only the underlined form is an anchor; the other form is a font tag with nothing in it to
    // activate.
    if (underline) {
        m_markup = QStringLiteral("<a href=\"") + href + QStringLiteral("\" style=\"color: ") + ColorName(color) +
                   QStringLiteral(";\">") + text + QStringLiteral("</a>");
    } else {
        m_markup = QStringLiteral("<font color = \"") + ColorName(color) + QStringLiteral("\">") + text +
                   QStringLiteral("</font>");
    }
    link->setText(m_markup);
}

void HyperLinkElementImpl::Activate()
{
    auto *link = WidgetAs<HyperLinkElementQt>();
    // Without a widget, the activation is fired as an event.
    if (link && link->openExternalLinks())
        QDesktopServices::openUrl(QUrl(WideText::toQString(m_url), QUrl::TolerantMode));
    else
        Fire(&HyperLinkElement::OnLinkActivated);
}

} // namespace AUILib
