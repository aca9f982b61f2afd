#pragma once

#include <QHeaderView>

#include <map>

namespace AUILib {

// The list box's row header. It stays hidden, but its rows fit their
// contents, and Qt measures the header's text of every row as well as the
// cells'. A row number's section is as high as any other of as many digits,
// so each length is measured once: a first showing of 100,000 rows spent
// most of its time measuring their numbers.
class ListBoxRowHeader : public QHeaderView
{
public:
    explicit ListBoxRowHeader(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent *event) override;

private:
    // By the number of digits.
    mutable std::map<int, QSize> m_numberSizes;
};

} // namespace AUILib
