/*
 * Implements the Qt side of a push button: it wraps a given QPushButton or makes one, keeps the
 * style sheet it last applied, and edits that sheet one property at a time for colours, radii and
 * the focus border. SetStyle picks one of the sheets ButtonSheets::Make builds from the control's
 * colours, and each colour setter first calls ensureDefaultSheet so that there is a sheet to edit.
 * The text-and-icon styles move the widget's text and icon into a vertical layout of two labels,
 * and from then on SetText, GetText and LoadPicture work on those labels. A click fires OnClicked
 * at once or, with a menu attached, shows the menu first and fires afterwards.
 */
#include "ButtonImpl.h"

#include "AUILibUtils.h"
#include "ButtonBoxQt.h"
#include "ButtonQt.h"
#include "ContextMenu.h"
#include "ControlMenus.h"
#include "StyleSheetEditor.h"
#include "WideText.h"
#include "WidgetColors.h"
#include "WidgetFonts.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace AUILib {

namespace {

const QString kButton = QStringLiteral("QPushButton");
const QString kHover = QStringLiteral("QPushButton:hover");
const QString kFocus = QStringLiteral("QPushButton:focus");
const QString kPressed = QStringLiteral("QPushButton:pressed");
const QString kDisabled = QStringLiteral("QPushButton:disabled");
// Put before the text in the add style; GetText and moveTextIntoLayout strip exactly this many
// characters when m_addPrefixShown is set.
const QString kAddPrefix = QStringLiteral("+ ");
// Given by apply only to a widget whose minimum height is still 0, so an explicit minimum is kept.
constexpr int kMinimumHeight = 18;
constexpr int kTallButton = 31;        // from this height on, the gradient default sheet
constexpr int kButtonBoxRadius = 9;    // a rounded button inside a button box
constexpr int kPictureInset = 13;      // a picture is scaled to the button less this, each way

QString pixels(int value)
{
    return QString::number(value) + QStringLiteral("px");
}

// The two styles that show text and picture in the label layout rather than on the widget itself.
bool isTextAndIcon(Button::ButtonStyle style)
{
    return style == Button::StyleTextAndIcon || style == Button::StyleRoundedTextAndIcon;
}

} // namespace

// A picture that fits the button keeps its own size; a larger one is divided by the screen scale
// factor and rounded. For example, a 60x40 picture on a 50x30 button at scale 2 gives 30x20, which
// is not checked against the button again.
QSize FittedIconSize(const QSize &picture, const QSize &button)
{
    if (picture.width() <= button.width() && picture.height() <= button.height())
        return picture;
    const double scale = AUILibUtils::GetScaleFactor();
    return QSize(static_cast<int>(std::lround(picture.width() / scale)),
                 static_cast<int>(std::lround(picture.height() / scale)));
}

Button::impl::impl(Button *owner, QPushButton *existing)
    : BaseImplQt(owner)
{
    // An existing widget is wrapped, so a button built elsewhere gets the same behaviour as one
    // made here.
    QPushButton *widget = existing ? WrapWidget(existing) : MakeWidget<ButtonQt>(owner);
    m_sheets = ButtonSheets::Make(m_colors);
    Connect(widget, &QPushButton::clicked, [this] { onClicked(); });
    // The menu triangle follows the widget's palette; the stored sheets keep
    // their own colours.
    m_textColor = widget->palette().color(QPalette::WindowText);
    m_disabledTextColor = widget->palette().color(QPalette::Disabled, QPalette::WindowText);
}

Button::impl::~impl() = default;

bool Button::impl::TakesMouseEventsWhenDisabled() const
{
    return false;
}

void Button::impl::onClicked()
{
    // Without a menu the click is told at once.
    if (!m_menu) {
        Fire(&Button::OnClicked);
        return;
    }
    // The menu's loop starts once Qt is done with the click, as every
    // control's menu does: inside it every control's events go out, and a
    // handler that released the window would leave Qt going on with the
    // release in a freed button. The click is told once the menu closed.
    ControlMenus::ShowOnceQtIsDone(button(), [weak = weak_from_this()] {
        // The queued call holds only a weak pointer: if the impl is gone by the time Qt is done,
        // the call does nothing.
        const auto self = std::static_pointer_cast<Button::impl>(weak.lock());
        if (self)
            self->showMenuThenTellTheClick();
    });
}

