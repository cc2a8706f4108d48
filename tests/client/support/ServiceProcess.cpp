/*
 * Runs the service executable as a child process and learns its address from what it prints:
 * start() asks for port 0 and polls the merged output until the listening line yields the base
 * URL, and the destructor ends the process. Use one object for one start, because the gathered
 * output is not cleared.
 */
#include "ServiceProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

ServiceProcess::ServiceProcess()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ServiceProcess::~ServiceProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Five seconds for an orderly exit, then a kill; the last wait lets the process end before
        // its data folder is removed.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QStringList ServiceProcess::databaseArguments()
{
    const QString database = qEnvironmentVariable("QUILLORA_TEST_SERVICE_DATABASE");
    if (database.isEmpty())
        return {};
    return { QStringLiteral("--database"), database };
}

bool ServiceProcess::start(const QStringList& extraArguments)
{
    m_process.start(QStringLiteral(QUILLORA_SERVICE_EXE),
        QStringList { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), m_dir.path() }
            + databaseArguments() + extraArguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return false;
    }
    static const QRegularExpression address(QStringLiteral("listening on (http://[^\\s]+/)"));
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        m_process.waitForReadyRead(100);
        // Output accumulates because the line may arrive split over reads; the pattern's closing
        // slash stops a half-read address from matching.
        m_output += QString::fromUtf8(m_process.readAll());
        const auto match = address.match(m_output);
        if (match.hasMatch()) {
            m_baseUrl = match.captured(1);
            return true;
        }
        if (m_process.state() == QProcess::NotRunning)
            break;
    }
    m_error = QStringLiteral("the service did not report its address: ") + m_output;
    return false;
}
