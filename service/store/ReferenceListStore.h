#pragma once

#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace quillora::service {

// The reference lists of migration 1, as stored. Figures in hundredths (percent x 100, cents).
struct ReferenceLists {
    struct Choice {
        QString id;
        QString etichetta;
    };
    struct VatRate {
        QString id;
        qint64 percentualeCentesimi = 0;
        QString etichetta;
    };
    struct VatCodeChoice {
        QString id;
        qint64 aliquotaCentesimi = 0;
        QString natura; // empty for a taxed rate
        QString etichetta;
    };
    struct Profession {
        QString id;
        QString etichetta;
        QString idCodiceIva;
        qint64 raPerc = 0, raPercImp = 0, cassaPerc = 0, inpsPerc = 0, rpPerc = 0;
        QString cassaDesc, inpsDesc, rpDesc;
        qint64 rpMassimale = 0, bolloImporto = 0, bolloSoglia = 0;
    };

    std::vector<VatCodeChoice> codiciIva;
    std::vector<Profession> professioni;
    std::vector<Choice> tipiDocumento;
    std::vector<Choice> periodiContabili;
    std::vector<Choice> periodicitaIva;
    std::vector<VatRate> aliquote;
    std::vector<Choice> tipiContatto;
    std::vector<Choice> regimiContabili;
    std::vector<Choice> tipiProfilo;
};

class ReferenceListStore {
public:
    // Every list in its stored order; throws StoreError.
    [[nodiscard]] static ReferenceLists load(const QSqlDatabase& db);
};

} // namespace quillora::service
