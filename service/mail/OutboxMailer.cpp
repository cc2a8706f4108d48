/*
 * Delivers a mail by writing its text to a new file in a folder created on demand; the envelope's
 * sender and recipients are not written, and a failure is reported as one that may pass.
 */
#include "OutboxMailer.h"

#include "Clock.h"
#include "accounts/Secrets.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

namespace quillora::service {

OutboxMailer::OutboxMailer(QString directory, const Clock& clock)
    : m_directory(std::move(directory))
    , m_clock(clock)
{
}

Delivery OutboxMailer::deliver(const OutgoingMail& mail)
{
    const qint64 now = m_clock.now();
    if (!QDir().mkpath(m_directory))
        return Delivery::retry(QStringLiteral("cannot create the outbox folder"));
    QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString name = QStringLiteral("%1-%2.eml")
                             .arg(QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString(u"yyyyMMdd'T'HHmmsszzz'Z'"),
                                 Secrets::randomHex(8));
    QSaveFile file(QDir(m_directory).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return Delivery::retry(QStringLiteral("cannot write into the outbox: %1").arg(file.errorString()));
    // Set before the content is written, so that the text is not on disk with wider rights first.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // After a short write commit() is not called, and the temporary file is discarded.
    if (file.write(mail.data) != mail.data.size() || !file.commit())
        return Delivery::retry(QStringLiteral("cannot write into the outbox: %1").arg(file.errorString()));
    return Delivery::ok();
}

} // namespace quillora::service
