#pragma once

// The texts a window hands to Qt to lay out, read back from its widgets: what a
// user could be shown of a reply, whatever the dialog did with it on the way.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace widgettexts {

// A text of about `units` UTF-16 units for a reply's value: words, a letter
// outside ASCII and a character of two units, so that any cut may meet a pair.
inline QString huge(int units)
{
    const QString word = QStringLiteral("Zeile \u00FC \U0001F600 ");
    QString text;
    text.reserve(units + word.size());
    while (text.size() < units)
        text += word;
    return text;
}

// Every text of an item model's cells in the roles a view shows, at any depth.
inline QStringList modelTexts(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
{
    QStringList texts;
    if (!model)
        return texts;
    for (int r = 0; r < model->rowCount(parent); ++r) {
        for (int c = 0; c < model->columnCount(parent); ++c) {
            const QModelIndex index = model->index(r, c, parent);
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::StatusTipRole), int(Qt::WhatsThisRole),
                             int(Qt::AccessibleTextRole), int(Qt::AccessibleDescriptionRole)})
                texts << index.data(role).toString();
            if (model->hasChildren(index))
                texts << modelTexts(model, index);
        }
    }
    return texts;
}

// Every text of the window and of the widgets in it.
inline QStringList texts(const QWidget *window)
{
    QList<const QWidget *> widgets{window};
    for (const QWidget *child : window->findChildren<QWidget *>())
        widgets << child;
    QStringList found;
    for (const QWidget *w : qAsConst(widgets)) {
        found << w->windowTitle() << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        if (auto *label = qobject_cast<const QLabel *>(w))
            found << label->text();
        else if (auto *button = qobject_cast<const QAbstractButton *>(w))
            found << button->text();
        else if (auto *edit = qobject_cast<const QTextEdit *>(w))
            found << edit->toPlainText();
        else if (auto *line = qobject_cast<const QLineEdit *>(w))
            found << line->text();
        else if (auto *box = qobject_cast<const QMessageBox *>(w))
            found << box->text() << box->informativeText() << box->detailedText();
        if (auto *combo = qobject_cast<const QComboBox *>(w))
            found << modelTexts(combo->model());
        if (auto *view = qobject_cast<const QAbstractItemView *>(w))
            found << modelTexts(view->model());
    }
    return found;
}

// The length of the longest of them.
inline int longest(const QWidget *window)
{
    int most = 0;
    for (const QString &text : texts(window))
        most = std::max(most, int(text.size()));
    return most;
}

// All their characters.
inline int total(const QWidget *window)
{
    int sum = 0;
    for (const QString &text : texts(window))
        sum += text.size();
    return sum;
}

} // namespace widgettexts
