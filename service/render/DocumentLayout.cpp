#include "DocumentLayout.h"

#include "MoneyText.h"
#include "PageGeometry.h"
#include "PrintText.h"

#include <algorithm>

namespace quillora::service {

namespace {

using G = PageGeometry;

constexpr qreal riepilogoTitolo = 28;
constexpr qreal riepilogoIntestazione = 26;
constexpr qreal riepilogoRiga = 26;
constexpr qreal testiDistanza = 24;
constexpr qreal sezioneDistanza = 12;
constexpr qreal totaleStacco = 10;
constexpr int etichettaMaxLinee = 3;

const QString ellissi = QStringLiteral("…");

QString etichettaVoce(const VoceStampa& voce, const QString& predefinita)
{
    const QString descrizione = PrintText::oneLine(voce.descrizione);
    const QString base = descrizione.isEmpty() ? predefinita : descrizione;
    return voce.percentuale > 0 ? base + u' ' + MoneyText::percent(voce.percentuale) : base;
}

} // namespace

qreal DocumentLayout::Pezzo::altezza() const
{
    return (a - da) * G::rigaLinea + 2 * G::rigaMargine;
}

qreal DocumentLayout::Totale::altezza() const
{
    return etichetta.size() * lineaDi(peso) + (peso == Peso::Normale ? 0 : totaleStacco);
}

DocumentLayout::DocumentLayout(const DocumentoStampa& documento)
{
    misuraRighe(documento);
    misuraTotali(documento);
    misuraTesti(documento);
    impagina();
}

qreal DocumentLayout::riepilogoAltezza(int aliquote)
{
    return riepilogoTitolo + riepilogoIntestazione + aliquote * riepilogoRiga;
}

QFont DocumentLayout::fontDi(Stile stile)
{
    switch (stile) {
    case Stile::Titoletto:
        return PrintText::font(16, true);
    case Stile::Piccolo:
        return PrintText::font(G::piccoloPx);
    case Stile::Testo:
    case Stile::Spazio:
        break;
    }
    return PrintText::font(17);
}

qreal DocumentLayout::altezzaDi(Stile stile)
{
    switch (stile) {
    case Stile::Titoletto:
        return 26;
    case Stile::Piccolo:
        return 20;
    case Stile::Testo:
        return 23;
    case Stile::Spazio:
        break;
    }
    return sezioneDistanza;
}

QFont DocumentLayout::fontDi(Peso peso)
{
    switch (peso) {
    case Peso::Totale:
        return PrintText::font(19, true);
    case Peso::Netto:
        return PrintText::font(G::nettoPx, true);
    case Peso::Normale:
        break;
    }
    return PrintText::font(G::corpoPx);
}

qreal DocumentLayout::lineaDi(Peso peso)
{
    switch (peso) {
    case Peso::Totale:
        return 30;
    case Peso::Netto:
        return 38;
    case Peso::Normale:
        break;
    }
    return 26;
}

qreal DocumentLayout::descrizioneLarghezza()
{
    return G::colQuantita - G::sinistra - 2 * G::cellaMargine;
}

qreal DocumentLayout::etichettaLarghezza()
{
    return G::destra - G::totaliX - G::importoLarghezza - 2 * G::cellaMargine;
}

qreal DocumentLayout::testoLarghezza()
{
    return G::destra - G::sinistra;
}

void DocumentLayout::misuraRighe(const DocumentoStampa& documento)
{
    const QFont font = PrintText::font(G::corpoPx);
    m_righe.reserve(documento.righe.size());
    for (const RigaStampa& r : documento.righe) {
        Riga riga;
        riga.descrizione = PrintText::wrapped(PrintText::lines(r.descrizione), font, descrizioneLarghezza());
        riga.nonImponibile = r.nonImponibile;
        m_righe.push_back(std::move(riga));
    }
}

void DocumentLayout::misuraTotali(const DocumentoStampa& documento)
{
    const auto aggiungi = [this](const QString& etichetta, qint64 importo, Peso peso = Peso::Normale) {
        const QFont font = fontDi(peso);
        QStringList linee = PrintText::wrapped(etichetta, font, etichettaLarghezza());
        if (linee.size() > etichettaMaxLinee) {
            linee = linee.mid(0, etichettaMaxLinee);
            linee.back() = PrintText::elided(linee.back() + ellissi, font, etichettaLarghezza());
        }
        m_totali.push_back({ linee, MoneyText::euro(importo), peso });
    };
    aggiungi(QStringLiteral("Totale competenze"), documento.competenze);
    for (const VoceStampa& c : documento.contributi)
        aggiungi(etichettaVoce(c, QStringLiteral("Contributo")), c.importo);
    aggiungi(QStringLiteral("Imponibile"), documento.imponibile);
    aggiungi(QStringLiteral("IVA"), documento.iva);
    if (documento.nonImponibile != 0)
        aggiungi(QStringLiteral("Importi non imponibili"), documento.nonImponibile);
    if (documento.bollo > 0)
        aggiungi(QStringLiteral("Imposta di bollo"), documento.bollo);
    aggiungi(QStringLiteral("Totale documento"), documento.totale, Peso::Totale);
    // Withholdings are kept back by the client: printed as what comes off the total.
    for (const VoceStampa& r : documento.ritenute)
        aggiungi(etichettaVoce(r, QStringLiteral("Ritenuta")), -r.importo);
    aggiungi(QStringLiteral("Netto a pagare"), documento.nettoAPagare, Peso::Netto);

    qreal totaliAltezza = 0;
    for (const Totale& t : m_totali)
        totaliAltezza += t.altezza();
    m_colonneAltezza = std::max(riepilogoAltezza(int(documento.riepilogoIva.size())), totaliAltezza);
}

void DocumentLayout::misuraTesti(const DocumentoStampa& documento)
{
    const auto testo = [this](const QString& text, Stile stile) {
        const QStringList linee = PrintText::wrapped(text, fontDi(stile), testoLarghezza());
        for (const QString& l : linee)
            m_testi.push_back({ l, stile, altezzaDi(stile) });
    };
    const auto sezione = [this](const QString& titolo) {
        if (!m_testi.empty())
            m_testi.push_back({ QString(), Stile::Spazio, altezzaDi(Stile::Spazio) });
        m_testi.push_back({ titolo, Stile::Titoletto, altezzaDi(Stile::Titoletto) });
    };

    for (const RiepilogoIvaStampa& a : documento.riepilogoIva) {
        const QString dicitura = PrintText::oneLine(a.dicitura);
        if (dicitura.isEmpty())
            continue;
        const QString natura = PrintText::oneLine(a.natura);
        testo(natura.isEmpty() ? dicitura : natura + QStringLiteral(" – ") + dicitura, Stile::Piccolo);
    }
    if (documento.bollo > 0)
        testo(PrintText::oneLine(documento.bolloDicituraStampata()), Stile::Piccolo);

    const QString pagamento = PrintText::oneLine(documento.pagamento);
    const QString pagamentoTesto = PrintText::lines(documento.pagamentoTesto);
    const QString iban = PrintText::oneLine(documento.emittente.iban);
    if (!pagamento.isEmpty() || !pagamentoTesto.isEmpty() || !iban.isEmpty()) {
        sezione(QStringLiteral("Pagamento"));
        if (!pagamento.isEmpty())
            testo(pagamento, Stile::Testo);
        if (!pagamentoTesto.isEmpty())
            testo(pagamentoTesto, Stile::Testo);
        if (!iban.isEmpty())
            testo(QStringLiteral("IBAN ") + iban, Stile::Testo);
    }
    const QString nota = PrintText::lines(documento.nota);
    if (!nota.isEmpty()) {
        sezione(QStringLiteral("Note"));
        testo(nota, Stile::Testo);
    }

    // The closing block must fit one page on its own: what does not fit is cut from the end (the
    // note comes last), and the last line kept says so.
    const qreal massimo = G::corpoFine - G::tabellaY - m_colonneAltezza - testiDistanza;
    qreal altezza = 0;
    for (const Linea& l : m_testi)
        altezza += l.altezza;
    if (altezza > massimo) {
        const auto vuota = [](const Linea& l) { return l.stile == Stile::Titoletto || l.stile == Stile::Spazio; };
        while (!m_testi.empty() && (altezza > massimo || vuota(m_testi.back()))) {
            altezza -= m_testi.back().altezza;
            m_testi.pop_back();
        }
        if (!m_testi.empty()) {
            Linea& ultima = m_testi.back();
            ultima.testo = PrintText::elided(ultima.testo + ellissi, fontDi(ultima.stile), testoLarghezza());
        }
    }
    m_testiAltezza = altezza;
}

void DocumentLayout::impagina()
{
    const qreal inizio = G::tabellaY + G::intestazioneAltezza;
    m_pagine.push_back({});
    qreal y = inizio;
    const auto nuovaPagina = [&](bool tabella) {
        m_pagine.push_back({});
        m_pagine.back().tabella = tabella;
        y = tabella ? inizio : G::tabellaY;
    };

    for (int i = 0; i < int(m_righe.size()); ++i) {
        const int linee = std::max(1, m_righe[size_t(i)].linee());
        const Pezzo intera { i, 0, linee };
        // A line goes whole onto the next page when it fits there; only a line taller than a
        // page is cut, filling each page it crosses.
        if (y + intera.altezza() > G::corpoFine && intera.altezza() <= G::corpoFine - inizio)
            nuovaPagina(true);
        int da = 0;
        while (da < linee) {
            const int entrano = int((G::corpoFine - y - 2 * G::rigaMargine) / G::rigaLinea);
            if (entrano <= 0) {
                nuovaPagina(true);
                continue;
            }
            const Pezzo pezzo { i, da, std::min(linee, da + entrano) };
            m_pagine.back().pezzi.push_back(pezzo);
            y += pezzo.altezza();
            da = pezzo.a;
            if (da < linee)
                nuovaPagina(true);
        }
    }

    const qreal chiusura = m_colonneAltezza + (m_testi.empty() ? 0 : testiDistanza + m_testiAltezza);
    if (y + G::chiusuraDistanza + chiusura > G::corpoFine)
        nuovaPagina(false);
    else
        y += G::chiusuraDistanza;
    m_pagine.back().chiusura = true;
    m_pagine.back().chiusuraY = y;
}

} // namespace quillora::service
