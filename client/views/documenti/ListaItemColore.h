#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The colour of a document row's settlement marker, as a 24-bit RGB integer: white while the row
// has no record, green when the document is settled, red otherwise. Sales-side rows (sales
// invoices, proforma, quotes) are settled by `mittenteLiquidato`, purchase invoices by
// `destinatarioLiquidato`; only the text "1" counts as settled.
class ListaItemColore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The colour of a row that has no data yet, and of a settled document.
    Q_PROPERTY(int BIANCO READ bianco CONSTANT)
    Q_PROPERTY(int VERDE READ verde CONSTANT)

public:
    static constexpr int BIANCO = 0xFFFFFF;
    static constexpr int VERDE = 0x51B14F;
    static constexpr int ROSSO = 0xCF555E;

    explicit ListaItemColore(QObject* parent = nullptr);

    // The marker's colour for a row record; an empty record is a row without data yet.
    Q_INVOKABLE [[nodiscard]] static int colorState(const QVariantMap& record, bool cicloAttivo);
    // The settlement flag that a row of that side reads.
    [[nodiscard]] static QString campoLiquidato(bool cicloAttivo);

    [[nodiscard]] int bianco() const { return BIANCO; }
    [[nodiscard]] int verde() const { return VERDE; }
};
