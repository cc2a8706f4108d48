/*
 * Compares three lists of the same actions: the table in the protocol document, the routes
 * registered by the service and the constants held by the client. The Markdown table is parsed
 * first and then drives the comparison, row by row, with endpoint and action together as the key
 * into the service's list.
 */
#include "Config.h"
#include "actions/Actions.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using quillora::service::RegisteredAction;

// docs/protocol.md's action table is the contract: every row is an action the service routes on
// that endpoint, with the client's constant for the same code and endpoint, and the service
// routes nothing the table does not list.
class TestProtocol : public QObject {
    Q_OBJECT

    struct Riga {
        QString endpoint;
        QString action;
        QString constant;
        bool session = false;
    };

    // Walks the lines with two flags, inSezione for the right heading and inTabella once the
    // header row is accepted. A failure sets errore and returns an empty list; a document without
    // the section or table also gives an empty list but leaves errore empty, so the caller tests
    // both.
    static QList<Riga> tabellaAzioni(QString* errore)
    {
        QFile f(QStringLiteral(QUILLORA_SOURCE_DIR "/docs/protocol.md"));
        if (!f.open(QIODevice::ReadOnly)) {
            *errore = f.errorString();
            return {};
        }
        const QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n');
        QList<Riga> out;
        bool inSezione = false;
        bool inTabella = false;
        for (const QString& r : righe) {
            if (r.startsWith(QLatin1String("## "))) {
                // The next "## " heading ends the search only after the table was read. A "### "
                // heading doesn't match the prefix, so the table may sit below one.
                if (inTabella)
                    break;
                inSezione = r.trimmed() == QLatin1String("## Actions");
                continue;
            }
            if (!inSezione)
                continue;
            if (!r.startsWith(u'|')) {
                if (inTabella)
                    break;
                continue;
            }
            QStringList celle = r.split(u'|');
            // Drops the empty pieces outside the outer bars: "| a | b |" splits into four parts,
            // and mid(1, 2) keeps a and b.
            celle = celle.mid(1, celle.size() - 2);
            for (QString& c : celle)
                c = c.trimmed().remove(u'`');
            if (!inTabella) {
                inTabella = true;
                // Cells are read by position below, so these four columns must come first and in
                // this order; further columns are ignored.
                if (celle.mid(0, 4) != QStringList { "Endpoint", "Action", "Constant", "Session" }) {
                    *errore = QStringLiteral("unexpected header: ") + r;
                    return {};
                }
                continue;
            }
            if (celle.value(0).startsWith(QLatin1String("---")))
                continue;
            out.append({ celle.value(0), celle.value(1), celle.value(2), celle.value(3) == QLatin1String("yes") });
        }
        return out;
    }

private slots:
    void documentClientAndServiceAgree()
    {
        QString errore;
        const QList<Riga> tabella = tabellaAzioni(&errore);
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
        QVERIFY(!tabella.isEmpty());

        const std::vector<RegisteredAction> servizio = quillora::service::registeredActions();
        // With distinct rows, equal sizes plus a match for every row mean that the service has no
        // action the table lacks.
        QCOMPARE(qsizetype(servizio.size()), tabella.size());
        for (const Riga& r : tabella) {
            const QString riga = r.endpoint + u' ' + r.action;
            const auto it = std::find_if(servizio.begin(), servizio.end(),
                [&](const RegisteredAction& a) { return a.endpoint == r.endpoint && a.action == r.action; });
            QVERIFY2(it != servizio.end(), qPrintable(riga + QStringLiteral(": not routed by the service")));
            QVERIFY2(it->needsSession == r.session, qPrintable(riga + QStringLiteral(": session need differs")));
            QVERIFY2(it->constant == r.constant, qPrintable(riga + QStringLiteral(": constant differs")));

            // The client's constant names the same code on the same endpoint.
            const auto& azioni = Config::azioni();
            // Looked up by name alone, so that a wrong code or endpoint shows up as a differing
            // value below.
            const auto c = std::find_if(
                azioni.begin(), azioni.end(), [&](const Config::Azione& a) { return a.costante == r.constant; });
            QVERIFY2(c != azioni.end(), qPrintable(riga + QStringLiteral(": the client has no ") + r.constant));
            QCOMPARE(c->codice, r.action);
            QCOMPARE(c->endpoint, r.endpoint);
        }
    }
};

QTEST_MAIN(TestProtocol)
#include "e2e_protocol.moc"
