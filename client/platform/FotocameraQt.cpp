/*
 * Takes one photo through signals: starting the camera leads to readiness, readiness to the
 * capture, and the captured image to a JPEG handed over in memory. Success and failure both go
 * through `ferma`, which resets the three pointers so that `avvia` can run again.
 */
#include "FotocameraQt.h"

#include <QBuffer>
#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>

FotocameraQt::FotocameraQt(QObject* parent)
    : SorgenteFoto(parent)
{
}

FotocameraQt::~FotocameraQt() = default;

bool FotocameraQt::disponibile() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void FotocameraQt::avvia()
{
    // A set `m_camera` means a capture is under way: a second call then does nothing and emits
    // nothing.
    if (m_camera || !disponibile()) {
        if (!m_camera)
            emit errore();
        return;
    }
    m_sessione = new QMediaCaptureSession(this);
    m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    m_scatto = new QImageCapture(this);
    m_sessione->setCamera(m_camera);
    m_sessione->setImageCapture(m_scatto);
    connect(m_scatto, &QImageCapture::readyForCaptureChanged, this, [this](bool pronta) {
        if (pronta && m_scatto)
            m_scatto->capture();
    });
    connect(m_scatto, &QImageCapture::imageCaptured, this, [this](int, const QImage& foto) {
        QByteArray dati;
        QBuffer buffer(&dati);
        buffer.open(QIODevice::WriteOnly);
        foto.save(&buffer, "JPEG", 95);
        // Stopped before the signal, so a receiver may call `avvia` again at once.
        ferma();
        emit consegnata(dati, QString());
    });
    const auto guasto = [this] {
        ferma();
        emit errore();
    };
    connect(m_scatto, &QImageCapture::errorOccurred, this, guasto);
    connect(m_camera, &QCamera::errorOccurred, this, [guasto](QCamera::Error e) {
        if (e != QCamera::NoError)
            guasto();
    });
    m_camera->start();
}

void FotocameraQt::ferma()
{
    if (m_camera)
        m_camera->stop();
    // Deleted later because this runs inside signals of these same objects.
    for (QObject* o :
        { static_cast<QObject*>(m_scatto), static_cast<QObject*>(m_camera), static_cast<QObject*>(m_sessione) }) {
        if (o)
            o->deleteLater();
    }
    m_scatto = nullptr;
    m_camera = nullptr;
    m_sessione = nullptr;
}
