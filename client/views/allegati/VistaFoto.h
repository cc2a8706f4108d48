#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class AllegatiDettaglio;

// Draws the new photo of an attachment's viewer, held in memory until it is uploaded, scaled to
// the item's size; drawn again whenever the viewer's photo changes.
class VistaFoto : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AllegatiDettaglio* logica READ logica WRITE setLogica NOTIFY logicaChanged)

public:
    explicit VistaFoto(QQuickItem* parent = nullptr);

    [[nodiscard]] AllegatiDettaglio* logica() const { return m_logica; }
    void setLogica(AllegatiDettaglio* logica);

signals:
    void logicaChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* vecchio, UpdatePaintNodeData* dati) override;

private:
    QPointer<AllegatiDettaglio> m_logica;
    bool m_cambiata = true;
};
