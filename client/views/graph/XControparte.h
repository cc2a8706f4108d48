#pragma once

#include "Statistica.h"

#include <QColor>

// The base of the two pies by counterparty (clients' revenue, suppliers' costs) of the selected
// year: one slice per item of the answer in its order (the service sends the largest first and
// gathers the smallest as "Altri"), each slice's colour from one palette, and the key list beside
// the pie: a row per slice (its colour, its name, its amount in money text) and nine blank rows
// after them. XCliente and XFornitore differ only in their action.
class XControparte : public Statistica {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("XCliente and XFornitore create their own logic")
    // The pie's items { data (a number), nome }, in the answer's order.
    Q_PROPERTY(QVariantList voci READ voci NOTIFY figureChanged)
    // The items' names, in the same order (the legend's).
    Q_PROPERTY(QStringList nomi READ nomi NOTIFY figureChanged)
    // One colour per item, in the same order.
    Q_PROPERTY(QVariantList colori READ colori NOTIFY figureChanged)
    // The key list: rows { color (a colour or nothing), label, data (text or nothing) }.
    Q_PROPERTY(QVariantList listaClienti READ listaClienti NOTIFY figureChanged)

public:
    static constexpr int righeVuote = 9;

    explicit XControparte(QObject* parent = nullptr);

    [[nodiscard]] QVariantList voci() const { return m_voci; }
    [[nodiscard]] QVariantList colori() const;
    [[nodiscard]] QStringList nomi() const;
    [[nodiscard]] QVariantList listaClienti() const { return m_listaClienti; }
    // The slices' colours, used in turn.
    [[nodiscard]] static const QList<QColor>& tavolozza();
    // Rebuilds the key list from the slices' colours, names and amounts; `colori` gives each
    // slice's fill, an invalid colour when its fill is no single colour.
    void occ(const QList<QColor>& colori);

protected:
    Lettura leggi(const Risposta& risposta) override;

private:
    QVariantList m_voci;
    QList<QColor> m_colori;
    QVariantList m_listaClienti;
};
