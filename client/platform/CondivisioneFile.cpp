/*
 * Checks the name, makes the folder, then writes, so a refused name leaves the disk untouched;
 * each failure returns its own message.
 */
#include "CondivisioneFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

CondivisioneFile::CondivisioneFile(QString cartella)
    : m_cartella(cartella.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) : cartella)
{
}

Condivisione::Esito CondivisioneFile::condividi(const QString& nomeFile, const QByteArray& contenuto, const QString&)
{
    // A name from outside never leads elsewhere: letters, digits, "_", "-" and one extension.
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z0-9_-]{1,100}\\.[A-Za-z0-9]{1,8}$"));
    // "fattura_12.xml" passes; "a/b.xml" and "x.tar.gz" do not.
    if (!semplice.match(nomeFile).hasMatch())
        return { false, {}, QStringLiteral("Il nome del file non è valido.") };
    // QDir would take an empty path as the current directory.
    if (m_cartella.isEmpty() || !QDir().mkpath(m_cartella))
        return { false, {}, QStringLiteral("Non è possibile creare la cartella dei download.") };
    const QString percorso = QDir(m_cartella).filePath(nomeFile);
    QSaveFile file(percorso);
    // Until commit() renames the temporary file over the target, an early return discards the new
    // bytes and keeps the old file.
    if (!file.open(QIODevice::WriteOnly) || file.write(contenuto) != contenuto.size() || !file.commit())
        return { false, {}, QStringLiteral("Non è stato possibile salvare il file in %1.").arg(m_cartella) };
    return { true, QDir::toNativeSeparators(percorso), {} };
}
