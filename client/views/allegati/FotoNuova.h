#pragma once

#include <QImage>
#include <QObject>

// A new photo on its way from the attachment list to the viewer. The handed record passes
// through the layouts' script values, which keep an object but not a picture; the viewer takes
// the object over (it becomes its parent) when it is handed it.
class FotoNuova : public QObject {
    Q_OBJECT

public:
    FotoNuova(QImage foto, QObject* parent)
        : QObject(parent)
        , foto(std::move(foto))
    {
    }

    const QImage foto;
};
