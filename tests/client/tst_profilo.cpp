/*
 * Drives the billing profile and user profile screens of a signed-in application against a
 * scripted network, then checks what was sent, what is shown and what the session's user record
 * holds. A test queues the service's answer first, then opens a screen or calls one of its
 * actions, waits for the exchange to settle and compares the recorded requests, message boxes,
 * notices and fields. Banco does the sign-in and opens the screens; one test uses its base instead
 * and draws the real QML shell, and another starts a second application on the same keystore. The
 * expected figures come from the shared lists and the stored profile built at the top, so a change
 * there alters the expectations of many tests.
 */
#include "Avviso.h"
#include "BancoSchermi.h"
#include "Config.h"
#include "DettaglioFattAttiva.h"
#include "FixtureServer.h"
#include "Home.h"
#include "KeystoreDiProva.h"
#include "Menu.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "ProfiloFatturazioneView.h"
#include "ProfiloUtenteDettaglio.h"
#include "QuilloraSmartphone.h"
#include "Settings.h"
#include "Trova.h"
#include "Utente.h"

#include <QAccessible>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// The plugin is linked statically and no code here names its symbols. This line makes the linker
// keep it and registers it at start-up, so that the qrc import path can find the module's QML.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)
Q_DECLARE_METATYPE(ReteRegistrata::Esito)

