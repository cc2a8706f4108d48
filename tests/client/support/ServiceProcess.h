#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The real service, started as its own process on a free loopback port with a fresh data folder.
class ServiceProcess {
public:
    ServiceProcess();
    ~ServiceProcess();

    // The database option of every service process a test starts: the PostgreSQL database of the
    // run when QUILLORA_TEST_SERVICE_DATABASE names one (with-scratch-database.sh), else none
    // (SQLite in the data folder).
    [[nodiscard]] static QStringList databaseArguments();

    // Starts the service; false (and the reason in error()) when it did not report its address.
    bool start(const QStringList& extraArguments = {});
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] QString dataDir() const { return m_dir.path(); }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString output() const { return m_output; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_baseUrl;
    QString m_error;
    QString m_output;
};
