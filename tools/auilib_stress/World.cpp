/*
 * Keeps one stress sequence's registry of windows and controls. Entries are only ever appended, so
 * an id is its vector index, while liveness is read from weak holds and QPointers. Windows come
 * from code, the form dialog, the download dialog or QUiLoader, and every adopted control is
 * subscribed to its events. The release functions drop the world's holds or ask Qt to close or
 * delete; teardown, run once from the destructor, drops every hold from the newest back and
 * flushes deferred deletes. The most recently made world is current, and its serial lets slots
 * tell worlds apart.
 */
#include "World.h"

#include "AgnosticUIException.h"
#include "BaseGUIObject.h"
#include "Button.h"
#include "ButtonBox.h"
#include "CAuiDownloadInstallDlg.h"
#include "ControlCatalogue.h"
#include "Dialog.h"
#include "FactoryLoader.h"
#include "StressFiles.h"
#include "StressOptions.h"
#include "StressDialog.h"
#include "StressRandom.h"
#include "Subscriptions.h"
#include "Trace.h"
#include "VirtTreeItem.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QThread>

using namespace AUILib;

namespace {

// Set by each constructor and cleared only when the current world itself is destroyed.
World *g_current = nullptr;
// Serials start at 1 and grow with each world, so an old slot's serial never matches a newer
// world.
unsigned g_serials = 0;

} // namespace

World::World(long long sequence, StressFiles &files, const StressOptions &options)
    : m_sequence(sequence)
    , m_files(files)
    , m_options(options)
    , m_serial(++g_serials)
{
    g_current = this;
}

World::~World()
{
    // teardown returns at once if it already ran.
    teardown();
    if (g_current == this)
        g_current = nullptr;
}

World *World::current()
{
    return g_current;
}

bool World::skips(const std::string &name) const
{
    return m_options.skipped(name);
}

int World::addWindow(const std::string &kind, Origin origin, QWidget *widget)
{
    Window window;
    // The id is the window's index, so the fourth window made by addHost is named Host#3.
    window.id = static_cast<int>(m_windows.size());
    window.name = kind + "#" + std::to_string(window.id);
    window.origin = origin;
    window.widget = widget;
    m_windows.push_back(std::move(window));
    Trace::instance().line("new window " + m_windows.back().name);
    return m_windows.back().id;
}

int World::addHost(StressRandom &random)
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("host"));
    host->resize(static_cast<int>(random.between(300, 900)), static_cast<int>(random.between(200, 700)));
    host->show();
    return addWindow("Host", Origin::Code, host);
}

// life always holds the control weakly; owned keeps it alive only when `own` is true. The returned
// reference points into m_controls, and a later push_back can invalidate it.
World::Control &World::adopt(const std::shared_ptr<BaseGUIObject> &control, Origin origin, int window, bool own)
{
    Control entry;
    entry.id = static_cast<int>(m_controls.size());
    entry.kind = control->GetControlKind();
    entry.name = std::string(ControlCatalogue::nameOf(entry.kind)) + "#" + std::to_string(entry.id);
    entry.origin = origin;
    entry.window = window;
    entry.control = control.get();
    entry.life = control;
    if (own)
        entry.owned = control;
    entry.widget = control->GetPlatformHandle();
    m_controls.push_back(std::move(entry));
    Control &added = m_controls.back();
    Subscriptions::subscribe(*this, added);
    return added;
}

// Kinds skipped under either their name or their factory name are left out; -1 when none remain.
int World::addCodeControl(int window, StressRandom &random)
{
    std::vector<const ControlCatalogue::Kind *> kinds;
    for (const ControlCatalogue::Kind &kind : ControlCatalogue::kinds())
        if (!skips(kind.name) && !skips(kind.factoryName))
            kinds.push_back(&kind);
    if (kinds.empty())
        return -1;
    return addCodeControlOfKind(kinds[static_cast<std::size_t>(random.below(static_cast<int>(kinds.size())))]->factoryName,
                                window, random);
}

