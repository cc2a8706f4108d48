#include "OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace quillora::service {

bool OwnerOnly::folder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool OwnerOnly::databaseFiles(const QString& path)
{
    // Created here with its mode, never readable by others for a moment in between; O_EXCL
    // leaves a file that another process made meanwhile as it is (its mode is set below).
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    bool ok = true;
    for (const QString& file : { path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm") }) {
        if (QFileInfo::exists(file))
            ok = QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner) && ok;
    }
    return ok;
}

} // namespace quillora::service
