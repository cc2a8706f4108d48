#pragma once

#include <QString>
#include <QStringList>

// The endpoint paths of the protocol (docs/protocol.md, "Endpoints"), served at the server root:
// the client's endpoint constant is its base URL followed by one of these paths.
namespace quillora::service::endpoints {

inline const QString velmoraInfo = QStringLiteral("VelmoraInfo.do");
inline const QString allegati = QStringLiteral("GestioneAllegati.do");
inline const QString archiveImport = QStringLiteral("ArchiveImport.do");
inline const QString downloadFile = QStringLiteral("DownloadFile.do");
inline const QString archiveExport = QStringLiteral("ArchiveExport.do");
inline const QString utente = QStringLiteral("GestioneUtente.do");
inline const QString rubrica = QStringLiteral("GestioneRubrica.do");
inline const QString documenti = QStringLiteral("GestioneDocumenti.do");
inline const QString diagrammi = QStringLiteral("GestioneDiagrammi.do");
inline const QString iva = QStringLiteral("GestioneIVA.do");
inline const QString webTwain = QStringLiteral("webTwain.html");
inline const QString newsLetter = QStringLiteral("NewsLetter.do");
inline const QString comunicazioni = QStringLiteral("Comunicazioni.do");
inline const QString tag = QStringLiteral("Tag.do");
inline const QString tipologica = QStringLiteral("TipoLogica.do");
inline const QString email = QStringLiteral("Email.do");
inline const QString amministrazione = QStringLiteral("Amministrazione.do");
inline const QString crediti = QStringLiteral("Crediti.do");
inline const QString templates = QStringLiteral("Template.do");
inline const QString listino = QStringLiteral("Listino.do");
inline const QString vcard = QStringLiteral("VCard.do");
inline const QString rating = QStringLiteral("Rating.do");
inline const QString primaNota = QStringLiteral("PrimaNota.do");
inline const QString link = QStringLiteral("Link.do");

// Every path above; a request to one of them with an unknown action answers "-1", a request to
// any other path answers 404.
[[nodiscard]] const QStringList& all();

} // namespace quillora::service::endpoints