int World::addCodeControlOfKind(const char *factoryName, int window, StressRandom &random)
{
    // The last catalogue entry with that factory name wins; -1 when none matches or make gives
    // nothing.
    const ControlCatalogue::Kind *kind = nullptr;
    for (const ControlCatalogue::Kind &entry : ControlCatalogue::kinds())
        if (std::string(entry.factoryName) == factoryName)
            kind = &entry;
    if (!kind)
        return -1;
    std::shared_ptr<BaseGUIObject> control = ControlCatalogue::make(*kind, random);
    if (!control)
        return -1;
    QWidget *parent = nullptr;
    // In 8% of cases, or with no valid window, the control gets no parent and is recorded in no
    // window.
    if (window >= 0 && static_cast<std::size_t>(window) < m_windows.size() && !random.percent(8))
        parent = m_windows[static_cast<std::size_t>(window)].widget;
    // Adopted and subscribed before Create, MoveWindow and Show, so its handlers already hear what
    // those raise.
    Control &entry = adopt(control, Origin::Code, parent ? window : -1, true);
    Trace::instance().line("new " + entry.name + " (" + kind->factoryName + ") in code, in " +
                           (parent ? m_windows[static_cast<std::size_t>(window)].name : std::string("no window")));
    control->Create(parent);
    control->MoveWindow(static_cast<int>(random.between(0, 500)), static_cast<int>(random.between(0, 400)),
                        static_cast<int>(random.between(40, 300)), static_cast<int>(random.between(20, 200)), false);
    control->Show(true, false);
    return entry.id;
}

void World::adoptElements(int window)
{
    Window &entry = m_windows[static_cast<std::size_t>(window)];
    // Only dialog windows whose widget lives.
    if (!entry.widget || !entry.dialog)
        return;
    const QList<QWidget *> widgets = entry.widget->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->objectName().isEmpty())
            continue;
        std::shared_ptr<BaseGUIObject> element = entry.dialog->GetElementByName(widget->objectName().toStdWString());
        // Elements already live in the world, or of skipped kinds, are passed over, so calling
        // this again adopts only new ones; adopted elements are held weakly.
        if (!element || find(element.get()) || skips(ControlCatalogue::nameOf(element->GetControlKind())))
            continue;
        Control &added = adopt(element, entry.origin, window, false);
        Trace::instance().line("form element " + added.name + " \"" + widget->objectName().toStdString() + "\" of " +
                               entry.name);
        // A button box's Ok, Cancel and Help buttons are adopted too, when it has them and they
        // are not yet known.
        if (element->GetControlKind() == ControlKindButtonBox) {
            auto *box = static_cast<ButtonBox *>(element.get());
            for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Help})
                if (std::shared_ptr<Button> button = box->GetButton(which))
                    if (!find(button.get()))
                        adopt(button, entry.origin, window, false);
        }
    }
}

int World::addFormDialog()
{
    std::shared_ptr<Dialog> dialog;
    try {
        // A failed construction gives -1 and a trace line, and no window is added.
        dialog = std::make_shared<StressDialog>(m_files.everyKindFormPath(), m_serial);
    } catch (const AgnosticUIException &error) {
        Trace::instance().line(std::string("the form dialog could not be made: ") + error.what());
        return -1;
    }
    const int index = addWindow("FormDialog", Origin::Form, dialog->GetWndPtr());
    Window &window = m_windows[static_cast<std::size_t>(index)];
    window.dialog = dialog;
    adopt(dialog, Origin::Form, index, false);
    // The form dialog's elements are adopted before it is shown; the download dialog's are adopted
    // after DoModeless has run InitializeControls.
    adoptElements(index);
    dialog->DoModeless(false);
    return index;
}

