/*
 * Wraps a Qt radio button so that user clicks reach RadioButton's OnClicked and OnCheck handlers.
 * The toggled and clicked signals share the m_turnedOn flag. Changes made through SetCheck,
 * SetText and the picture loaders run inside a ProgrammaticUpdateScope, so the toggles they cause
 * are not taken for a user's turn-on. A loaded picture replaces the button's text, scaled to the
 * button.
 */
#include "RadioButtonImpl.h"

#include "AUILibUtils.h"
#include "Pictures.h"
#include "WideText.h"

#include <QIcon>
#include <QString>

namespace AUILib {

RadioButton::impl::impl(RadioButton *owner)
    : BaseImplQt(owner)
{
    auto *button = MakeWidget<RadioButtonQt>();
    // Qt emits toggled before clicked.
    Connect(button, &QAbstractButton::toggled, [this](bool on) {
        // Only a toggle to on that did not come from inside a ProgrammaticUpdateScope is recorded,
        // for the clicked handler that follows.
        if (on && !IsProgrammaticUpdate())
            m_turnedOn = true;
    });
    Connect(button, &QAbstractButton::clicked, [this] {
        // The flag is read and cleared before anything fires, so a click that did not turn the
        // button on never inherits an earlier toggle.
        const bool turnedOn = m_turnedOn;
        m_turnedOn = false;
        // OnCheck follows only if Fire returns true and this click turned the button on; clicking
        // a button that is already checked fires OnClicked alone.
        if (Fire(&RadioButton::OnClicked) && turnedOn)
            FireState(&RadioButton::OnCheck);
    });
}

RadioButton::impl::~impl() = default;

void RadioButton::impl::OnFormLoaded(const FormElement &)
{
    // Clearing the flag here keeps a toggle from loading the form from being reported with the
    // next click.
    m_turnedOn = false;
}

void RadioButton::impl::SetCheck(bool check)
{
    auto *button = WidgetAs<RadioButtonQt>();
    if (!button)
        return;
    const ProgrammaticUpdateScope programmatic(*this);
    // Turning off a button that is already off does nothing.
    if (check) {
        button->setChecked(true);
    } else if (button->isChecked()) {
        // The only way an exclusive button goes off without another going on.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

bool RadioButton::impl::Checked() const
{
    auto *button = WidgetAs<RadioButtonQt>();
    return button && button->isChecked();
}

void RadioButton::impl::SetText(const std::wstring &text)
{
    auto *button = WidgetAs<RadioButtonQt>();
    if (!button)
        return;
    const ProgrammaticUpdateScope programmatic(*this);
    button->setText(WideText::toQString(text));
}

std::wstring RadioButton::impl::GetText() const
{
    auto *button = WidgetAs<RadioButtonQt>();
    return button ? button->text().toStdWString() : std::wstring();
}

void RadioButton::impl::LoadPicture(const std::wstring &path, ScalePicture scale, int iconSize)
{
    if (!WidgetAs<RadioButtonQt>())
        return;
    applyPicture(PictureFromFile(path, iconSize), scale);
}

void RadioButton::impl::LoadPicture(const unsigned char *data, int length, ImageTypes type, ScalePicture scale,
                                    int iconSize)
{
    if (!WidgetAs<RadioButtonQt>())
        return;
    applyPicture(PictureFromBytes(data, length, type, iconSize), scale);
}

void RadioButton::impl::applyPicture(const QPixmap &picture, ScalePicture scale)
{
    auto *button = WidgetAs<RadioButtonQt>();
    if (!button)
        return;
    const ProgrammaticUpdateScope programmatic(*this);
    // The picture takes the text's place.
    button->setText(QString());
    // The target size is worked out from the picture's size, the scale mode and the button's
    // current geometry.
    const QPixmap scaled = AUILibUtils::ScaleBitmap(
        picture, scale, AUILibUtils::ScreenBoundScaleTarget(picture.size(), scale, button->geometry().size(), button));
    // A null result clears the icon, and the text was emptied above, so the button shows neither.
    if (scaled.isNull()) {
        button->setIcon(QIcon());
    } else {
        // The icon size matches the scaled pixmap, so Qt draws it at the size that was just
        // computed.
        button->setIconSize(scaled.size());
        QIcon icon;
        icon.addPixmap(scaled, QIcon::Normal, QIcon::Off);
        button->setIcon(icon);
    }
    button->repaint();
}

} // namespace AUILib
