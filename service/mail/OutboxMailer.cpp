/*
 * Turns one mail message into one file in a local folder instead of sending it. The message is
 * composed before the folder is touched, so a bad recipient leaves no trace on disk. A message
 * that cannot be composed or stored gives an error text and false; true means the finished file
 * stands under its final name.
 */
#include "OutboxMailer.h"

#include "Clock.h"
#include "MimeMessage.h"
#include "accounts/Secrets.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

namespace quillora::service {

OutboxMailer::OutboxMailer(QString directory, MailAddress::Mailbox from, const Clock& clock)
    : m_directory(std::move(directory))
    , m_from(std::move(from))
    , m_clock(clock)
{
}

bool OutboxMailer::deliver(const MailMessage& message, QString* error)
{
    const qint64 now = m_clock.now();
    const auto data = MimeMessage::compose(message, m_from, now);
    if (!data) {
        *error = QStringLiteral("the recipient is no valid address");
        return false;
    }
    if (!QDir().mkpath(m_directory)) {
        *error = QStringLiteral("cannot create the outbox folder");
        return false;
    }
    QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The time has a fixed width, so names sort by time: now = 0 gives 19700101T000000000Z before
    // the random part.
    const QString name = QStringLiteral("%1-%2.eml")
                             .arg(QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString(u"yyyyMMdd'T'HHmmsszzz'Z'"),
                                 Secrets::randomHex(8));
    QSaveFile file(QDir(m_directory).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write into the outbox: %1").arg(file.errorString());
        return false;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Without commit() the destructor drops the temporary file, so a failed write leaves nothing
    // under the final name.
    if (file.write(*data) != data->size() || !file.commit()) {
        *error = QStringLiteral("cannot write into the outbox: %1").arg(file.errorString());
        return false;
    }
    return true;
}

} // namespace quillora::service
