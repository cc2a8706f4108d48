#pragma once

// Shared by the tests that need a saved invoice and its printed text: a one-line invoice saved
// through "FA11.1" for a user of a HandlerFixture, and the text pdftotext reads from a PDF.

#include "HandlerFixture.h"
#include "actions/DocumentiSalvataggio.h"
#include "actions/Rubrica.h"

#include <QProcess>
#include <QTemporaryFile>

namespace quillora::service::test {

// A client of `user` in the address book; its id.
inline qint64 addClient(const HandlerFixture& fixture, qint64 user, const QString& ragSociale)
{
    const Answer a = fixture.call(&Rubrica::save, user, { { "tipoId", "1" }, { "ragSociale", ragSociale } });
    return single(a, "contatto", "id").toLongLong();
}

// Saves a sales invoice of one 22 % line of 1000.00 for `client`, paid by `idPagamento` (empty:
// none); the answer.
inline Answer saveInvoice(const HandlerFixture& fixture, qint64 user, qint64 client, const QString& idPagamento)
{
    const QString row = QStringLiteral(
        "<row><id>0</id><nota><![CDATA[Consulenza]]></nota><idIva>1</idIva><desIva><![CDATA[22%]]></desIva>"
        "<imponibile>0</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto>"
        "<quantita>1</quantita><sconto>0</sconto><importoUnitario>1000</importoUnitario><idListino>-1</idListino>"
        "<desListino><![CDATA[]]></desListino></row>");
    return fixture.call(&DocumentiSalvataggio::save, user,
        { { "tipodoc", "1" }, { "data", "15/03/2024" }, { "destinatarioIdRubrica", QString::number(client) },
            { "idPagamento", idPagamento }, { "item", row } });
}

// The id of the PDF a save answer names (fattura/pdf/id).
inline QString pdfIdOf(const Answer& saved)
{
    const auto found = saved.elements(QStringLiteral("fattura"));
    const Element* pdf = found.size() == 1 ? found.front()->child(QStringLiteral("pdf")) : nullptr;
    return pdf ? pdf->childText(QStringLiteral("id")) : QString();
}

// The PDF's text as a reader extracts it, the layout kept.
inline QString pdfText(const QByteArray& pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    file.flush();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file.fileName(), QStringLiteral("-") });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace quillora::service::test
