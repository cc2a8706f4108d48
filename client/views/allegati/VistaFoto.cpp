#include "VistaFoto.h"

#include <QPainter>

VistaFoto::VistaFoto(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
}

void VistaFoto::setImmagine(const QImage& immagine)
{
    m_immagine = immagine;
    emit immagineChanged();
    update();
}

void VistaFoto::paint(QPainter* painter)
{
    if (!m_immagine.isNull())
        painter->drawImage(boundingRect(), m_immagine);
}