void Button::impl::showMenuThenTellTheClick()
{
    // The menu's own loop may run anything, a handler that drops the control
    // or the menu included.
    const std::shared_ptr<BaseImplQt> keepAlive = shared_from_this();
    if (const std::shared_ptr<ContextMenu> menu = m_menu) {
        // If the widget has gone meanwhile, neither the menu nor the click is told.
        if (!GetWidget())
            return;
        // The menu opens at the bottom-left corner of the button's window rectangle.
        const Rect area = GetWindowRect();
        menu->Show(area.left, area.bottom);
    }
    // Fired after Show returns, and also when the menu was removed before this call ran.
    Fire(&Button::OnClicked);
}

bool Button::impl::insideButtonBox() const
{
    QPushButton *widget = button();
    // True for any QDialogButtonBox as the direct parent, not only the toolkit's own box.
    return widget && qobject_cast<QDialogButtonBox *>(widget->parentWidget());
}

int Button::impl::halfHeight() const
{
    QPushButton *widget = button();
    // Used as the default corner radius: a 30px tall button gets 15px, a missing widget 0.
    return widget ? widget->height() / 2 : 0;
}

void Button::impl::repaint()
{
    if (QPushButton *widget = button())
        widget->repaint();
}

void Button::impl::apply(const QString &sheet)
{
    QPushButton *widget = button();
    if (!widget)
        return;
    // Inside a box the sheet is not set on the widget; the toolkit's box takes it keyed by the
    // button's text.
    if (auto *box = qobject_cast<QDialogButtonBox *>(widget->parentWidget())) {
        // The toolkit's box styles its buttons itself; a foreign box is left as it is.
        if (auto *ours = qobject_cast<ButtonBoxQt *>(box)) {
            ours->SetButtonStyleSheet(widget->text(), sheet);
            m_currentSheet = sheet;
        }
        return;
    }
    // The button is drawn flat unless the 3D flag is set.
    widget->setFlat(!m_flat3D);
    // The recorded sheet stays escaped; only the widget gets the unescaped form, which is why edit
    // prefers the record over the widget's sheet.
    widget->setStyleSheet(UnescapeStyleSheet(sheet));
    m_currentSheet = sheet;
    if (widget->minimumHeight() == 0)
        widget->setMinimumHeight(kMinimumHeight);
}

void Button::impl::edit(const QString &name, const Edits &edits)
{
    QPushButton *widget = button();
    if (!widget)
        return;
    // Falls back to the widget's sheet when nothing has been recorded, such as for a button styled
    // elsewhere.
    const QString base = m_currentSheet.isEmpty() ? widget->styleSheet() : m_currentSheet;
    const QJsonArray rules = StyleSheetToJson(base);
    QJsonArray edited = rules;
    for (const auto &selectorValue : edits)
        edited = SetStyleSheetProperty(selectorValue.first, name, selectorValue.second, edited);
    // An edit that changes nothing leaves the widget, the box's sheet and the record as they are.
    if (edited == rules)
        return;
    apply(StyleSheetFromJson(edited));
}

void Button::impl::edit(const QString &selector, const QString &name, const QString &value)
{
    edit(name, {{selector, value}});
}

void Button::impl::ensureDefaultSheet()
{
    QPushButton *widget = button();
    // Only a button with no sheet anywhere gets a default; a sheet the application set is never
    // replaced here.
    if (!widget || !widget->styleSheet().isEmpty() || !m_currentSheet.isEmpty())
        return;
    // A button 31px or taller outside a box gets the tall default; a 30px button, or any button in
    // a box, gets the short one.
    const bool tall = widget->geometry().height() >= kTallButton && !insideButtonBox();
    apply(tall ? m_sheets.tallDefault : m_sheets.shortDefault);
}

// Records whatever sheet the widget carries, so later edits start from it and not from an older
// record.
void Button::impl::TakeSheetFromWidget()
{
    if (QPushButton *widget = button())
        m_currentSheet = widget->styleSheet();
}

