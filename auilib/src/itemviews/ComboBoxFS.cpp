/*
 * Forwards the public folder combo box's calls to its implementation object, converting wide
 * strings to QString on the way in and handing results back unchanged.
 */
#include "ComboBoxFS.h"

#include "ComboBoxFSImpl.h"
#include "WideText.h"

namespace AUILib {

ComboBoxFS::ComboBoxFS()
    : m_impl(MakeImpl<impl>(this))
{
    SetControlKind(ControlKindComboBoxFS);
}

ComboBoxFS::~ComboBoxFS() = default;

// The parent is recorded before the implementation takes it, and the result is the
// implementation's.
bool ComboBoxFS::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->SetParent(parent);
}

std::shared_ptr<BaseImpl> ComboBoxFS::GetBaseImpl() const { return m_impl; }

void ComboBoxFS::InitComboBoxFS() { m_impl->InitComboBoxFS(); }

int ComboBoxFS::AddSearchFolderItem(const std::wstring &text, ItemType type, int number, const std::wstring &path,
                                    const std::wstring &second)
{
    return m_impl->AddSearchFolderItem(WideText::toQString(text), type, number, WideText::toQString(path),
                                       WideText::toQString(second));
}

// Appends at the end: with 3 rows the row goes in at index 3, and a count of -1 (no widget)
// returns -1 with nothing inserted.
int ComboBoxFS::AddSearchFolderItem(const std::wstring &text, FSData &data)
{
    const int count = m_impl->Count();
    return count < 0 ? -1 : m_impl->InsertSearchFolderItem(count, WideText::toQString(text), data);
}

int ComboBoxFS::InsertSearchFolderItem(int index, const std::wstring &text, FSData &data)
{
    // Returns -1 when there is no widget or the folder path does not exist; an index out of range
    // is clamped into the list.
    return m_impl->InsertSearchFolderItem(index, WideText::toQString(text), data);
}

bool ComboBoxFS::GetSearchFolderItem(FSData &out, int index) { return m_impl->GetSearchFolderItem(out, index); }
bool ComboBoxFS::GetCurSearchFolderItem(FSData &out) { return m_impl->GetCurSearchFolderItem(out); }
void ComboBoxFS::SetCurSel(int index) { m_impl->SetCurSel(index); }
int ComboBoxFS::Count() { return m_impl->Count(); }
void ComboBoxFS::AutoUpdateComboboxViewWidth() { m_impl->AutoUpdateComboboxViewWidth(); }
// Does nothing.
void ComboBoxFS::UpdateCustomColors() {}

} // namespace AUILib
