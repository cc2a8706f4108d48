/*
 * Holds a document's lines as a flat list model and runs the round trip of editing one. Opening or
 * adding a line records the selected index and then pushes the detail view; gestioneRitorno reads
 * that index to choose between replacing a row and appending one, then sets it back to -1. An
 * accepted return and a confirmed removal emit righeModificate, while loading or clearing the
 * table does not.
 */
#include "RigheDocumentoModel.h"

#include "ContestoApp.h"
#include "Elemento.h"
#include "Home.h"
#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "Navigatore.h"

RigheDocumentoModel::RigheDocumentoModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int RigheDocumentoModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_righe.size());
}

QVariant RigheDocumentoModel::data(const QModelIndex& index, int role) const
{
    // Roles other than RecordRole, the display role included, get an invalid value.
    if (!index.isValid() || index.row() >= m_righe.size() || role != RecordRole)
        return {};
    return m_righe.at(index.row()).toVariantMap();
}

QHash<int, QByteArray> RigheDocumentoModel::roleNames() const
{
    return { { RecordRole, "record" } };
}

QObject* RigheDocumentoModel::app() const
{
    return m_app;
}

void RigheDocumentoModel::setApp(QObject* app)
{
    if (m_app == app)
        return;
    m_app = app;
    // An object of another type leaves this null, and then push and chiediRimozione do nothing.
    m_contesto = qobject_cast<ContestoApp*>(app);
    emit appChanged();
}

void RigheDocumentoModel::carica(const QList<Elemento>& items)
{
    QList<RigaDocumento> righe;
    righe.reserve(items.size());
    for (const Elemento& item : items)
        righe.append(RigaDocumento::daElemento(item));
    setRighe(righe);
}

void RigheDocumentoModel::setRighe(const QList<RigaDocumento>& righe)
{
    const qsizetype prima = m_righe.size();
    beginResetModel();
    m_righe = righe;
    endResetModel();
    // An empty list still counts as a table, unlike the state eliminaTabella leaves behind.
    setHaTabella(true);
    if (prima != m_righe.size())
        emit countChanged();
}

void RigheDocumentoModel::eliminaTabella()
{
    const bool cerano = !m_righe.isEmpty();
    beginResetModel();
    m_righe.clear();
    endResetModel();
    setHaTabella(false);
    setIndiceSelezionato(-1);
    if (cerano)
        emit countChanged();
}

void RigheDocumentoModel::azzeraId()
{
    for (RigaDocumento& r : m_righe)
        r.id = RigaDocumento::NUOVA;
    // With no rows the last index would be -1, which is no valid range to announce.
    if (!m_righe.isEmpty())
        emit dataChanged(index(0), index(int(m_righe.size()) - 1), { RecordRole });
}

QString RigheDocumentoModel::item(FormatoRighe::Ordine ordine) const
{
    return FormatoRighe::item(m_righe, ordine);
}

QVariantMap RigheDocumentoModel::get(int riga) const
{
    return riga >= 0 && riga < m_righe.size() ? m_righe.at(riga).toVariantMap() : QVariantMap();
}

void RigheDocumentoModel::apriRiga(int riga)
{
    if (riga < 0 || riga >= m_righe.size())
        return;
    setIndiceSelezionato(riga);
    push(m_righe.at(riga).toVariantMap());
}

void RigheDocumentoModel::aggiungiRiga()
{
    setIndiceSelezionato(-1);
    push({});
}

bool RigheDocumentoModel::gestioneRitorno(const QVariant& ritorno)
{
    const QVariantMap oggetto = ritorno.toMap();
    // An object of another kind is turned down before anything changes.
    if (oggetto.value(QStringLiteral("tipologiaDati")).toString() != RigaDocumento::TIPOLOGIA)
        return false;
    const RigaDocumento riga = RigaDocumento::daRitorno(oggetto);
    const int indice = m_indiceSelezionato;
    setHaTabella(true);
    // An index of -1, or one past the end because the table has shrunk meanwhile, leads to an
    // append.
    if (indice >= 0 && indice < m_righe.size()) {
        m_righe[indice] = riga;
        emit dataChanged(this->index(indice), this->index(indice), { RecordRole });
    } else {
        const int in = int(m_righe.size());
        beginInsertRows({}, in, in);
        m_righe.append(riga);
        endInsertRows();
        emit countChanged();
    }
    setIndiceSelezionato(-1);
    emit righeModificate();
    return true;
}

void RigheDocumentoModel::chiediRimozione(int riga)
{
    if (!m_app || !m_contesto || riga < 0 || riga >= m_righe.size())
        return;
    MessageBox* box = MessageBox::show(m_contesto->messageBoxes(), MessageBox::MB_YESNO, QStringLiteral("Attenzione"),
        QStringLiteral("Confermi la cancellazione?"));
    // The answer arrives through a signal, so the row is captured by number and rimuovi checks its
    // range again. Having this as context drops the connection if the model is destroyed first.
    connect(box, &MessageBox::messageBoxEvent, this, [this, riga](const MessageBoxEvent& e) {
        if (e.type() != MessageBoxEvent::MESSAGEBOX_YES)
            return;
        // Removal shifts the later rows up by one, so a remembered index could point at another
        // line.
        setIndiceSelezionato(-1);
        if (rimuovi(riga))
            emit righeModificate();
    });
}

// Announces the new count but not righeModificate, which is left to the caller.
bool RigheDocumentoModel::rimuovi(int riga)
{
    if (riga < 0 || riga >= m_righe.size())
        return false;
    // The first and last row are both inclusive, and the call must come before the list changes so
    // that views can follow the removal.
    beginRemoveRows({}, riga, riga);
    m_righe.removeAt(riga);
    endRemoveRows();
    emit countChanged();
    return true;
}

void RigheDocumentoModel::setHaTabella(bool haTabella)
{
    if (m_haTabella == haTabella)
        return;
    m_haTabella = haTabella;
    emit haTabellaChanged();
}

void RigheDocumentoModel::setIndiceSelezionato(int riga)
{
    if (m_indiceSelezionato == riga)
        return;
    m_indiceSelezionato = riga;
    emit indiceSelezionatoChanged();
}

void RigheDocumentoModel::push(const QVariantMap& dati)
{
    if (m_app && m_contesto)
        m_contesto->navigatore()->push(VISTA_DETTAGLIO, dati);
}