void Button::impl::makeTextAndIconLayout()
{
    QPushButton *widget = button();
    // Built once: the m_layout check makes later calls do nothing.
    if (!widget || m_layout)
        return;
    m_layout = new QVBoxLayout(widget);
    m_iconLabel = new QLabel(widget);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_iconLabel);
    m_textLabel = new QLabel(widget);
    // Unescaped, so that the label's disabled gradient takes effect.
    m_textLabel->setStyleSheet(UnescapeStyleSheet(m_sheets.textLabel));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_textLabel);
    // The label's mnemonic moves focus to the button.
    m_textLabel->setBuddy(widget);
    // The button's size is fixed to the layout's size hint, so it follows the two labels.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Button::impl::showPictureInLayout(const QPixmap &picture)
{
    if (m_iconLabel)
        m_iconLabel->setPixmap(picture);
}

// The widget's text, without the add style's prefix, goes into the text label.
void Button::impl::moveTextIntoLayout()
{
    QPushButton *widget = button();
    if (!widget || widget->text().isEmpty() || !m_textLabel)
        return;
    // With the prefix shown, "+ Save" becomes "Save" in the label.
    m_textLabel->setText(m_addPrefixShown ? widget->text().mid(kAddPrefix.size()) : widget->text());
    // The widget's own text is cleared so that it is not drawn as well as the label; the prefix
    // goes with it, hence the flag reset.
    widget->setText(QString());
    m_addPrefixShown = false;
}

void Button::impl::SetText(const std::wstring &text)
{
    QPushButton *widget = button();
    if (!widget)
        return;
    const QString value = WideText::toQString(text);
    // A text-and-icon style with neither an icon nor a layout yet falls through and sets the text
    // on the widget without a prefix.
    if (isTextAndIcon(m_style) && (!widget->icon().isNull() || m_layout)) {
        // An icon still on the widget is moved into the layout first, so that picture and text
        // show together.
        if (!widget->icon().isNull()) {
            makeTextAndIconLayout();
            showPictureInLayout(m_picture);
            widget->setIcon(QIcon());
        }
        if (m_textLabel)
            m_textLabel->setText(value);
        return;
    }
    // The icon style shows no text: the text is dropped and the borderless sheet applied again.
    if (m_style == StyleIcon) {
        apply(m_sheets.borderless);
        return;
    }
    const bool add = m_style == StyleAdd;
    // In the add style "Save" is stored as "+ Save".
    widget->setText(add ? kAddPrefix + value : value);
    m_addPrefixShown = add;
}

std::wstring Button::impl::GetText() const
{
    if (m_layout && m_textLabel)
        return m_textLabel->text().toStdWString();
    QPushButton *widget = button();
    if (!widget)
        return std::wstring();
    const QString text = widget->text();
    // The prefix is stripped only while the add style is active and the prefix is actually on the
    // text.
    return (m_style == StyleAdd && m_addPrefixShown ? text.mid(kAddPrefix.size()) : text).toStdWString();
}

void Button::impl::SetChecked(bool checked)
{
    QPushButton *widget = button();
    if (!widget)
        return;
    // A button becomes checkable on its first SetChecked, since setChecked has no effect on a
    // button that is not checkable.
    if (!widget->isCheckable())
        widget->setCheckable(true);
    widget->setChecked(checked);
}

bool Button::impl::GetCheck() const
{
    QPushButton *widget = button();
    return widget && widget->isChecked();
}

