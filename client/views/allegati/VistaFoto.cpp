/*
 * Paints the viewer's photo as a single scene-graph image node: a new logic or photo marks the
 * picture changed and asks for a repaint, which then rebuilds the texture.
 */
#include "VistaFoto.h"

#include "AllegatiDettaglio.h"

#include <QQuickWindow>
#include <QSGImageNode>

VistaFoto::VistaFoto(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void VistaFoto::setLogica(AllegatiDettaglio* logica)
{
    if (logica == m_logica)
        return;
    if (m_logica)
        disconnect(m_logica, nullptr, this, nullptr);
    m_logica = logica;
    if (m_logica) {
        connect(m_logica, &AllegatiDettaglio::fotoChanged, this, [this] {
            m_cambiata = true;
            update();
        });
    }
    m_cambiata = true;
    emit logicaChanged();
    update();
}

QSGNode* VistaFoto::updatePaintNode(QSGNode* vecchio, UpdatePaintNodeData*)
{
    auto* nodo = static_cast<QSGImageNode*>(vecchio);
    const QImage foto = m_logica ? m_logica->foto() : QImage();
    if (foto.isNull() || !window()) {
        delete nodo;
        return nullptr;
    }
    if (!nodo) {
        nodo = window()->createImageNode();
        // The node deletes its old texture when it gets a new one or goes away itself.
        nodo->setOwnsTexture(true);
        m_cambiata = true;
    }
    // A resize alone reuses the texture and just stretches it to the new rectangle.
    if (m_cambiata) {
        nodo->setTexture(window()->createTextureFromImage(foto));
        m_cambiata = false;
    }
    nodo->setRect(boundingRect());
    nodo->setFiltering(QSGTexture::Linear);
    return nodo;
}
