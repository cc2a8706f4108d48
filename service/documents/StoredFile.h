#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillora::service {

// One row of the `file` table: a document's PDF with its page picture, an attachment, or the
// profile's logo.
struct StoredFile {
    static constexpr int tipoPdf = 1;
    static constexpr int tipoAllegato = 2;
    static constexpr int tipoLogo = 3; // the billing profile's logo, of no document

    qint64 id = 0;
    std::optional<qint64> idDocumento;
    int tipo = tipoPdf;
    QString nome; // with its extension, as the attachment list shows it
    QString tipoContenuto; // the MIME type of `contenuto`
    QByteArray contenuto;
    QByteArray anteprima; // a PDF's page picture, JPEG; empty for an attachment
    qint64 dimensione = 0; // the size of `contenuto` in bytes, where a listing reads it without the bytes
    qint64 creatoIl = 0; // when it was stored, milliseconds since the epoch, where a listing reads it
};

} // namespace quillora::service