void Button::impl::SetStyle(ButtonStyle style)
{
    // The style is stored even without a widget, so later SetText and LoadPicture calls follow it.
    m_style = style;
    QPushButton *widget = button();
    if (!widget)
        return;
    if (isTextAndIcon(style)) {
        makeTextAndIconLayout();
        showPictureInLayout(m_picture);
        // A second call finds the text in the label already and keeps it there.
        moveTextIntoLayout();
        widget->setIcon(QIcon());
    }
    if (style == StyleIcon) {
        widget->setText(QString());
        m_addPrefixShown = false;
    }
    switch (style) {
    case StyleText:
    case StyleTextAndIcon:
    case StyleIcon:
        apply(m_sheets.borderless);
        break;
    case StyleRounded:
    case StyleRoundedFixed:
    case StyleRoundedTextAndIcon: {
        // An explicit radius of 1 or more comes first, then 9 inside a box, then half the height:
        // a 24px button outside a box gets 12px.
        const int radius = m_cornerRadius >= 1 ? m_cornerRadius : insideButtonBox() ? kButtonBoxRadius : halfHeight();
        // Starts from the grey-framed sheet, not from the current one, so earlier colour edits are
        // not carried over.
        apply(EditStyleSheet(m_sheets.greyFramed, kButton, QStringLiteral("border-radius"), pixels(radius)));
        break;
    }
    case StyleAdd:
        // Once on the text, however often the style is set.
        if (!m_addPrefixShown) {
            widget->setText(kAddPrefix + widget->text());
            m_addPrefixShown = true;
        }
        apply(m_sheets.add);
        break;
    case StyleHoverBorder:
        apply(m_sheets.hoverBorder);
        break;
    case StyleLink:
        apply(m_sheets.link);
        break;
    // Any other style leaves the sheet as it is.
    default:
        break;
    }
}

void Button::impl::SetTextColor(int color)
{
    ensureDefaultSheet();
    const QString name = ColorName(static_cast<RGBColor>(color));
    // With the label layout the colour goes into the text label's own QLabel rule, because the
    // button's rule does not reach it.
    if (m_layout) {
        if (m_textLabel)
            m_textLabel->setStyleSheet(
                EditStyleSheet(m_textLabel->styleSheet(), QStringLiteral("QLabel"), QStringLiteral("color"), name));
    } else {
        edit(kButton, QStringLiteral("color"), name);
    }
    // Only the low 24 bits are kept as the remembered text colour; the alpha byte is dropped.
    m_textColor = QColor(QRgb(static_cast<RGBColor>(color) & 0xFFFFFFu));
    repaint();
}

void Button::impl::SetTextColor(RGBColor normal, RGBColor disabled)
{
    ensureDefaultSheet();
    if (m_layout) {
        if (m_textLabel) {
            QString sheet = EditStyleSheet(m_textLabel->styleSheet(), QStringLiteral("QLabel"),
                                           QStringLiteral("color"), ColorNameWithAlpha(normal));
            sheet = EditStyleSheet(sheet, QStringLiteral("QLabel:disabled"), QStringLiteral("color"),
                                   ColorNameWithAlpha(disabled));
            m_textLabel->setStyleSheet(sheet);
        }
    } else {
        // One edit sets both the normal and the disabled rule, so the sheet is applied only once.
        edit(QStringLiteral("color"), {{kButton, ColorNameWithAlpha(normal)}, {kDisabled, ColorNameWithAlpha(disabled)}});
    }
    m_textColor = QColor(QRgb(normal & 0xFFFFFFu));
    m_disabledTextColor = QColor(QRgb(disabled & 0xFFFFFFu));
    repaint();
}

void Button::impl::SetBackgroundColor(RGBColor normal, RGBColor hover, RGBColor disabled, RGBColor focus,
                                      RGBColor pressed)
{
    // This value stands for "as another state": focus takes the hover colour and pressed takes the
    // normal one.
    constexpr RGBColor kSameAsOther = 0xFFFFFFFF;
    ensureDefaultSheet();
    if (focus == kSameAsOther)
        focus = hover;
    if (pressed == kSameAsOther)
        pressed = normal;
    edit(QStringLiteral("background-color"), {{kButton, ColorNameWithAlpha(normal)},
                                              {kHover, ColorNameWithAlpha(hover)},
                                              {kFocus, ColorNameWithAlpha(focus)},
                                              {kPressed, ColorNameWithAlpha(pressed)},
                                              {kDisabled, ColorNameWithAlpha(disabled)}});
    repaint();
}

void Button::impl::SetBorderColor(RGBColor normal, RGBColor hover, RGBColor disabled)
{
    ensureDefaultSheet();
    // The focus border takes the hover colour; no border colour is set for pressed.
    edit(QStringLiteral("border-color"), {{kButton, ColorNameWithAlpha(normal)},
                                          {kHover, ColorNameWithAlpha(hover)},
                                          {kFocus, ColorNameWithAlpha(hover)},
                                          {kDisabled, ColorNameWithAlpha(disabled)}});
    repaint();
}

