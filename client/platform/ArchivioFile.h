#pragma once

#include "SorgenteFoto.h"

// The photo library where the platform has no picker of its own (Linux): the system's file
// dialog, showing pictures and PDF files. The chosen file is read up to one byte past `MAX_BYTE`,
// so that a file too large is told as such instead of being read whole.
class ArchivioFile : public SorgenteFoto {
    Q_OBJECT

public:
    static constexpr qint64 MAX_BYTE = 10 * 1024 * 1024;

    explicit ArchivioFile(QObject* parent = nullptr);

    [[nodiscard]] bool disponibile() const override { return true; }
    void avvia() override;
};
