#pragma once

#include <QApplication>
#include <QStringList>

#include <memory>

class QLocalServer;

// The application object; it keeps a single updater running: a later instance
// of the same user hands its last argument to the running one and ends.
class MyApplication : public QApplication
{
    Q_OBJECT
public:
    MyApplication(int &argc, char **argv);
    ~MyApplication() override;

    bool isRunning() const { return m_bRunning; }
    // What the look for a running instance found that the log should hold (a
    // socket of another user's, a folder that cannot be had); said before the
    // log exists, so the caller writes it there.
    const QStringList &notes() const { return m_notes; }

    // "Orbel PDF Reader Update", the name of the socket the running instance
    // listens on, in the folder instancePath names.
    static QString instanceName();
    // Where that socket lies: in the user's runtime folder ($XDG_RUNTIME_DIR)
    // when it is this user's and private, else in a private folder of the
    // updater's in the temporary folder, "Orbel PDF Reader Update-<uid>".
    // Empty, with why, when neither can be had.
    static QString instancePath(QString *why);

private slots:
    void newLocalConnection();

private:
    void note(const QString &text);

    std::unique_ptr<QLocalServer> m_pServer;
    bool m_bRunning = false;
    QStringList m_notes;
};