int World::addDownloadDialog()
{
    std::shared_ptr<Dialog> dialog;
    try {
        dialog = std::make_shared<CAuiDownloadInstallDlg>(m_files.downloadFormPath(), nullptr);
    } catch (const AgnosticUIException &error) {
        Trace::instance().line(std::string("the download dialog could not be made: ") + error.what());
        return -1;
    }
    const int index = addWindow("DownloadDialog", Origin::Download, dialog->GetWndPtr());
    Window &window = m_windows[static_cast<std::size_t>(index)];
    window.dialog = dialog;
    adopt(dialog, Origin::Download, index, false);
    dialog->DoModeless(false); // runs InitializeControls
    adoptElements(index);
    return index;
}

int World::addLoaderWindow()
{
    auto loader = std::make_unique<FactoryLoader>();
    // The form bytes are read from memory; nothing is added when QUiLoader builds no root.
    QByteArray form = m_files.everyKindForm();
    QBuffer buffer(&form);
    buffer.open(QIODevice::ReadOnly);
    QWidget *root = loader->load(&buffer);
    if (!root) {
        Trace::instance().line("QUiLoader built nothing: " + loader->errorString().toStdString());
        return -1;
    }
    const int index = addWindow("LoaderWindow", Origin::Loader, root);
    for (const auto &element : loader->controls) {
        if (skips(ControlCatalogue::nameOf(element.second->GetControlKind())))
            continue;
        Control &added = adopt(element.second, Origin::Loader, index, false);
        Trace::instance().line("loaded element " + added.name + " \"" + element.first.toStdString() + "\"");
    }
    // The loader moves into the window last; for loaded controls, releaseControl erases from its
    // controls map.
    m_windows[static_cast<std::size_t>(index)].loader = std::move(loader);
    root->show();
    return index;
}

void World::refreshWindows()
{
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        Window &window = m_windows[i];
        if (!window.dialog)
            continue;
        QWidget *now = window.dialog->GetWndPtr();
        if (now && now != window.widget) {
            // The dialog made its window again (Create): the first one stays Qt's
            // until the teardown, the new one gets its elements adopted.
            if (window.widget)
                m_formerWindows.push_back(window.widget);
            window.widget = now;
            Trace::instance().line(window.name + " has a new window");
        }
        // Runs for every dialog window each time, so new named children of an unchanged window are
        // adopted too.
        adoptElements(static_cast<int>(i));
    }
}

BaseGUIObject *World::live(const Control &control) const
{
    // The raw pointer is answered only while something still holds the control.
    return control.life.expired() ? nullptr : control.control;
}

int World::liveControlCount() const
{
    int count = 0;
    for (const Control &control : m_controls)
        if (live(control))
            ++count;
    return count;
}

int World::liveWindowCount() const
{
    int count = 0;
    // A window counts while Qt's widget lives, whether or not a dialog or loader is still held.
    for (const Window &window : m_windows)
        if (window.widget)
            ++count;
    return count;
}

int World::windowOf(const Control &control) const
{
    QWidget *widget = control.widget;
    if (!widget)
        return -1;
    // The first window in id order that is the widget or contains it.
    for (const Window &window : m_windows)
        if (window.widget && (window.widget == widget || window.widget->isAncestorOf(widget)))
            return window.id;
    return -1;
}

World::Control *World::find(const BaseGUIObject *control)
{
    for (Control &entry : m_controls)
        if (entry.control == control && live(entry))
            return &entry;
    return nullptr;
}

// A control the world owns drops that hold, and a loaded control drops the loader's entry.
// Anything else belongs to its dialog and is left alone. The answer is true only when a hold was
// dropped; the control is destroyed only if that hold was its last.
bool World::releaseControl(Control &control)
{
    if (!live(control))
        return false;
    if (control.owned) {
        Trace::instance().line("release " + control.name);
        // Moved to a local first, so the entry's field is already empty while the control's
        // destructor, and whatever it raises, runs.
        std::shared_ptr<BaseGUIObject> dropped = std::move(control.owned);
        control.owned.reset();
        dropped.reset();
        return true;
    }
    if (control.origin == Origin::Loader && control.window >= 0) {
        Window &window = m_windows[static_cast<std::size_t>(control.window)];
        if (!window.loader)
            return false;
        for (auto it = window.loader->controls.begin(); it != window.loader->controls.end(); ++it) {
            if (it->second.get() == control.control) {
                Trace::instance().line("release " + control.name + " (the loader's hold)");
                std::shared_ptr<BaseGUIObject> dropped = std::move(it->second);
                window.loader->controls.erase(it);
                dropped.reset();
                return true;
            }
        }
    }
    Trace::instance().line("(" + control.name + " belongs to its dialog)");
    return false;
}

