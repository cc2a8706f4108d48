#pragma once

#include "SorgenteFoto.h"

#include <QImage>
#include <QPointer>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;

// The device's camera through Qt Multimedia: the default video input, started for one still
// photo, which is handed over as a JPEG. A device without a video input has none.
class FotocameraQt : public SorgenteFoto {
    Q_OBJECT

public:
    explicit FotocameraQt(QObject* parent = nullptr);
    ~FotocameraQt() override;

    [[nodiscard]] bool disponibile() const override;
    void avvia() override;

private:
    void ferma();

    QMediaCaptureSession* m_sessione = nullptr;
    QCamera* m_camera = nullptr;
    QImageCapture* m_scatto = nullptr;
};
