#pragma once

#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>

#include <functional>
#include <map>
#include <vector>

namespace AUILib {

// The list box's row header. It stays hidden, but its rows fit their
// contents, and Qt measures the header's text of every row as well as the
// cells'. A row number's section is as high as any other of as many digits,
// so each length is measured once: a first showing of 100,000 rows spent
// most of its time measuring their numbers.
class ListBoxRowHeader : public QHeaderView
{
public:
    // The header of `table`, whose rows' numbers it measures.
    explicit ListBoxRowHeader(QTableWidget *table);

    // What the rows' heights are measured from, as the table knows it (empty
    // when it cannot tell). Qt measures every row again at each layout of the
    // table, six times for a first showing of 100,000 rows, though nothing
    // changed; while the key and the header stay as they were at the last
    // measure, the rows keep its heights.
    using MeasureKey = std::vector<qint64>;
    void SetMeasureKey(std::function<MeasureKey()> key) { m_measureKey = std::move(key); }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent *event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent *event) override;

private:
    MeasureKey measureKey() const;
    int plainNumberDigits(int logicalIndex) const;
    int headerTextDigits(int logicalIndex) const;

    // By the number of digits.
    mutable std::map<int, QSize> m_numberSizes;
    QPointer<QTableWidget> m_table;
    std::function<MeasureKey()> m_measureKey;
    MeasureKey m_measuredKey;
    // Font and style changes of the header, whose texts are measured too.
    quint64 m_changes = 0;
};

} // namespace AUILib
