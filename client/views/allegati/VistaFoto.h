#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws a picture held in memory (a new photo before it is uploaded), scaled to the item's size.
class VistaFoto : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage immagine READ immagine WRITE setImmagine NOTIFY immagineChanged)

public:
    explicit VistaFoto(QQuickItem* parent = nullptr);

    [[nodiscard]] QImage immagine() const { return m_immagine; }
    void setImmagine(const QImage& immagine);
    void paint(QPainter* painter) override;

signals:
    void immagineChanged();

private:
    QImage m_immagine;
};