namespace {
// The billing profile's load and save and the user profile's save go to this one address; the
// action code in the request tells them apart.
const QString kUtente = QStringLiteral("/GestioneUtente.do");
const QString kProfilo = QStringLiteral("ProfiloFatturazioneView");
const QString kProfiloUtente = QStringLiteral("ProfiloUtenteDettaglio");
// Compared letter by letter with the box shown after sign-in, behind the "Info: " prefix that
// messaggi() puts there.
const QString kPrompt = QStringLiteral("Prima di utilizzare Quillora compila la tua scheda profilo.");
// Serves both as the text the scripted refusal carries and as the text expected in the box, so the
// comparison shows that the service's reason reaches the user unchanged.
const QString kPartitaIva
    = QStringLiteral("Il campo 'Partita IVA' non è valido: servono 11 cifre con la cifra di controllo corretta.");

// Professions with their defaults: one whose VAT rate is in the list, one whose rate is not, and
// an id listed twice (the later entry is the one that counts). Two VAT entries share an id too.
const QString kListe = QStringLiteral(
    "<professione><data>1</data><label>Ingegnere</label><idIva>22</idIva><raPerc>20</raPerc>"
    "<raPercImp>100</raPercImp><cassaPerc>4</cassaPerc><cassaDesc>Inarcassa</cassaDesc><inpsPerc>0</inpsPerc>"
    "<inpsDesc/><rpPerc>0</rpPerc><rpDesc/><rpMassimale>0.00</rpMassimale><bolloImporto>2.00</bolloImporto>"
    "<bolloSoglia>77.47</bolloSoglia></professione>"
    "<professione><data>2</data><label>Agente di commercio</label><idIva>99</idIva><raPerc>23</raPerc>"
    "<raPercImp>50</raPercImp><cassaPerc>0</cassaPerc><cassaDesc/><inpsPerc>0</inpsPerc><inpsDesc/>"
    "<rpPerc>8.5</rpPerc><rpDesc>Enasarco</rpDesc><rpMassimale>1500.00</rpMassimale>"
    "<bolloImporto>2.00</bolloImporto><bolloSoglia>77.47</bolloSoglia></professione>"
    "<professione><data>3</data><label>Voce superata</label><idIva>22</idIva><raPerc>1</raPerc>"
    "<raPercImp>1</raPercImp><cassaPerc>1</cassaPerc><cassaDesc>x</cassaDesc><inpsPerc>1</inpsPerc>"
    "<inpsDesc>x</inpsDesc><rpPerc>1</rpPerc><rpDesc>x</rpDesc><rpMassimale>1.00</rpMassimale>"
    "<bolloImporto>1.00</bolloImporto><bolloSoglia>1.00</bolloSoglia></professione>"
    "<professione><data>3</data><label>Psicologo</label><idIva>10</idIva><raPerc>20</raPerc>"
    "<raPercImp>100</raPercImp><cassaPerc>2</cassaPerc><cassaDesc>Contributo ENPAP</cassaDesc>"
    "<inpsPerc>0</inpsPerc><inpsDesc/><rpPerc>0</rpPerc><rpDesc/><rpMassimale/><bolloImporto>2.00</bolloImporto>"
    "<bolloSoglia>77.47</bolloSoglia></professione>"
    "<ivaXCombo><data>22</data><label>IVA 22%</label></ivaXCombo>"
    "<ivaXCombo><data>10</data><label>IVA 10%</label></ivaXCombo>"
    "<ivaXCombo><data>10</data><label>IVA 10% ridotta</label></ivaXCombo>"
    "<ivaXCombo><data>4</data><label>IVA 4%</label></ivaXCombo>");

// A stored profile with every child the form reads; `cambi` replaces some.
QVariantMap profilo(const QVariantMap& cambi = {})
{
    // The stored figures differ from the defaults of their own profession: entry 1 gives raPerc 20
    // and idIva 22, while the profile holds 15 and 4. A load that wrongly applied the defaults
    // would therefore fail the comparison. The ampersand, the angle brackets and the line break
    // also exercise escaping on the way in.
    QVariantMap p {
        { "id", "7" },
        { "idUtente", "u7" },
        { "nome", "Anna" },
        { "cognome", "Neri" },
        { "user", "anna" },
        { "ragSociale", "Studio Neri & Associati" },
        { "piva", "01234567890" },
        { "codFiscale", "NRENNA80A41F205X" },
        { "ufficioIndirizzo", "Via Roma 1" },
        { "ufficioCap", "20121" },
        { "ufficioCitta", "Milano" },
        { "ufficioPaese", "Italia" },
        { "telefono", "02 1234567" },
        { "fax", "02 7654321" },
        { "email", "studio@neri.example.it" },
        { "web", "www.neri.example.it" },
        { "idProfessione", "1" },
        { "ivaID", "4" },
        { "raPercentuale", "15" },
        { "raPercImponibile", "80" },
        { "cassaPercentuale", "3" },
        { "cassaDescrizione", "Cassa <geometri>" },
        { "inpsPercentuale", "5" },
        { "inpsDescrizione", "Rivalsa" },
        { "rpPercentuale", "6" },
        { "rpDescrizione", "Ritenuta" },
        { "rpMassimale", "900.00" },
        { "bolloImporto", "2.50" },
        { "bolloSoglia", "80.00" },
        { "nota", "Riga uno\nRiga due" },
        { "regimeFiscale", "RF01" },
        { "idLogo", "" },
    };
    // QVariantMap::insert replaces the value of a key already there, so an entry of `cambi` wins
    // over the one above; a key not listed above is added.
    for (auto it = cambi.cbegin(); it != cambi.cend(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

QString profiloXml(const QVariantMap& p)
{
    // Each key becomes an element name and must therefore be a valid one. Values are escaped:
    // "Cassa <geometri>" travels as "Cassa &lt;geometri&gt;", and unescaped it would break the
    // document. The map iterates in key order, so the children come out alphabetically and not in
    // the order written in profilo().
    QString xml = QStringLiteral("<profilo>");
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        xml += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toString().toHtmlEscaped());
    return xml + QStringLiteral("</profilo>");
}

// The code is a parameter so that a test can also send a complete profile under the wrong code and
// see it turned down. The token is the one the session already has.
QByteArray risposta(const QString& cod, const QVariantMap& p)
{
    return FixtureServer::envelope(cod, {}, QStringLiteral("<token>tok-7</token>") + profiloXml(p));
}

// The record the sign-in leaves behind. Its cassa and ra percentages, 1 and 2, match neither the
// stored profile (3 and 15) nor the defaults of the three professions the lists resolve to, so a
// later check can tell whether the session's record was replaced or left alone.
BancoSchermi::Profilo conListe()
{
    BancoSchermi::Profilo p;
    p.liste = kListe;
    p.profiloExtra = QStringLiteral("<nome>Anna</nome><cognome>Neri</cognome><user>anna</user>"
                                    "<email>anna@example.it</email><password>segreto</password>"
                                    "<cassaPercentuale>1</cassaPercentuale><raPercentuale>2</raPercentuale>");
    return p;
}

// The figures the defaults of profession "2" or "3" give, by the field they fill.
QVariantMap predefiniti(const QString& idProfessione)
{
    // Any id but "2" falls through to the figures of profession 3, so a new row with another id
    // needs its own branch here.
    if (idProfessione == QLatin1String("2")) {
        return { { "raPercentuale", "23" }, { "raPercImponibile", "50" }, { "cassaPercentuale", "0" },
            { "cassaDescrizione", "" }, { "inpsPercentuale", "0" }, { "inpsDescrizione", "" },
            { "rpPercentuale", "8.5" }, { "rpDescrizione", "Enasarco" }, { "rpMassimale", "1500.00" },
            { "bolloImporto", "2.00" }, { "bolloSoglia", "77.47" } };
    }
    // These are the figures of the second entry with id 3. The first has 1 or "x" in their place,
    // so a lookup that stopped at the first match would give raPercentuale 1 instead of 20.
    return { { "raPercentuale", "20" }, { "raPercImponibile", "100" }, { "cassaPercentuale", "2" },
        { "cassaDescrizione", "Contributo ENPAP" }, { "inpsPercentuale", "0" }, { "inpsDescrizione", "" },
        { "rpPercentuale", "0" }, { "rpDescrizione", "" }, { "rpMassimale", "" }, { "bolloImporto", "2.00" },
        { "bolloSoglia", "77.47" } };
}
} // namespace

// The tests share only the temporary folder; every bench, and with it the session and the answer
// queue, belongs to a single test. That lets them run alone or in any order.
class TestProfilo : public QObject {
    Q_OBJECT

    QTemporaryDir cartella;

    // The pair the keystore holds, as "user / password"; empty for none.
    static QString tenuta(const KeystoreDiProva& k)
    {
        // The separator keeps the two cases apart: a stored pair contains " / " even when both
        // halves are empty, while no pair gives an empty string.
        return k.coppia() ? k.coppia()->first + QStringLiteral(" / ") + k.coppia()->second : QString();
    }

    // A file of the device with those bytes.
    QUrl scrivi(const QString& nome, const QByteArray& contenuto) const
    {
        // WriteOnly truncates, so rows that use the same name do not see each other's bytes. The
        // QFile closes when the function returns, which puts buffered data on disk before the
        // caller uses the address.
        QFile f(cartella.filePath(nome));
        // Comparing the count with the size lets an empty file succeed, since 0 bytes written
        // equals size 0. A failure returns an empty QUrl, which a caller can detect with
        // isValid().
        if (!f.open(QIODevice::WriteOnly) || f.write(contenuto) != contenuto.size())
            return {};
        return QUrl::fromLocalFile(f.fileName());
    }

    // Adds to the base the opening of the two profile screens. A constructor cannot fail a test,
    // so the tests check accesso() themselves before they touch a screen.
    struct Banco : BancoSchermi {
        explicit Banco(const Profilo& p = conListe())
            : BancoSchermi(p)
        {
            // The screens are set up only after a sign-in that worked. The test of the drawn shell
            // uses the base class directly and so skips this step.
            if (accesso())
                conSchermi();
        }
        // Gives null when the screen on top is of another class, so checking the pointer also
        // checks which screen is open. It suits screens whose stack item is the C++ object itself;
        // with the drawn shell the item is a QML one and the object is reached through
        // Navigatore::schermataDi.
        template <class T> [[nodiscard]] T* cima() const { return qobject_cast<T*>(nav->currentItem()); }
        // The billing profile opened from the menu, loaded with `caricato`.
        ProfiloFatturazioneView* apri(const QVariantMap& caricato = profilo())
        {
            // Queued before the push because opening the screen starts the load, and the request
            // must find its answer waiting.
            rete.accoda(risposta(Config::ACTION_UT_LOAD, caricato));
            if (!nav->push(kProfilo, {}, true))
                return nullptr;
            auto* vista = cima<ProfiloFatturazioneView>();
            // Gives the form up to five seconds to appear and then lets the network settle. A load
            // that fails ends in null here, which is why the tests of failed loads push the screen
            // themselves.
            if (!vista || !QTest::qWaitFor([&] { return vista->state() == ProfiloFatturazioneView::STATO_FORM; }, 5000)
                || !inQuiete())
                return nullptr;
            return vista;
        }
        // No answer is queued: this screen fills itself from the session's record and sends
        // nothing when it opens.
        [[nodiscard]] ProfiloUtenteDettaglio* apriUtente()
        {
            if (!nav->push(kProfiloUtente, {}, true))
                return nullptr;
            return cima<ProfiloUtenteDettaglio>();
        }
    };

private slots:
    // Runs once before the other slots; a failed check here ends the whole run, as the upload
    // tests would have nowhere to write.
    void initTestCase()
    {
        QVERIFY(cartella.isValid());
        // Qt Quick Controls takes its style when QML that imports it is first loaded, so this has
        // to come before any test creates a view.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // The load fills every field from the stored profile; each choice takes the last entry of its
    // list with the stored id, and shows as unset when the list has none.
    void loadFillsTheFormAndPresetsTheChoices_data()
    {
        // The expected columns join id and label with "|", so that one comparison covers both.
        // "-1|" stands for an unset choice: id -1 and no label.
        QTest::addColumn<QString>("idProfessione");
        QTest::addColumn<QString>("ivaID");
        QTest::addColumn<QString>("professione"); // expected id, "|", label
        QTest::addColumn<QString>("iva");
        QTest::newRow("both in the lists") << "1"
                                           << "22"
                                           << "1|Ingegnere"
                                           << "22|IVA 22%";
        // Ids 3 and 10 each appear twice in the lists. First-match lookups would give "Voce
        // superata" and "IVA 10%" and fail this row.
        QTest::newRow("listed twice: the last entry") << "3"
                                                      << "10"
                                                      << "3|Psicologo"
                                                      << "10|IVA 10% ridotta";
        // Neither 42 nor 5 is in the lists. The form must not show the unknown id; it falls back
        // to the unset value just as for an empty one.
        QTest::newRow("matching none") << "42"
                                       << "5"
                                       << "-1|"
                                       << "-1|";
        QTest::newRow("none stored") << ""
                                     << ""
                                     << "-1|"
                                     << "-1|";
    }
    void loadFillsTheFormAndPresetsTheChoices()
    {
        QFETCH(QString, idProfessione);
        QFETCH(QString, ivaID);
        QFETCH(QString, professione);
        QFETCH(QString, iva);
        Banco b;
        QVERIFY(b.accesso());
        const QVariantMap caricato = profilo({ { "idProfessione", idProfessione }, { "ivaID", ivaID } });
        ProfiloFatturazioneView* vista = b.apri(caricato);
        QVERIFY(vista);

        // This list holds the load alone, although the application has already talked to the
        // service to sign in. The counts in the other tests rely on the same rule.
        const QList<ReteRegistrata::Inviata> inviate = b.inviate();
        QCOMPARE(inviate.size(), 1);
        QCOMPARE(inviate[0].endpoint, kUtente);
        QCOMPARE(inviate[0].azione(), QStringLiteral("UT64"));
        QCOMPARE(inviate[0].valore("token"), QStringLiteral("tok-7"));
        QCOMPARE(inviate[0].valore("idUtenteInLavorazione"), QStringLiteral("u7"));
        // The expected values are the raw ones from the map, not the escaped ones sent, so the
        // loop also checks that entities are decoded on arrival.
        for (const QString& nome : ProfiloFatturazioneView::CAMPI_TESTO)
            QCOMPARE(vista->campo(nome), caricato.value(nome).toString());
        QCOMPARE(vista->idProfessione() + u'|' + vista->desProfessione(), professione);
        QCOMPARE(vista->ivaID() + u'|' + vista->desIva(), iva);
        // Filling the fields and presetting the two choices goes through the same form as editing
        // does, yet must not count as an edit.
        QVERIFY(!vista->modificheNonSalvate());
        QCOMPARE(b.messaggi(), QStringList());
    }

    // Picking a profession overwrites the eleven fields with its defaults, what the user had just
    // typed included, and sets its VAT rate when that rate is in the list; nothing else changes.
    void professionPickOverwritesItsDefaults_data()
    {
        // Profession 3 names rate 10, whose last entry is "IVA 10% ridotta". Profession 2 names
        // rate 99, which the list lacks, so the stored rate 4 has to survive.
        QTest::addColumn<QString>("idProfessione");
        QTest::addColumn<QString>("iva"); // expected id, "|", label afterwards
        QTest::newRow("its rate in the list") << "3"
                                              << "10|IVA 10% ridotta";
        QTest::newRow("its rate matching none: the rate stays") << "2"
                                                                << "4|IVA 4%";
    }
    void professionPickOverwritesItsDefaults()
    {
        QFETCH(QString, idProfessione);
        QFETCH(QString, iva);
        Banco b;
        QVERIFY(b.accesso());
        ProfiloFatturazioneView* vista = b.apri();
        QVERIFY(vista);
        // Fixes the starting point: unless the form begins at rate 4, the row where the rate stays
        // would prove nothing.
        QCOMPARE(vista->ivaID(), QStringLiteral("4"));
        // The first two fields are among the eleven and must lose what was typed: for profession 3
        // cassaPercentuale goes from 9 to 2. The telephone is outside them and must keep its
        // value.
        vista->setProperty("cassaPercentuale", QStringLiteral("9"));
        vista->setProperty("rpDescrizione", QStringLiteral("Scritta a mano"));
        vista->setProperty("telefono", QStringLiteral("333 000"));

        vista->scegliProfessione(idProfessione);
        const QVariantMap attesi = predefiniti(idProfessione);
        // Both sizes are checked because value() returns an empty string for a missing key. A
        // field left out of the expected map would otherwise pass unnoticed wherever the default
        // is empty too, as with inpsDescrizione.
        QCOMPARE(attesi.size(), 11);
        QCOMPARE(ProfiloFatturazioneView::DEFAULT_PROFESSIONE.size(), 11);
        for (const auto& [campo, predefinito] : ProfiloFatturazioneView::DEFAULT_PROFESSIONE)
            QCOMPARE(vista->campo(campo), attesi.value(campo).toString());
        QCOMPARE(vista->ivaID() + u'|' + vista->desIva(), iva);
        QCOMPARE(vista->idProfessione(), idProfessione);
        QCOMPARE(vista->desProfessione(),
            QString::fromLatin1(idProfessione == QLatin1String("2") ? "Agente di commercio" : "Psicologo"));
        QCOMPARE(vista->campo("telefono"), QStringLiteral("333 000"));
        QCOMPARE(vista->campo("ragSociale"), profilo().value("ragSociale").toString());
        // Unlike the preset made by a load, a pick by the user counts as an unsaved change.
        QVERIFY(vista->modificheNonSalvate());
        // The defaults come from the lists received at start-up; the one request counted is the
        // load.
        QVERIFY(b.inviate().size() == 1); // no request of its own
    }

    // The save sends every field under its name, shows the waiter while under way, and once
    // accepted the stored profile is the session's user record: a new invoice starts with its
    // figures. The screen shows the save notice and goes back.
    void saveSendsEveryFieldAndTheRecordCarriesThem()
    {
        Banco b;
        QVERIFY(b.accesso());
        // The value from the sign-in, checked so that the 4.5 found after the save can only have
        // come from it.
        QCOMPARE(b.app->utente()->getCassaPercentuale(), QStringLiteral("1"));
        ProfiloFatturazioneView* vista = b.apri();
        QVERIFY(vista);
        // An accepted save closes the screen and destroys it, which leaves `vista` dangling. The
        // QPointer turns null at that moment and can still be asked afterwards.
        QPointer<ProfiloFatturazioneView> guardia(vista);
        // Covers both kinds of change: new text, and fields emptied on purpose such as
        // ufficioPaese and fax, which the request must then leave out.
        const QVariantMap nuovi { { "ragSociale", "Neri Ingegneria S.r.l." }, { "piva", "12345678903" },
            { "codFiscale", "12345678903" }, { "ufficioIndirizzo", "Corso Italia 10" }, { "ufficioCap", "10121" },
            { "ufficioCitta", "Torino" }, { "ufficioPaese", "" }, { "telefono", "011 123" }, { "fax", "" },
            { "email", "info@neri.example.it" }, { "web", "neri.example.it" }, { "cassaDescrizione", "Inarcassa" },
            { "inpsDescrizione", "" }, { "rpDescrizione", "" }, { "nota", "Nuova nota" } };
        for (auto it = nuovi.cbegin(); it != nuovi.cend(); ++it)
            vista->setProperty(qPrintable(it.key()), it.value());
        // The pick comes before the figures set by hand. In the opposite order the defaults of
        // profession 1 would overwrite them, turning cassaPercentuale 4.5 back into 4.
        vista->scegliProfessione(QStringLiteral("1"));
        vista->setProperty("cassaPercentuale", QStringLiteral("4.5"));
        vista->setProperty("raPercImponibile", QStringLiteral("100"));
        vista->setProperty("bolloSoglia", QStringLiteral("77.47"));

        // Builds the profile the service would have stored: the loaded one, overlaid with what the
        // form now holds, defaults of the pick included. The two ids are set by hand; ivaID moves
        // from 4 to 22 because that is profession 1's rate. The map then serves twice, as the
        // scripted answer and as the expected request.
        QVariantMap salvato = profilo(nuovi);
        for (const QString& nome : ProfiloFatturazioneView::CAMPI_TESTO)
            salvato.insert(nome, vista->campo(nome));
        salvato.insert("idProfessione", "1");
        salvato.insert("ivaID", "22");
        // A held answer stays back until rilascia(). That keeps the save under way long enough to
        // look at the request and the waiter.
        b.rete.accoda(ReteRegistrata::trattenuto(risposta(Config::ACTION_UT_SAVE_PF, salvato)));
        vista->salva();
        QTRY_COMPARE(b.inviate().size(), 2);
        QVERIFY(b.waiter());

        // Held by value, so the checks below do not depend on how long the list returned by
        // inviate() lives.
        const ReteRegistrata::Inviata s = b.inviate().last();
        QCOMPARE(s.endpoint, kUtente);
        QCOMPARE(s.azione(), QStringLiteral("UT61"));
        QCOMPARE(s.valore("token"), QStringLiteral("tok-7"));
        // Pins the number of parameters: a field added to or dropped from the list has to be
        // noticed here, since the loop would simply follow the list.
        QCOMPARE(ProfiloFatturazioneView::PARAMETRI.size(), 26);
        for (const QString& nome : ProfiloFatturazioneView::PARAMETRI) {
            // Expected and sent values are matched by name, so each parameter must be called
            // exactly like its element in the stored profile.
            const QString atteso = salvato.value(nome).toString();
            if (atteso.isEmpty())
                QVERIFY2(!s.contiene(nome), qPrintable(nome)); // an emptied field is not sent
            else
                QCOMPARE(s.valore(nome), atteso);
        }
        // The test never touches this field. It has to go back as loaded, and the check by name
        // shows that it does not get lost on the way through the form.
        QCOMPARE(s.valore("regimeFiscale"), QStringLiteral("RF01")); // kept as it was loaded
        QCOMPARE(s.valore("cassaPercentuale"), QStringLiteral("4.5"));
        QCOMPARE(s.valore("ivaID"), QStringLiteral("22"));

        // From here on the screen may be destroyed, so nothing below uses `vista`.
        b.rete.rilascia();
        QVERIFY(b.inQuiete());
        // Read after the save and compared with the answer's figures. raPercentuale, for instance,
        // goes from the sign-in's 2 to 20, a value that was never typed but came with the
        // profession.
        const Utente* u = b.app->utente();
        QCOMPARE(u->getRagSociale(), QStringLiteral("Neri Ingegneria S.r.l."));
        QCOMPARE(u->getCassaPercentuale(), QStringLiteral("4.5"));
        QCOMPARE(u->getRaPercentuale(), QStringLiteral("20"));
        QCOMPARE(u->getInpsPercentuale(), QStringLiteral("0"));
        QCOMPARE(u->getRpPercentuale(), QStringLiteral("0"));
        QCOMPARE(u->getIvaId(), QStringLiteral("22"));
        QCOMPARE(u->getIdProfessione(), QStringLiteral("1"));
        QCOMPARE(b.app->idUtenteInLavorazione(), QStringLiteral("u7"));
        QCOMPARE(b.messaggi(), QStringList());
        QVERIFY(b.app->nav()->avviso()->visibile());
        QCOMPARE(b.app->nav()->avviso()->testo(), Config::MSG_005);
        // The name the navigator reports once the profile has been closed and no other screen has
        // been pushed.
        QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
        // The screen may be deleted only when the event loop runs again, after it has left the
        // stack, hence a check that retries.
        QTRY_VERIFY(guardia.isNull());

        // A new invoice asks the service for its number as it opens, so this answer too must be
        // queued before the push.
        b.rete.accoda(FixtureServer::envelope(
            Config::ACTION_FA_NUMERO, {}, QStringLiteral("<fattura><numero>8</numero></fattura>")));
        QVERIFY(b.nav->push(QStringLiteral("DettaglioFattAttiva"), { { "isProforma", "false" } }, true));
        auto* fattura = b.cima<DettaglioFattAttiva>();
        QVERIFY(fattura);
        QVERIFY(b.inQuiete());
        QCOMPARE(fattura->cassaPercentuale(), QStringLiteral("4.50")); // as the editor writes it
        // Only the cassa percentage gains decimals, 4.5 becoming 4.50; the whole figures appear as
        // they were saved.
        QCOMPARE(fattura->raPercentuale(), QStringLiteral("20"));
        QCOMPARE(fattura->inpsPercentuale(), QStringLiteral("0"));
        QCOMPARE(fattura->rpPercentuale(), QStringLiteral("0"));
    }

    // A save that brought no stored profile shows why and keeps the user on the form with what
    // they typed; the session's record stays as it was.
    void refusedSaveKeepsTheInput_data()
    {
        // The expected text is the box's title and message joined by ": ", the form in which
        // messaggi() lists an open box.
        QTest::addColumn<ReteRegistrata::Esito>("esito");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("refused") << ReteRegistrata::Esito { FixtureServer::envelope(QStringLiteral("-1"), kPartitaIva) }
                                 << QStringLiteral("Attenzione: ") + kPartitaIva;
        // An HTTP error and an unreachable host give different texts: the general message for the
        // first, the one about reachability for the second.
        QTest::newRow("http error") << ReteRegistrata::http(503) << QStringLiteral("Attenzione: ") + Config::MSG_000;
        QTest::newRow("unreachable") << ReteRegistrata::guasto(QNetworkReply::HostNotFoundError)
                                     << QStringLiteral("Attenzione: ") + Config::MSG_IRRAGGIUNGIBILE;
        // The success code alone is not enough. Without a profile there is nothing to put into the
        // session's record, so the screen treats the answer as a failure and stays open.
        QTest::newRow("accepted without the profile")
            << ReteRegistrata::Esito { FixtureServer::envelope(Config::ACTION_UT_SAVE_PF) }
            << QStringLiteral("Attenzione: ") + Config::MSG_000;
    }
    void refusedSaveKeepsTheInput()
    {
        QFETCH(ReteRegistrata::Esito, esito);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.accesso());
        ProfiloFatturazioneView* vista = b.apri();
        QVERIFY(vista);
        // Too short for a valid number, yet the form sends it: the rows with a transport error end
        // with their own message and not with one about the number. The judgement is left to the
        // service.
        vista->setProperty("piva", QStringLiteral("123"));
        vista->scegliProfessione(QStringLiteral("2"));
        b.rete.accoda(esito);
        vista->salva();
        QVERIFY(b.inQuiete());

        QCOMPARE(b.messaggi(), QStringList { messaggio });
        // Compares the object and not just the name: the same screen must still be on top, not a
        // new one opened in its place.
        QCOMPARE(b.nav->currentItem(), vista);
        QCOMPARE(vista->state(), ProfiloFatturazioneView::STATO_FORM);
        QCOMPARE(vista->campo("piva"), QStringLiteral("123"));
        // A default of the profession picked before the save; it shows that a refusal undoes the
        // pick no more than the typed text.
        QCOMPARE(vista->campo("rpDescrizione"), QStringLiteral("Enasarco"));
        QCOMPARE(vista->idProfessione(), QStringLiteral("2"));
        QVERIFY(vista->modificheNonSalvate());
        // This is the name from the sign-in, not the "Studio Neri & Associati" that the load put
        // in the form. Loading alone does not touch the session's record; only an accepted save
        // does.
        QCOMPARE(b.app->utente()->getRagSociale(), QStringLiteral("Studio Neri"));
        QCOMPARE(b.app->utente()->getCassaPercentuale(), QStringLiteral("1"));
        QVERIFY(!b.app->nav()->avviso()->visibile());
    }

    // A load that brought no profile shows why and no form (an empty one saved would blank the
    // stored profile); trying again loads it.
    void failedLoadShowsWhyAndCanBeRetried_data()
    {
        // The rows cover a refusal with a reason, a transport failure, and two answers that look
        // successful but cannot be used.
        QTest::addColumn<ReteRegistrata::Esito>("esito");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("refused") << ReteRegistrata::Esito { FixtureServer::envelope(
            QStringLiteral("-1"), QStringLiteral("Sessione non valida o scaduta: accedere di nuovo.")) }
                                 << QStringLiteral("Attenzione: Sessione non valida o scaduta: accedere di nuovo.");
        QTest::newRow("http error") << ReteRegistrata::http(500) << QStringLiteral("Attenzione: ") + Config::MSG_000;
        // The body holds a complete profile, but under the code of another action. The code is
        // checked first, so the form must not open with it.
        QTest::newRow("another code") << ReteRegistrata::Esito { risposta(Config::ACTION_CO_LOAD, profilo()) }
                                      << QStringLiteral("Attenzione: ") + Config::MSG_000;
        QTest::newRow("no profile") << ReteRegistrata::Esito { FixtureServer::envelope(Config::ACTION_UT_LOAD) }
                                    << QStringLiteral("Attenzione: ") + Config::MSG_000;
    }
    void failedLoadShowsWhyAndCanBeRetried()
    {
        QFETCH(ReteRegistrata::Esito, esito);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.accesso());
        b.rete.accoda(esito);
        // Pushed by hand because apri() waits for the form and would return null here.
        QVERIFY(b.nav->push(kProfilo, {}, true));
        auto* vista = b.cima<ProfiloFatturazioneView>();
        QVERIFY(vista);
        QVERIFY(b.inQuiete());
        QCOMPARE(vista->state(), ProfiloFatturazioneView::STATO_GUASTO);
        QCOMPARE(b.messaggi(), QStringList { messaggio });
        // Calling the save in this state must do nothing: the count below stays at the one failed
        // load. Sending the empty form would wipe the stored data.
        vista->salva(); // nothing to save
        QCOMPARE(b.inviate().size(), 1);

        // Dismisses the first failure's box before the retry, as the user would.
        b.app->messageBoxes()->remove(b.box());
        // init() runs the load again on the same screen, so the second answer has to be in the
        // queue before the call.
        b.rete.accoda(risposta(Config::ACTION_UT_LOAD, profilo()));
        vista->init();
        QTRY_COMPARE(vista->state(), ProfiloFatturazioneView::STATO_FORM);
        QCOMPARE(vista->campo("ragSociale"), profilo().value("ragSociale").toString());
    }

    // The logo comes from its address for direct loading.
    void logoAddress()
    {
        Banco b;
        QVERIFY(b.accesso());
        ProfiloFatturazioneView* vista = b.apri();
        QVERIFY(vista);
        // A profile without a logo id has no address at all, instead of one that ends in an empty
        // id.
        QCOMPARE(vista->indirizzoLogo(), QString());
        // Empties the stack so that the second load starts with a new screen; the old pointer is
        // not used again but reassigned just below.
        b.nav->svuota();
        vista = b.apri(profilo({ { "idLogo", "55" } }));
        QVERIFY(vista);
        QCOMPARE(vista->indirizzoLogo(),
            QStringLiteral(
                "http://servizio.test/GestioneAllegati.do?action=89&token=tok-7&idUtenteInLavorazione=u7&id=55"));
        // Working out the address sends nothing through this network; the view that shows the
        // picture would load it from there.
        QCOMPARE(b.inviate().size(), 2); // the two loads, nothing more
    }

    // A picture picked on the device goes as the upload's `Filedata`, bytes as they are; the
    // service's answer decides: a new id shows the logo from its new address with a brief notice,
    // a refusal shows its reason and keeps the logo. The form's unsaved input stays either way.
    void logoUpload_data()
    {
        // The declared type is a column of its own because it must follow from the bytes. The ids
        // 91 and 92 differ from the stored 55, so a changed address can be told from an old one.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("formato"); // what QImage writes
        QTest::addColumn<QByteArray>("tipo"); // the file part's declared type
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<QString>("idLogo"); // the logo shown after; "55": the one before
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("png accepted") << "logo.png" << QByteArray("PNG") << QByteArray("image/png")
                                      << FixtureServer::envelope(Config::ACTION_IM_SAVE, {}, "<idLogo>91</idLogo>")
                                      << "91"
                                      << "";
        // The extension says nothing about the format, so image/jpeg can only come from the
        // content, while the name still travels as it is on the device.
        QTest::newRow("jpeg accepted, named otherwise")
            << "foto.dat" << QByteArray("JPEG") << QByteArray("image/jpeg")
            << FixtureServer::envelope(Config::ACTION_IM_SAVE, {}, "<idLogo>92</idLogo>") << "92"
            << "";
        QTest::newRow("refused by the service")
            << "logo.png" << QByteArray("PNG") << QByteArray("image/png")
            << FixtureServer::envelope("-1", "Immagine non leggibile: il file è danneggiato o incompleto.") << "55"
            << "Attenzione: Immagine non leggibile: il file è danneggiato o incompleto.";
        // The code of success without a new id gives no address to show, so it counts as a failure
        // and the old logo stays.
        QTest::newRow("accepted without an id") << "logo.png" << QByteArray("PNG") << QByteArray("image/png")
                                                << FixtureServer::envelope(Config::ACTION_IM_SAVE) << "55"
                                                << QStringLiteral("Attenzione: ") + Config::MSG_000;
    }
    void logoUpload()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, formato);
        QFETCH(QByteArray, tipo);
        QFETCH(QByteArray, risposta);
        QFETCH(QString, idLogo);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.accesso());
        ProfiloFatturazioneView* vista = b.apri(profilo({ { "idLogo", "55" } }));
        QVERIFY(vista);
        // An edit that belongs to the form and not to the logo; the end of the test checks that
        // the upload neither saved nor dropped it.
        vista->setProperty("ragSociale", QStringLiteral("Studio Neri non salvato"));
        QImage immagine(40, 20, QImage::Format_RGB32);
        immagine.fill(QColor(0x2F6FB0));
        QByteArray contenuto;
        QBuffer buffer(&contenuto);
        // A real encoding in the row's format, so the file starts with the signature that the
        // check on the device looks for.
        QVERIFY(buffer.open(QIODevice::WriteOnly) && immagine.save(&buffer, formato.constData()));
        const QUrl file = scrivi(nome, contenuto);
        QVERIFY(file.isValid());
        // Created after the load, so the change from no logo to 55 is not counted and only what
        // the upload does remains.
        QSignalSpy logo(vista, &ProfiloFatturazioneView::logoChanged);

        b.rete.accoda(risposta);
        vista->caricaLogo(file);
        // Checked straight after the call, with no turn of the event loop between: the waiter and
        // the flag must be up before caricaLogo() returns.
        QVERIFY(b.waiter());
        QVERIFY(vista->caricamentoLogo());
        QVERIFY(b.inQuiete());
        QVERIFY(!vista->caricamentoLogo());

        // Filtered by action, which leaves the profile's load out; exactly one upload must remain.
        const QList<ReteRegistrata::Inviata> invii = b.rete.inviate(Config::ACTION_IM_SAVE);
        QCOMPARE(invii.size(), 1);
        const ReteRegistrata::Inviata& inviata = invii[0];
        QCOMPARE(inviata.endpoint, QStringLiteral("/GestioneAllegati.do"));
        // The boundary differs from one request to the next, so only the fixed beginning can be
        // compared.
        QVERIFY(inviata.tipoCorpo.startsWith("multipart/form-data; boundary="));
        QCOMPARE(inviata.valore(QStringLiteral("token")), QStringLiteral("tok-7"));
        QCOMPARE(inviata.valore(QStringLiteral("idUtenteInLavorazione")), QStringLiteral("u7"));
        QCOMPARE(inviata.file.size(), 1);
        QCOMPARE(inviata.file[0].campo, QStringLiteral("Filedata"));
        QCOMPARE(inviata.file[0].nomeFile, nome);
        QCOMPARE(inviata.file[0].tipo, tipo);
        // Equal byte for byte: the picture is neither scaled nor encoded again before it leaves.
        QCOMPARE(inviata.file[0].contenuto, contenuto);

        QCOMPARE(vista->indirizzoLogo(),
            QStringLiteral(
                "http://servizio.test/GestioneAllegati.do?action=89&token=tok-7&idUtenteInLavorazione=u7&id=")
                + idLogo);
        // One signal for a new id and none when the logo stays, so a refusal does not make the
        // view reload the same picture.
        QCOMPARE(logo.count(), idLogo == QLatin1String("55") ? 0 : 1);
        QCOMPARE(b.messaggi(), messaggio.isEmpty() ? QStringList() : QStringList { messaggio });
        // An upload's notice is read from the application's own avviso(), while the save tests
        // read theirs through nav(). After a failure it has to be empty, as the box already gives
        // the reason.
        QCOMPARE(b.app->avviso()->testo(), messaggio.isEmpty() ? QStringLiteral("Logo aggiornato") : QString());
        QCOMPARE(vista->campo("ragSociale"), QStringLiteral("Studio Neri non salvato"));
        QVERIFY(vista->modificheNonSalvate());
    }

    // Refused on the phone and nothing sent: over 5 MB, not a PNG or JPEG by its first bytes
    // (whatever its name), empty, or not readable.
    void logoRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("contenuto"); // a null array: no such file
        QTest::addColumn<QString>("messaggio");
        // The eight-byte PNG signature. With it in front, the oversized file would pass the check
        // on the format, so only its size can get it refused.
        const QByteArray png("\x89PNG\r\n\x1a\n", 8);
        // Signature and filler add up to 8 + (MAX_LOGO - 8 + 1), that is MAX_LOGO + 1 bytes: the
        // smallest size that must be turned down.
        QTest::newRow("one byte over 5 MB")
            << "grande.png" << png + QByteArray(ProfiloFatturazioneView::MAX_LOGO - png.size() + 1, 'x')
            << "L'immagine è troppo grande: al massimo 5 MB.";
        // The length is given because the bytes include zeros. Without it the array would end at
        // the first one and hold 7 bytes instead of 10.
        QTest::newRow("a GIF named png") << "logo.png" << QByteArray("GIF89a\x01\x00\x01\x00", 10)
                                         << "Formato non supportato: caricare un'immagine PNG o JPEG.";
        QTest::newRow("text") << "logo.jpg" << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")
                              << "Formato non supportato: caricare un'immagine PNG o JPEG.";
        // QByteArray("") is empty but not null, so this row writes a real file of no bytes; the
        // next row uses a null array to mean that no file exists. The two must not be swapped, as
        // the messages differ.
        QTest::newRow("empty") << "vuoto.png" << QByteArray("")
                               << "Formato non supportato: caricare un'immagine PNG o JPEG.";
        QTest::newRow("gone") << "assente.png" << QByteArray() << "Impossibile leggere il file scelto.";
    }
    void logoRefusedBeforeSending()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.accesso());
        ProfiloFatturazioneView* vista = b.apri(profilo({ { "idLogo", "55" } }));
        QVERIFY(vista);
        // For the row without a file the address is valid but points to nothing, since that name
        // is never written by another row.
        const QUrl file = contenuto.isNull() ? QUrl::fromLocalFile(cartella.filePath(nome)) : scrivi(nome, contenuto);
        // Counts all requests on the network, sign-in and load included, so the later comparison
        // is against this number and not against zero.
        const qsizetype invii = b.rete.inviate().size();
        vista->caricaLogo(file);
        // The box is there as soon as the call returns, because the checks are made before any
        // request.
        QCOMPARE(b.messaggi(), QStringList { QStringLiteral("Attenzione: ") + messaggio });
        QVERIFY(!vista->caricamentoLogo());
        // Gives a request sent late the time to show up; comparing at once could miss it.
        QTest::qWait(50);
        QCOMPARE(b.rete.inviate().size(), invii);
        QVERIFY(vista->indirizzoLogo().endsWith(QLatin1String("&id=55")));
    }

    // Exactly 5 MB still goes.
    void logoAtTheLimitIsSent()
    {
        Banco b;
        QVERIFY(b.accesso());
        ProfiloFatturazioneView* vista = b.apri();
        QVERIFY(vista);
        // The opening bytes of a JPEG file, four of them, so that the filler of MAX_LOGO - 4
        // brings the file to exactly MAX_LOGO bytes.
        const QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
        // The filler is no real picture, so the scripted service refuses it. That does not matter
        // here: the test looks at what was sent, not at the outcome.
        b.rete.accoda(FixtureServer::envelope("-1", "Immagine non leggibile: il file è danneggiato o incompleto."));
        vista->caricaLogo(
            scrivi(QStringLiteral("limite.jpg"), jpeg + QByteArray(ProfiloFatturazioneView::MAX_LOGO - 4, 'x')));
        QVERIFY(b.inQuiete());
        // value(0) gives an empty default when the list has no entry. A missing upload therefore
        // shows as size 0 and fails the comparison instead of reading past the end.
        QCOMPARE(b.rete.inviate(Config::ACTION_IM_SAVE).value(0).file.value(0).contenuto.size(),
            ProfiloFatturazioneView::MAX_LOGO);
    }

    // A sign-in without a company name asks for the billing profile; its OK opens the real screen
    // above the dashboard, with no way Back until it is saved; the save goes back to the dashboard.
    // From the menu the same screen has its Back.
    void promptOpensTheProfileWithoutBack()
    {
        // Declared before the bench because the callback below captures it by reference and fills
        // it while the bench is being built.
        std::unique_ptr<QQuickView> view;
        BancoSchermi::Profilo p = conListe();
        // The missing company name is what makes the application ask for the profile after
        // sign-in.
        p.ragSociale = QString();
        // The dashboard opens by itself after the sign-in and asks for its data, so its answer is
        // supplied along with the profile.
        p.dopoAccesso = { FixtureServer::envelope(Config::ACTION_DI_DASHBOARD) };
        // Called with the application before the sign-in, so that the shell is already drawn when
        // the prompt and the dashboard arrive. The import path and the `app` property must both be
        // set before setSource(), which creates the root object at once.
        p.primaDellAccesso = [&view](QuilloraSmartphone& a) {
            view = std::make_unique<QQuickView>();
            view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            view->setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&a) } });
            view->setResizeMode(QQuickView::SizeRootObjectToView);
            view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
            view->resize(390, 900);
            view->show();
        };
        // The base bench, not Banco: here the screens come from the QML shell.
        BancoSchermi b(p);
        // The drawn shell goes before the application it shows.
        const auto chiudi = qScopeGuard([&view] { view.reset(); });
        QVERIFY(b.accesso());
        QVERIFY(view && view->status() == QQuickView::Ready && QTest::qWaitForWindowExposed(view.get()));
        QVERIFY(b.inQuiete());
        QCOMPARE(b.nav->currentName(), QStringLiteral("Dashboard"));
        QCOMPARE(b.messaggi(), QStringList { QStringLiteral("Info: ") + kPrompt });

        // Queued before the button is pressed, since OK opens the screen and with it the load.
        // Profession 42 is not in the lists, which gives the unset choice checked further down.
        b.rete.accoda(risposta(Config::ACTION_UT_LOAD, profilo({ { "ragSociale", "" }, { "idProfessione", "42" } })));
        b.box()->press(QStringLiteral("okayBtn"));
        // Two levels: the dashboard stays below and is what the save returns to.
        QCOMPARE(b.nav->depth(), 2);
        QCOMPARE(b.nav->currentName(), kProfilo);
        // The flag that marks the forced first visit is kept with the stack entry, as the string
        // "true" and not as a boolean.
        QCOMPARE(b.nav->dataAt(1).value("isFirstView").toString(), QStringLiteral("true"));
        auto* vista = qobject_cast<QQuickItem*>(b.nav->currentItem());
        QVERIFY(vista);
        // The class name of a type defined in QML carries a generated suffix, so only its
        // beginning can be compared.
        QVERIFY(QString::fromLatin1(vista->metaObject()->className()).startsWith(kProfilo));
        QTRY_COMPARE(vista->state(), QStringLiteral("form"));
        QVERIFY(b.inQuiete());
        QTRY_VERIFY(vista->isVisible());
        // Looked up from the shell's root and not from the screen: the button belongs to the
        // frame, and the same pointer serves again after the profile has been closed and reopened.
        QQuickItem* indietro = trova(view->rootObject(), QStringLiteral("bIndietro"));
        QVERIFY(indietro);
        QVERIFY(!indietro->isVisible());
        // Hiding the button is not enough. The Escape key and a direct call to the navigator must
        // leave the screen in place as well.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        b.nav->indietro();
        QCOMPARE(b.nav->currentItem(), vista);
        QQuickItem* professione = trova(vista, QStringLiteral("professione"));
        QVERIFY(professione && professione->isVisible());
        QCOMPARE(professione->property("myID").toString(), QStringLiteral("-1"));
        QCOMPARE(professione->property("text").toString(), QString());
        QVERIFY(trova(vista, QStringLiteral("primaVolta"))->isVisible());
        // QVERIFY inside a lambda leaves only the lambda: the failure is recorded, but the test
        // goes on. The click lands on the centre of the item, converted to the window's
        // coordinates.
        auto clic = [&view](QQuickItem* item) {
            QVERIFY(item && item->isVisible());
            QTest::mouseClick(view.get(), Qt::LeftButton, {},
                item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };

        // The logo at the bottom of the form opens the device's picker for pictures.
        QQuickItem* scorrimento = trova(vista, QStringLiteral("scorrimento"));
        // The largest scroll offset is the content's height less the visible height. Without this
        // the logo would lie outside the window and the click would miss it.
        scorrimento->setProperty("contentY", scorrimento->property("contentHeight").toReal() - scorrimento->height());
        // Searched among plain QObjects, as a dialog is not an item of the visual tree and the
        // item search would not find it.
        QObject* scelta = vista->findChild<QObject*>(QStringLiteral("sceltaLogo"));
        QVERIFY(scelta);
        QCOMPARE(scelta->property("nameFilters").toStringList(), QStringList { "Immagini (*.png *.jpg *.jpeg)" });
        QQuickItem* bLogo = trova(vista, QStringLiteral("bLogo"));
        QAccessibleInterface* accessibile = QAccessible::queryAccessibleInterface(bLogo);
        QVERIFY(accessibile);
        // The profile of this test has no logo id, and the button says so to a screen reader
        // instead of staying nameless.
        QCOMPARE(accessibile->text(QAccessible::Name), QStringLiteral("Logo non presente"));
        // Offscreen the picker is Qt's own, built when it is first opened: the tap builds it.
        const auto picker = [&view] {
            // Counts by the beginning of the class name, since the type is built by Qt's QML and
            // has no C++ class to search for.
            int n = 0;
            for (QObject* o : view->findChildren<QObject*>())
                n += QString::fromLatin1(o->metaObject()->className()).startsWith(QLatin1String("FileDialog_QMLTYPE"));
            return n;
        };
        // None before the tap and one after it: the difference shows that the tap itself opened
        // the picker.
        QCOMPARE(picker(), 0);
        clic(bLogo);
        QTRY_COMPARE(picker(), 1);
        // Closes the picker as a user who cancels would; that must neither start an upload nor
        // raise a message.
        QVERIFY(QMetaObject::invokeMethod(scelta, "reject"));
        QVERIFY(!scelta->property("visible").toBool());
        QVERIFY(b.messaggi().isEmpty());
        scorrimento->setProperty("contentY", 0);

        // The stack holds a QML item here, so the C++ object with the form's data is fetched from
        // it before a field can be set.
        auto* logica = qobject_cast<ProfiloFatturazioneView*>(Navigatore::schermataDi(vista));
        QVERIFY(logica);
        logica->setProperty("ragSociale", QStringLiteral("Studio Neri"));
        // Two answers in the order they will be asked for: first the save, then the dashboard,
        // which loads again when the user returns to it. Swapped, each request would receive the
        // other's data.
        b.rete.accoda(risposta(Config::ACTION_UT_SAVE_PF, profilo({ { "ragSociale", "Studio Neri" } })));
        b.rete.accoda(FixtureServer::envelope(Config::ACTION_DI_DASHBOARD));
        clic(trova(vista, QStringLiteral("bSalva")));
        QVERIFY(b.inQuiete());
        QCOMPARE(b.nav->currentName(), QStringLiteral("Dashboard"));
        QCOMPARE(b.app->utente()->getRagSociale(), QStringLiteral("Studio Neri"));
        QCOMPARE(b.messaggi(), QStringList());

        b.rete.accoda(risposta(Config::ACTION_UT_LOAD, profilo()));
        // The menu passes a dotted name, and the navigator then reports only its last part as the
        // current screen.
        b.app->nav()->menu()->visualizzaPagina(QStringLiteral("views.configurazione.ProfiloFatturazioneView"));
        QCOMPARE(b.nav->currentName(), kProfilo);
        QVERIFY(b.inQuiete());
        // The same button as before is now shown: the ban on going back belongs to the first visit
        // and not to the screen.
        QTRY_VERIFY(indietro->isVisible());
        // Searched in the new current item, because the item of the first visit has left the
        // stack.
        QVERIFY(!trova(qobject_cast<QQuickItem*>(b.nav->currentItem()), QStringLiteral("primaVolta"))->isVisible());
    }

    // The user profile fills its form from the session's record without a request; the passwords
    // start empty whatever the record holds.
    void userProfileFilledFromTheRecord()
    {
        Banco b;
        QVERIFY(b.accesso());
        // Makes sure the record does hold a password; otherwise the empty fields below would prove
        // nothing.
        QCOMPARE(b.app->utente()->getPassword(), QStringLiteral("segreto"));
        ProfiloUtenteDettaglio* vista = b.apriUtente();
        QVERIFY(vista);
        QCOMPARE(vista->state(), ProfiloUtenteDettaglio::STATO_FORM);
        // In the order of CAMPI, with the two password fields last. The loop runs over CAMPI and
        // indexes this list, so a field added there needs an entry here.
        const QStringList attesi { "Anna", "Neri", "anna", "anna@example.it", "", "" };
        for (int i = 0; i < ProfiloUtenteDettaglio::CAMPI.size(); ++i)
            QCOMPARE(vista->campo(ProfiloUtenteDettaglio::CAMPI[i]), attesi[i]);
        QVERIFY(!vista->modificheNonSalvate());
        QCOMPARE(b.inviate().size(), 0);
    }

    // The save sends the form (a password only when one is typed, and the current one beside it);
    // once accepted the record carries what the service stored, the passwords are gone from the
    // screen and its request, and opening the screen again shows the new values without a request.
    void userProfileSave_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("passwordAttuale");
        QTest::newRow("names and address only") << QString() << QString();
        QTest::newRow("a new password") << QStringLiteral("Nuova-Pass-2024") << QStringLiteral("segreto");
    }
    void userProfileSave()
    {
        QFETCH(QString, password);
        QFETCH(QString, passwordAttuale);
        Banco b;
        QVERIFY(b.accesso());
        ProfiloUtenteDettaglio* vista = b.apriUtente();
        QVERIFY(vista);
        const QPointer<ProfiloUtenteDettaglio> guardia(vista);
        // The trailing space is there to tell two sources apart. The request carries it as typed,
        // the scripted answer returns the name without it, and the record must end up with the
        // answer's version.
        vista->setProperty("nome", QStringLiteral("Anna Maria "));
        vista->setProperty("user", QStringLiteral("anna.neri"));
        vista->setProperty("email", QStringLiteral("anna.neri@example.it"));
        vista->setProperty("password", password);
        vista->setProperty("passwordAttuale", passwordAttuale);
        QVERIFY(vista->modificheNonSalvate());
        // Held back so that the request can be examined while it is under way. The stored password
        // comes back empty, as the final check on the record needs.
        b.rete.accoda(ReteRegistrata::trattenuto(FixtureServer::envelope(Config::ACTION_UT_SAVE_PU, {},
            profiloXml({ { "nome", "Anna Maria" }, { "cognome", "Neri" }, { "user", "anna.neri" },
                { "email", "anna.neri@example.it" }, { "password", "" } }))));
        vista->salva();
        QTRY_COMPARE(b.inviate().size(), 1);
        QVERIFY(b.waiter());
        const ReteRegistrata::Inviata s = b.inviate().last();
        QCOMPARE(s.endpoint, kUtente);
        QCOMPARE(s.azione(), QStringLiteral("UT72"));
        QCOMPARE(s.valore("nome"), QStringLiteral("Anna Maria "));
        QCOMPARE(s.valore("cognome"), QStringLiteral("Neri"));
        QCOMPARE(s.valore("user"), QStringLiteral("anna.neri"));
        QCOMPARE(s.valore("email"), QStringLiteral("anna.neri@example.it"));
        // Presence and value are both checked: an absent parameter reads as an empty string, so
        // the value alone could not tell a missing password from one sent empty.
        QCOMPARE(s.contiene("password"), !password.isEmpty());
        QCOMPARE(s.valore("password"), password);
        QCOMPARE(s.contiene("passwordAttuale"), !passwordAttuale.isEmpty());
        QCOMPARE(s.valore("passwordAttuale"), passwordAttuale);
        // Checked while the answer is still held: the request kept by the screen must already be
        // rid of both passwords, not only once the save has ended.
        QVERIFY(!vista->xml().contains("password"));
        QVERIFY(!vista->xml().contains("passwordAttuale"));

        b.rete.rilascia();
        QVERIFY(b.inQuiete());
        QCOMPARE(b.messaggi(), QStringList());
        QCOMPARE(b.app->nav()->avviso()->testo(), Config::MSG_005);
        const Utente* u = b.app->utente();
        QCOMPARE(u->getNome(), QStringLiteral("Anna Maria"));
        QCOMPARE(u->getUser(), QStringLiteral("anna.neri"));
        QCOMPARE(u->getEmail(), QStringLiteral("anna.neri@example.it"));
        QCOMPARE(u->getPassword(), QStringLiteral("segreto")); // no password goes into the record
        QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
        QTRY_VERIFY(guardia.isNull());

        // A new object, since the saved screen has been destroyed. It shows the trimmed name,
        // which proves that it reads the updated record and not the earlier input.
        vista = b.apriUtente();
        QVERIFY(vista);
        QCOMPARE(vista->campo("nome"), QStringLiteral("Anna Maria"));
        QCOMPARE(vista->campo("user"), QStringLiteral("anna.neri"));
        QCOMPARE(vista->campo("password"), QString());
        QCOMPARE(b.inviate().size(), 1);
    }

    // An accepted save with a new user name or password replaces the pair kept in the device
    // keystore, and the next start signs in with it; any other save, or a refused one, keeps it.
    void userProfileSaveReplacesTheStoredPair_data()
    {
        // The last column separates the cases: 1 means that only the sign-in stored a pair, 2 that
        // the save replaced it. Comparing the pair alone would not reveal a needless rewrite with
        // the same values.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accettato");
        QTest::addColumn<QString>("userTenuto");
        QTest::addColumn<QString>("passwordTenuta");
        QTest::addColumn<int>("salvataggi"); // the sign-in's store included
        QTest::newRow("a new password") << "anna"
                                        << "Nuova-Pass-2024" << true << "anna"
                                        << "Nuova-Pass-2024" << 2;
        // Only the user name changes, so the new pair must combine it with the password already
        // stored, not with the empty field of the form.
        QTest::newRow("a new user name") << "anna.neri"
                                         << "" << true << "anna.neri"
                                         << "pw" << 2;
        QTest::newRow("both") << "anna.neri"
                              << "Nuova-Pass-2024" << true << "anna.neri"
                              << "Nuova-Pass-2024" << 2;
        QTest::newRow("names only") << "anna"
                                    << "" << true << "anna"
                                    << "pw" << 1;
        // Both fields are changed but the service says no. Storing the new pair here would make
        // the next automatic sign-in fail.
        QTest::newRow("refused") << "anna.neri"
                                 << "Nuova-Pass-2024" << false << "anna"
                                 << "pw" << 1;
    }
    void userProfileSaveReplacesTheStoredPair()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accettato);
        QFETCH(QString, userTenuto);
        QFETCH(QString, passwordTenuta);
        QFETCH(int, salvataggi);
        // Declared before the bench and the second application, which both get its address, so
        // that it is destroyed after them.
        KeystoreDiProva keystore;
        BancoSchermi::Profilo p = conListe();
        p.keystore = &keystore;
        Banco b(p);
        QVERIFY(b.accesso());
        // Waits for the pair the sign-in stores. The later count of stores would be ambiguous if
        // that first one were still to come.
        QTRY_COMPARE(tenuta(keystore), QStringLiteral("anna / pw"));
        ProfiloUtenteDettaglio* vista = b.apriUtente();
        QVERIFY(vista);
        vista->setProperty("nome", QStringLiteral("Anna Maria"));
        vista->setProperty("user", user);
        vista->setProperty("password", password);
        vista->setProperty("passwordAttuale", QStringLiteral("pw"));
        // The accepted answer repeats the user name but carries no password, so a new password
        // found in the keystore can only come from what was typed.
        b.rete.accoda(accettato ? FixtureServer::envelope(Config::ACTION_UT_SAVE_PU, {},
                          profiloXml({ { "nome", "Anna Maria" }, { "cognome", "Neri" }, { "user", user },
                              { "email", "anna@example.it" } }))
                                : FixtureServer::envelope("-1", "La password attuale non è corretta."));
        vista->salva();
        QVERIFY(b.inQuiete());
        // A short pause so that a store made late, or one too many, is there to be counted.
        QTest::qWait(20);
        QCOMPARE(keystore.salvataggi(), salvataggi);
        QCOMPARE(tenuta(keystore), userTenuto + QStringLiteral(" / ") + passwordTenuta);
        // The password is in no box and no notice.
        for (const QString& m : b.messaggi() + QStringList { b.app->avviso()->testo() })
            QVERIFY(password.isEmpty() || !m.contains(password));

        // The next start reads the pair and signs in with it.
        ReteRegistrata rete;
        // New settings and a separate network: the keystore is all that this second application
        // has in common with the first.
        Settings s;
        s.set(QStringLiteral("serviceUrl"), QStringLiteral("http://servizio.test/"));
        s.set(QStringLiteral("probeUrl"), QStringLiteral("http://servizio.test/"));
        QuilloraSmartphone::Piattaforma piattaforma;
        piattaforma.keystore = &keystore;
        QuilloraSmartphone dopo(s, &rete, piattaforma);
        // The answers for the start and for the sign-in, in that order, as the application asks
        // for them one after the other.
        rete.accoda(FixtureServer::envelope(QStringLiteral("160"), {}, kListe));
        rete.accoda(FixtureServer::envelope(QStringLiteral("UT62"), {},
            QStringLiteral("<token>tok-8</token><profilo><id>7</id><idUtente>u7</idUtente>"
                           "<ragSociale>Studio Neri</ragSociale></profilo>")));
        // Only the start is called. The sign-in that follows must happen by itself with the stored
        // pair; its different token shows that this session, and not the first, was opened.
        dopo.start();
        QTRY_COMPARE(dopo.token(), QStringLiteral("tok-8"));
        const QList<ReteRegistrata::Inviata> accessi = rete.inviate(Config::ACTION_UT_LOGIN);
        QCOMPARE(accessi.size(), 1);
        QCOMPARE(accessi[0].valore(QStringLiteral("user")), userTenuto);
        QCOMPARE(accessi[0].valore(QStringLiteral("password")), passwordTenuta);
    }

    // A refused save shows the service's reason ("Attenzione"), a failed one the standard text
    // ("Info"); the form keeps what was typed and the record stays as it was.
    void userProfileRefusal_data()
    {
        // On this screen the title depends on the cause: "Attenzione" for the service's own
        // refusal, "Info" for a failed exchange. The billing profile uses "Attenzione" for both.
        QTest::addColumn<ReteRegistrata::Esito>("esito");
        QTest::addColumn<QString>("messaggio");
        const QString rifiuto
            = QStringLiteral("Per cambiare il nome utente o la password indicare la password attuale.");
        QTest::newRow("refused") << ReteRegistrata::Esito { FixtureServer::envelope(QStringLiteral("-1"), rifiuto) }
                                 << QStringLiteral("Attenzione: ") + rifiuto;
        QTest::newRow("http error") << ReteRegistrata::http(503) << QStringLiteral("Info: ") + Config::MSG_000;
        QTest::newRow("another code") << ReteRegistrata::Esito { FixtureServer::envelope(Config::ACTION_UT_LOAD) }
                                      << QStringLiteral("Info: ") + Config::MSG_000;
    }
    void userProfileRefusal()
    {
        QFETCH(ReteRegistrata::Esito, esito);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.accesso());
        ProfiloUtenteDettaglio* vista = b.apriUtente();
        QVERIFY(vista);
        vista->setProperty("user", QStringLiteral("anna.neri"));
        // The current password is left empty, yet the save is still sent: the rows with an HTTP
        // error and a wrong code get their own answer. The form leaves this check to the service.
        vista->setProperty("password", QStringLiteral("Nuova-Pass-2024"));
        b.rete.accoda(esito);
        vista->salva();
        QVERIFY(b.inQuiete());

        QCOMPARE(b.messaggi(), QStringList { messaggio });
        QCOMPARE(b.nav->currentItem(), vista);
        QCOMPARE(vista->campo("user"), QStringLiteral("anna.neri"));
        QCOMPARE(vista->campo("password"), QStringLiteral("Nuova-Pass-2024"));
        QCOMPARE(b.app->utente()->getUser(), QStringLiteral("anna"));
        QVERIFY(!b.app->nav()->avviso()->visibile());

        // Closing without saving and opening again has to start from the record, so the refused
        // user name and password must not come back.
        b.nav->popView();
        vista = b.apriUtente();
        QVERIFY(vista);
        QCOMPARE(vista->campo("user"), QStringLiteral("anna"));
        QCOMPARE(vista->campo("password"), QString());
    }
};

// Supplies main() with an application object and runs the private slots. The class is declared in
// a .cpp file, so the .moc included after it must stay: it holds the meta-object code without
// which the program would not link.
QTEST_MAIN(TestProfilo)
#include "tst_profilo.moc"