bool World::releaseWindow(Window &window, Release how)
{
    // Object drops the dialog hold, else the loader's, and falls through to deleteLater when the
    // window has neither. Delete deletes at once except inside a menu, a modal run or a nested
    // loop, where it uses deleteLater.
    switch (how) {
    case Release::Object:
        if (window.dialog) {
            Trace::instance().line("release the dialog of " + window.name);
            // Emptied before the reset, for the same reason as in releaseControl.
            std::shared_ptr<Dialog> dropped = std::move(window.dialog);
            window.dialog.reset();
            dropped.reset();
            return true;
        }
        if (window.loader) {
            Trace::instance().line("release the loader of " + window.name);
            std::unique_ptr<FactoryLoader> dropped = std::move(window.loader);
            dropped.reset();
            return true;
        }
        [[fallthrough]];
    case Release::DeleteLater:
        if (!window.widget)
            return false;
        Trace::instance().line("deleteLater " + window.name);
        window.widget->deleteLater();
        return true;
    case Release::Close:
        if (!window.widget)
            return false;
        Trace::instance().line("close " + window.name);
        window.widget->close();
        return true;
    case Release::Delete:
        if (!window.widget)
            return false;
        if (insideModalRun()) {
            Trace::instance().line("deleteLater " + window.name + " (inside a modal run)");
            window.widget->deleteLater();
            return true;
        }
        Trace::instance().line("delete " + window.name);
        delete window.widget.data();
        return true;
    }
    return false;
}

bool World::insideModalRun()
{
    // Steps run from the sequence's own loop, the thread's first.
    return QApplication::activePopupWidget() || QApplication::activeModalWidget() ||
           QThread::currentThread()->loopLevel() > 1;
}

void World::rememberItem(QStandardItem *item)
{
    if (!item)
        return;
    for (QStandardItem *seen : m_itemsSeen)
        if (seen == item)
            return;
    // At most 64 distinct items are remembered; later ones are ignored.
    if (m_itemsSeen.size() < 64)
        m_itemsSeen.push_back(item);
}

void World::rememberVirtualItem(VirtTreeItem *item)
{
    if (!item)
        return;
    for (VirtTreeItem *seen : m_virtualSeen)
        if (seen == item)
            return;
    if (m_virtualSeen.size() < 64)
        m_virtualSeen.push_back(item);
}

VirtTreeItem *World::strayVirtualItem()
{
    // A single stray item, made without a parent on first use and reused until teardown.
    if (m_strays.empty()) {
        m_strays.push_back(std::make_unique<VirtTreeItem>(nullptr));
        m_strays.back()->SetText(L"stray");
    }
    return m_strays.back().get();
}

void World::teardown()
{
    if (m_tearingDown)
        return;
    m_tearingDown = true;
    // Popups are closed one by one until none is active.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // Holds are dropped from the newest back: dialogs and loaders first, then owned controls, and
    // only then are the remaining widgets deleted; a QPointer that Qt already nulled makes its
    // delete do nothing.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        it->dialog.reset();
        it->loader.reset();
    }
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        it->owned.reset();
    for (Window &window : m_windows)
        delete window.widget.data();
    for (QPointer<QWidget> &former : m_formerWindows)
        delete former.data();
    // Widgets of released controls made without a parent, or moved out of every window.
    for (Control &control : m_controls)
        if (control.widget && !control.widget->parentWidget())
            delete control.widget.data();
    // Three rounds of deferred deletes and event processing, so deletes posted while one round
    // runs are also carried out.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The stray items are freed last, after every widget and hold above is gone.
    m_strays.clear();
}
