#pragma once

#include "DocumentoStampa.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillora::service {

// A document measured and cut into pages: every text that wraps is broken into its lines once,
// here, and the painter draws those lines, so each page holds exactly what was measured for it.
class DocumentLayout {
public:
    // A line of the table as printed lines: its wrapped description, then the non-taxable mark.
    struct Riga {
        QStringList descrizione;
        bool nonImponibile = false;
        [[nodiscard]] int linee() const { return int(descrizione.size()) + (nonImponibile ? 1 : 0); }
    };
    // The printed lines [da, a) of a table line on one page; a line taller than a page goes on.
    struct Pezzo {
        int riga = 0;
        int da = 0;
        int a = 0;
        [[nodiscard]] qreal altezza() const;
    };
    struct Pagina {
        std::vector<Pezzo> pezzi;
        bool tabella = true; // false on a page that holds only the closing block
        bool chiusura = false;
        qreal chiusuraY = 0;
    };
    enum class Peso { Normale, Totale, Netto };
    // One row of the totals: its label (wrapped), its amount, and how it stands out.
    struct Totale {
        QStringList etichetta;
        QString importo;
        Peso peso = Peso::Normale;
        [[nodiscard]] qreal altezza() const;
    };
    enum class Stile { Titoletto, Testo, Piccolo, Spazio };
    // One printed line of the text below the totals: wordings, payment, note.
    struct Linea {
        QString testo;
        Stile stile = Stile::Testo;
        qreal altezza = 0;
    };

    explicit DocumentLayout(const DocumentoStampa& documento);

    [[nodiscard]] const std::vector<Riga>& righe() const { return m_righe; }
    [[nodiscard]] const std::vector<Pagina>& pagine() const { return m_pagine; }
    [[nodiscard]] const std::vector<Totale>& totali() const { return m_totali; }
    [[nodiscard]] const std::vector<Linea>& testi() const { return m_testi; }
    // The height of the VAT summary and totals side by side.
    [[nodiscard]] qreal colonneAltezza() const { return m_colonneAltezza; }

    [[nodiscard]] static qreal riepilogoAltezza(int aliquote);
    [[nodiscard]] static QFont fontDi(Stile stile);
    [[nodiscard]] static qreal altezzaDi(Stile stile);
    [[nodiscard]] static QFont fontDi(Peso peso);
    [[nodiscard]] static qreal lineaDi(Peso peso);
    // The widths the texts are wrapped to, for the painter to clip to the same boxes.
    [[nodiscard]] static qreal descrizioneLarghezza();
    [[nodiscard]] static qreal etichettaLarghezza();
    [[nodiscard]] static qreal testoLarghezza();

private:
    void misuraRighe(const DocumentoStampa& documento);
    void misuraTotali(const DocumentoStampa& documento);
    void misuraTesti(const DocumentoStampa& documento);
    void impagina();

    std::vector<Riga> m_righe;
    std::vector<Pagina> m_pagine;
    std::vector<Totale> m_totali;
    std::vector<Linea> m_testi;
    qreal m_colonneAltezza = 0;
    qreal m_testiAltezza = 0;
};

} // namespace quillora::service
