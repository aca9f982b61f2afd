/*
 * Pairs eight dialog-box standard buttons with wide English names, and builds each button's
 * translated caption from its row's name.
 */
#include "StandardButtons.h"

#include "TrString.h"
#include "WideText.h"

namespace AUILib {

const std::array<StandardButtonRow, 8> &StandardButtonTable()
{
    static const std::array<StandardButtonRow, 8> table = {{
        {QDialogButtonBox::Reset, L"Reset"},
        {QDialogButtonBox::Yes, L"Yes"},
        {QDialogButtonBox::Ok, L"OK"},
        {QDialogButtonBox::Retry, L"Retry"},
        {QDialogButtonBox::Ignore, L"Ignore"},
        {QDialogButtonBox::No, L"No"},
        {QDialogButtonBox::Abort, L"Abort"},
        {QDialogButtonBox::Cancel, L"Cancel"},
    }};
    return table;
}

QString StandardButtonCaption(const StandardButtonRow &row)
{
    const std::wstring name(row.name);
    // The key prefixes the name: the Ok row gives "AUILib::BBoxOK". The bare name goes in as the
    // third argument, after an empty first one.
    return WideText::toQString(TrString(std::wstring(), L"AUILib::BBox" + name, name));
}

} // namespace AUILib
