/*
 * Lets the user pick one photo or PDF in a file dialog and reports the outcome through signals:
 * the bytes with the bare file name, an error when the file cannot be opened, or a cancellation.
 * The call returns while the dialog is still open.
 */
#include "ArchivioFile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

ArchivioFile::ArchivioFile(QObject* parent)
    : SorgenteFoto(parent)
{
}

void ArchivioFile::avvia()
{
    auto* dialogo = new QFileDialog(nullptr, QStringLiteral("Scegli una foto o un PDF"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("Foto e PDF (*.jpg *.jpeg *.png *.heic *.heif *.pdf *.JPG *.JPEG *.PNG *.PDF)"));
    dialogo->setFileMode(QFileDialog::ExistingFile);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialogo, &QFileDialog::fileSelected, this, [this](const QString& percorso) {
        QFile file(percorso);
        if (!file.open(QIODevice::ReadOnly)) {
            emit errore();
            return;
        }
        // Reading stops one byte past the limit, so an oversized file stays distinguishable from
        // one of exactly MAX_BYTE without being loaded whole.
        emit consegnata(file.read(MAX_BYTE + 1), QFileInfo(percorso).fileName());
    });
    connect(dialogo, &QFileDialog::rejected, this, &ArchivioFile::annullata);
    dialogo->open();
}