void Button::impl::SetBackgroundColor(unsigned int color, bool allStates)
{
    ensureDefaultSheet();
    if (allStates) {
        // Every state is made fully opaque, so that 0x00336699 becomes 0xFF336699; both
        // backgrounds and borders get it.
        const RGBColor opaque = color | 0xFF000000u;
        SetBackgroundColor(opaque, opaque, opaque, opaque, opaque);
        SetBorderColor(opaque, opaque, opaque);
        edit(kPressed, QStringLiteral("background-color"), ColorNameWithAlpha(opaque));
    } else {
        // Only the normal and hover backgrounds change, written without alpha.
        edit(QStringLiteral("background-color"), {{kButton, ColorName(color)}, {kHover, ColorName(color)}});
    }
    repaint();
}

void Button::impl::SetRoundedButtonCornerRadius(int radius)
{
    // Stored so that a later rounded SetStyle uses it; a radius below 1 means half the current
    // height here.
    m_cornerRadius = radius;
    edit(kButton, QStringLiteral("border-radius"), pixels(radius >= 1 ? radius : halfHeight()));
}

void Button::impl::DisableFocusRect(bool disable)
{
    m_focusRectDisabled = disable;
    // A 0px focus border hides the focus rectangle, and 1px brings it back.
    edit(kFocus, QStringLiteral("border-width"), disable ? QStringLiteral("0px") : QStringLiteral("1px"));
    repaint();
}

void Button::impl::SetFont(const FontData &font)
{
    SetWidgetFontData(button(), font);
    repaint();
}

FontData Button::impl::GetFont() const
{
    QPushButton *widget = button();
    return widget ? FontDataFromFont(widget->font(), 51) : FontData();
}

void Button::impl::LoadPicture(const QPixmap &loaded, ScalePicture scale, bool disabled)
{
    QPushButton *widget = button();
    if (!widget)
        return;
    // Loading a picture sets the flat state again, as apply does.
    widget->setFlat(!m_flat3D);
    const QSize target = AUILibUtils::ScreenBoundScaleTarget(
        loaded.size(), scale, widget->size() - QSize(kPictureInset, kPictureInset), widget);
    const QPixmap picture = AUILibUtils::ScaleBitmap(loaded, scale, target);
    (disabled ? m_disabledPicture : m_picture) = picture;

    // A text-and-icon style with text or a layout shows the picture in the icon label instead of
    // as the widget's icon.
    if (isTextAndIcon(m_style) && (!widget->text().isEmpty() || m_layout)) {
        // The text goes into the layout's label at once, so that it shows and
        // reads back from one place.
        makeTextAndIconLayout();
        moveTextIntoLayout();
        showPictureInLayout(picture);
        repaint();
        return;
    }

    const QSize iconSize = FittedIconSize(picture.size(), widget->size());
    // The icon is the latest normal and disabled pictures (a picture loaded
    // again replaces the earlier one); a null normal picture leaves it empty.
    m_icon = QIcon();
    if (disabled || !picture.isNull()) {
        if (!m_picture.isNull())
            m_icon.addPixmap(m_picture, QIcon::Normal, QIcon::Off);
        if (!m_disabledPicture.isNull())
            m_icon.addPixmap(m_disabledPicture, QIcon::Disabled, QIcon::Off);
    }
    widget->setIcon(m_icon);
    // The icon size comes from FittedIconSize, so a picture larger than the button is shrunk by
    // the scale factor.
    widget->setIconSize(iconSize);
    repaint();
}

void Button::impl::InsertMenuBar(std::shared_ptr<ContextMenu> menu, bool showArrow)
{
    m_menu = std::move(menu);
    m_showMenuArrow = showArrow;
}

void Button::impl::RemoveMenuBar()
{
    m_menu.reset();
    // With the menu removed, the next click goes straight to OnClicked.
    m_showMenuArrow = false;
}

} // namespace AUILib
