#pragma once

#include <QtGlobal>

namespace quillora::service {

// The page in its own units: A4 at 1190 x 1684, so one unit is half a point and a page picture at
// one pixel per unit is 1190 pixels wide. Layout and painting both read these figures.
class PageGeometry {
public:
    static constexpr int larghezza = 1190;
    static constexpr int altezza = 1684;
    static constexpr qreal sinistra = 70;
    static constexpr qreal destra = 1120;
    static constexpr qreal alto = 70;

    // Header, repeated on every page: the issuer on the left, the recipient's box on the right,
    // then the title band (kind, number, date) and one line for due date and subject.
    static constexpr qreal emittenteLarghezza = 540;
    static constexpr qreal destinatarioX = 660;
    static constexpr qreal destinatarioAltezza = 200;
    static constexpr qreal titoloY = 300;
    static constexpr qreal titoloAltezza = 46;
    static constexpr qreal infoY = 352;

    // The line table and the space below it that lines and the closing block may fill.
    static constexpr qreal tabellaY = 400;
    static constexpr qreal intestazioneAltezza = 36;
    static constexpr qreal corpoFine = 1560;
    static constexpr qreal piedeY = 1600;

    // Table columns, left to right: description, quantity, unit price, discount, VAT, total.
    static constexpr qreal colQuantita = 520;
    static constexpr qreal colPrezzo = 600;
    static constexpr qreal colSconto = 750;
    static constexpr qreal colIva = 830;
    static constexpr qreal colImporto = 940;
    static constexpr qreal cellaMargine = 8;
    static constexpr qreal rigaLinea = 24;
    static constexpr qreal rigaMargine = 8;

    // Closing block on the last page: the VAT summary on the left, the totals on the right, then
    // the wordings, payment and note across the page.
    static constexpr qreal chiusuraDistanza = 30;
    static constexpr qreal riepilogoFine = 560;
    static constexpr qreal totaliX = 600;
    static constexpr qreal importoLarghezza = 180;

    // Font sizes in units (pixels of the page picture).
    static constexpr int corpoPx = 18;
    static constexpr int piccoloPx = 15;
    static constexpr int nomePx = 22;
    static constexpr int titoloPx = 34;
    static constexpr int nettoPx = 22;
};

} // namespace quillora::service
