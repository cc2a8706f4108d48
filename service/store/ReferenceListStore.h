#pragma once

#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace quillora::service {

// The reference lists of migration 1, as stored. Figures in hundredths (percent x 100, cents).
struct ReferenceLists {
    struct Voce {
        QString id;
        QString etichetta;
    };
    struct Aliquota {
        QString id;
        qint64 percentualeCentesimi = 0;
        QString etichetta;
    };
    struct CodiceIva {
        QString id;
        qint64 aliquotaCentesimi = 0;
        QString natura; // empty for a taxed rate
        QString etichetta;
    };
    struct Professione {
        QString id;
        QString etichetta;
        QString idCodiceIva;
        qint64 raPerc = 0, raPercImp = 0, cassaPerc = 0, inpsPerc = 0, rpPerc = 0;
        QString cassaDesc, inpsDesc, rpDesc;
        qint64 rpMassimale = 0, bolloImporto = 0, bolloSoglia = 0;
    };

    std::vector<CodiceIva> codiciIva;
    std::vector<Professione> professioni;
    std::vector<Voce> tipiDocumento;
    std::vector<Voce> periodiContabili;
    std::vector<Voce> periodicitaIva;
    std::vector<Aliquota> aliquote;
    std::vector<Voce> tipiContatto;
    std::vector<Voce> regimiContabili;
    std::vector<Voce> tipiProfilo;
};

class ReferenceListStore {
public:
    // Every list in its stored order; throws StoreError.
    [[nodiscard]] static ReferenceLists load(const QSqlDatabase& db);
};

} // namespace quillora::service
