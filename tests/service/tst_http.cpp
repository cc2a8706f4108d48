// The service over HTTP on a free loopback port: "160" by GET and POST, error envelopes, bad input
// (oversized, badly encoded, invalid UTF-8) refused while the service keeps serving.

#include "ServiceFixture.h"

#include <QRegularExpression>
#include <QSet>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// An absent child is a null node, and pugixml gives "" for its text, so a missing element and an
// empty one read alike here; where the difference matters, the tests check the node itself.
QString text(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.text().get());
}

// Collects the direct children called `name` in document order. The nodes are handles into the
// parsed document, so they are valid only while the ParsedAnswer they came from lives.
std::vector<pugi::xml_node> all(const pugi::xml_node& root, const char* name)
{
    std::vector<pugi::xml_node> nodes;
    for (const pugi::xml_node& n : root.children(name))
        nodes.push_back(n);
    return nodes;
}

// Anchored at both ends so the whole value must be a plain decimal: "20" and "77.47" match, while
// "", "-1", "8." and "8,5" do not.
const QRegularExpression figure(QStringLiteral("^\\d+(\\.\\d+)?$"));

} // namespace

class TestHttp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tipologicaByGetAndPost();
    void vatEntries();
    void professions();
    void otherLists();
    void unknownActionAndEndpoint();
    void badInputIsRefused();
    void multipartParameters();

private:
    // Tells whether an ordinary request is still answered; called after refused input to show that
    // the refusal did not take the service down.
    [[nodiscard]] bool stillServes() const;
    std::unique_ptr<RunningService> m_service;
    // The answer to action 160, fetched once by GET in initTestCase and only read afterwards. The
    // list tests hold nodes that point into it, so it must not be replaced while they run.
    std::unique_ptr<ParsedAnswer> m_lists;
};

// Qt Test runs this before the test functions and skips them if it fails, so they can use
// m_service and m_lists without checking for null.
void TestHttp::initTestCase()
{
    m_service = std::make_unique<RunningService>();
    QVERIFY(m_service->started());
    m_lists = parse(m_service->client()->Get("/TipoLogica.do?action=160"));
    QVERIFY(m_lists->parsed);
}

void TestHttp::cleanupTestCase()
{
    m_service.reset();
}

bool TestHttp::stillServes() const
{
    const auto answer
        = parse(m_service->client()->Post("/TipoLogica.do", "action=160", "application/x-www-form-urlencoded"));
    // Both are needed: a refused action can also come with status 200, and then only the code in
    // the envelope tells it from a success.
    return answer->status == 200 && answer->code() == u"160";
}

void TestHttp::tipologicaByGetAndPost()
{
    QCOMPARE(m_lists->status, 200);
    QCOMPARE(m_lists->contentType, std::string("text/xml; charset=UTF-8"));
    QCOMPARE(m_lists->code(), QStringLiteral("160"));
    // The code has to be the first child of the root, not merely present somewhere in the answer.
    QCOMPARE(QString::fromUtf8(m_lists->root().first_child().name()), QStringLiteral("return_cod"));

    const auto posted
        = parse(m_service->client()->Post("/TipoLogica.do", "action=160", "application/x-www-form-urlencoded"));
    QCOMPARE(posted->code(), QStringLiteral("160"));
    // Compares the POST answer with the GET one kept in m_lists, so both ways of sending the
    // parameters must reach the same list.
    QCOMPARE(all(posted->root(), "professione").size(), all(m_lists->root(), "professione").size());
}

void TestHttp::vatEntries()
{
    const auto entries = all(m_lists->root(), "ivaXCombo");
    QSet<QString> taxed;
    QSet<QString> natures;
    QSet<QString> ids;
    for (const pugi::xml_node& e : entries) {
        const QString id = text(e.child("data"));
        const QString label = text(e.child("label"));
        const QString rate = text(e.child("aliquota"));
        const QString nature = text(e.child("natura"));
        // Checked on the node, because text() would give "" for a missing element too and the
        // entry would then pass as a taxed rate.
        QVERIFY2(e.child("natura"), "every entry carries natura, empty for taxed rates");
        // The professions refer to these entries by id, so a repeated id would make that reference
        // ambiguous.
        QVERIFY2(!ids.contains(id), qPrintable(id));
        ids.insert(id);
        if (nature.isEmpty()) {
            // A taxed entry is labelled with its rate alone: rate "22" needs the label "22%".
            QCOMPARE(label, rate + u'%');
            taxed.insert(rate);
        } else {
            QCOMPARE(rate, QStringLiteral("0"));
            QVERIFY2(label.startsWith(QStringLiteral("0% %1 - ").arg(nature)), qPrintable(label));
            // The prefix takes 8 characters for "0% N1 - " and 10 for "0% N2.1 - ", so a length
            // above 12 means that a description follows it.
            QVERIFY2(label.size() > 12, qPrintable(label));
            natures.insert(nature);
        }
    }
    QCOMPARE(taxed, QSet<QString>({ "22", "10", "5", "4" }));
    QCOMPARE(natures,
        QSet<QString>({ "N1", "N2.1", "N2.2", "N3.1", "N3.2", "N3.3", "N3.4", "N3.5", "N3.6", "N4", "N5", "N6.1",
            "N6.2", "N6.3", "N6.4", "N6.5", "N6.6", "N6.7", "N6.8", "N6.9", "N7" }));
    // The sets above hide repeats; with 4 rates and 21 natures found, a total of 25 entries shows
    // that no rate or nature is listed twice.
    QCOMPARE(entries.size(), size_t(4 + 21));
    // Label of the first entry with nature `n`, or an empty string when there is none, which makes
    // the comparisons below fail.
    const auto byNature = [&](const char* n) {
        for (const pugi::xml_node& e : entries)
            if (text(e.child("natura")) == QLatin1String(n))
                return text(e.child("label"));
        return QString();
    };
    QCOMPARE(byNature("N2.2"), QStringLiteral("0% N2.2 - Non soggette (regime forfettario e altri casi)"));
    QCOMPARE(byNature("N4"), QStringLiteral("0% N4 - Esenti"));
    QVERIFY(byNature("N6.1").startsWith(QStringLiteral("0% N6.1 - Inversione contabile: cessione di rottami")));
}

void TestHttp::professions()
{
    QHash<QString, QString> natureOf; // ivaXCombo id -> natura, "" for taxed
    QHash<QString, QString> rateOf;
    for (const pugi::xml_node& e : all(m_lists->root(), "ivaXCombo")) {
        natureOf.insert(text(e.child("data")), text(e.child("natura")));
        rateOf.insert(text(e.child("data")), text(e.child("aliquota")));
    }

    // Elements that must hold a number in each profession. A missing one reads as "" and is caught
    // by the pattern, so it needs no check of its own.
    const QStringList figures { "raPerc", "raPercImp", "cassaPerc", "inpsPerc", "rpPerc", "rpMassimale", "bolloImporto",
        "bolloSoglia" };
    // Descriptions that may be empty, as for a profession without that charge; only the presence
    // of the element is required.
    const QStringList texts { "cassaDesc", "inpsDesc", "rpDesc" };
    const auto professions = all(m_lists->root(), "professione");
    QVERIFY(professions.size() >= 11);
    QHash<QString, pugi::xml_node> byLabel;
    for (const pugi::xml_node& p : professions) {
        const QString label = text(p.child("label"));
        QVERIFY(!text(p.child("data")).isEmpty());
        QVERIFY(!label.isEmpty());
        // idIva must be the id of an ivaXCombo entry of the same answer, otherwise the profession
        // would point to a VAT rate that is not in the list.
        QVERIFY2(natureOf.contains(text(p.child("idIva"))), qPrintable(label));
        for (const QString& f : figures) {
            const QString value = text(p.child(f.toUtf8().constData()));
            QVERIFY2(figure.match(value).hasMatch(), qPrintable(label + u' ' + f + u'=' + value));
        }
        for (const QString& t : texts)
            QVERIFY2(p.child(t.toUtf8().constData()), qPrintable(label + u' ' + t));
        // Compared as text, so the two decimals count: "2" or "2.0" would fail.
        QCOMPARE(text(p.child("bolloImporto")), QStringLiteral("2.00"));
        QCOMPARE(text(p.child("bolloSoglia")), QStringLiteral("77.47"));
        byLabel.insert(label, p);
    }
    // Finds a profession by part of its label, ignoring case, and gives a null node if none
    // matches. A QHash has no defined order, so the part searched for should occur in one label
    // only.
    const auto find = [&](const QString& part) {
        for (auto it = byLabel.cbegin(); it != byLabel.cend(); ++it)
            if (it.key().contains(part, Qt::CaseInsensitive))
                return it.value();
        return pugi::xml_node();
    };
    const auto value = [](const pugi::xml_node& p, const char* child) { return text(p.child(child)); };

    const pugi::xml_node separata = find(QStringLiteral("Gestione Separata"));
    QVERIFY(separata);
    QCOMPARE(value(separata, "raPerc"), QStringLiteral("20"));
    QCOMPARE(value(separata, "raPercImp"), QStringLiteral("100"));
    QCOMPARE(value(separata, "inpsPerc"), QStringLiteral("4"));
    // The profession holds just the id of its VAT entry; rateOf turns it into the rate, as
    // natureOf does below for the untaxed ones.
    QCOMPARE(rateOf.value(value(separata, "idIva")), QStringLiteral("22"));

    const pugi::xml_node agente = find(QStringLiteral("Agente"));
    QVERIFY(agente);
    QCOMPARE(value(agente, "raPerc"), QStringLiteral("23"));
    QCOMPARE(value(agente, "raPercImp"), QStringLiteral("50"));
    QCOMPARE(value(agente, "rpPerc"), QStringLiteral("8.5"));
    QVERIFY(value(agente, "rpDesc").contains(QStringLiteral("Enasarco")));
    QVERIFY(value(agente, "rpMassimale").toDouble() > 20000);

    const pugi::xml_node forfettario = find(QStringLiteral("forfettario"));
    QVERIFY(forfettario);
    QCOMPARE(natureOf.value(value(forfettario, "idIva")), QStringLiteral("N2.2"));
    QCOMPARE(value(forfettario, "raPerc"), QStringLiteral("0"));

    for (const char* health : { "Medico", "Psicologo" }) {
        const pugi::xml_node p = find(QLatin1String(health));
        QVERIFY2(p, health);
        QCOMPARE(natureOf.value(value(p, "idIva")), QStringLiteral("N4"));
        QCOMPARE(value(p, "cassaPerc"), QStringLiteral("2"));
    }
    // Part of the label and the cassaPerc expected with it. The percentages are strings because
    // they are compared as written in the answer.
    const QList<std::pair<QString, QString>> casse { { "Inarcassa", "4" }, { "Cassa Forense", "4" }, { "CNPADC", "4" },
        { "CIPAG", "5" } };
    for (const auto& [cassa, perc] : casse) {
        const pugi::xml_node p = find(cassa);
        QVERIFY2(p, qPrintable(cassa));
        QCOMPARE(value(p, "cassaPerc"), perc);
        QVERIFY(!value(p, "cassaDesc").isEmpty());
        QCOMPARE(value(p, "raPerc"), QStringLiteral("20"));
    }
    QVERIFY(find(QStringLiteral("Società")));
    QVERIFY(find(QStringLiteral("Artigiano")));
}

void TestHttp::otherLists()
{
    const pugi::xml_node root = m_lists->root();
    const auto types = all(root, "tipoDocumento");
    QStringList typeIds;
    for (const pugi::xml_node& t : types)
        typeIds.append(text(t.child("data")));
    for (const char* id : { "1", "5", "6" })
        QVERIFY2(typeIds.contains(QLatin1String(id)), id);
    QVERIFY(typeIds.size() >= 5);
    QCOMPARE(all(root, "selectedIndex").size(), size_t(1));
    // selectedIndex is a zero-based position in the tipoDocumento list, not an id: the entry at
    // that position must be the one with id "1". A position outside the list gives an empty string
    // and fails.
    const int selected = text(root.child("selectedIndex")).toInt();
    QCOMPARE(typeIds.value(selected), QStringLiteral("1"));

    for (const char* list :
        { "periodoContabile", "periodicitaIva", "iva", "tipoContatto", "regimeContabile", "tipoProfilo" }) {
        const auto entries = all(root, list);
        QVERIFY2(entries.size() >= 2, list);
        for (const pugi::xml_node& e : entries)
            QVERIFY2(!text(e.child("data")).isEmpty() && !text(e.child("label")).isEmpty(), list);
    }
    QStringList periodicita;
    for (const pugi::xml_node& e : all(root, "periodicitaIva"))
        periodicita.append(text(e.child("label")));
    // Comparing lists rather than sets fixes the order of the entries too.
    QCOMPARE(periodicita, QStringList({ "Mensile", "Trimestrale", "Annuale" }));
}

void TestHttp::unknownActionAndEndpoint()
{
    const auto unknownAction = parse(m_service->client()->Get("/TipoLogica.do?action=999"));
    // An action the endpoint does not know is still a normal HTTP exchange: the failure is told by
    // the code -1 and a message, not by the status.
    QCOMPARE(unknownAction->status, 200);
    QCOMPARE(unknownAction->code(), QStringLiteral("-1"));
    QVERIFY(!unknownAction->message().isEmpty());

    // 160 is valid for /TipoLogica.do only; this endpoint exists, so the answer is a 200 with code
    // -1 and not a 404.
    const auto otherFamily
        = parse(m_service->client()->Post("/GestioneUtente.do", "action=160", "application/x-www-form-urlencoded"));
    QCOMPARE(otherFamily->status, 200);
    QCOMPARE(otherFamily->code(), QStringLiteral("-1"));

    // An unknown name, the bare root, the right name in lower case and the right name with a
    // further segment: paths must match exactly, including case.
    for (const char* path :
        { "/Inesistente.do?action=160", "/", "/tipologica.do?action=160", "/TipoLogica.do/x?action=160" }) {
        const auto unknownEndpoint = parse(m_service->client()->Get(path));
        QCOMPARE(unknownEndpoint->status, 404);
        QVERIFY2(unknownEndpoint->parsed, path);
        QCOMPARE(unknownEndpoint->code(), QStringLiteral("-1"));
        QVERIFY(!unknownEndpoint->message().isEmpty());
    }
    const auto put
        = parse(m_service->client()->Put("/TipoLogica.do", "action=160", "application/x-www-form-urlencoded"));
    QCOMPARE(put->status, 405);
    QCOMPARE(put->code(), QStringLiteral("-1"));
}

void TestHttp::badInputIsRefused()
{
    // A failing check in here returns from the lambda only; the failure is recorded and the
    // calling test goes on with its next request.
    const auto expectError = [](const httplib::Result& result, int status) {
        const auto answer = parse(result);
        QCOMPARE(answer->status, status);
        QVERIFY(answer->parsed);
        QCOMPARE(answer->code(), QStringLiteral("-1"));
        QVERIFY(!answer->message().isEmpty());
    };
    const char* form = "application/x-www-form-urlencoded";

    // Five refusals: "%zz" is not hexadecimal, "%4" is cut short, "%FF%FE" decodes to bytes that
    // are not UTF-8, the raw byte C3 is not followed by a continuation byte, and the last body has
    // a type the service does not take. The first four carry a valid action=160, so only the bad
    // parameter can cause the 400.
    expectError(m_service->client()->Get("/TipoLogica.do?action=160&x=%zz"), 400);
    expectError(m_service->client()->Post("/TipoLogica.do", "action=160&x=%4", form), 400);
    expectError(m_service->client()->Get("/TipoLogica.do?action=160&x=%FF%FE"), 400);
    expectError(m_service->client()->Post("/TipoLogica.do", "action=160&x=\xC3\x28", form), 400);
    expectError(m_service->client()->Post("/TipoLogica.do", "<xml/>", "application/xml"), 415);
    QVERIFY(stillServes());

    // Over 16 MiB with a Content-Length: refused before it is read into memory.
    const std::string big(16 * 1024 * 1024 + 1, 'a');
    expectError(m_service->client()->Post("/TipoLogica.do", big, form), 413);
    QVERIFY(stillServes());

    // Over 16 MiB chunked, without a length: refused once the limit is passed.
    const std::string chunk(1024 * 1024, 'b');
    const auto chunked = m_service->client()->Post(
        "/TipoLogica.do",
        [&](size_t offset, httplib::DataSink& sink) {
            // Called again with the bytes sent so far: 17 chunks of 1 MiB go out, one more than
            // the 16 MiB limit, before the sender ends the body. If the connection closes earlier,
            // write() returns false and the upload stops.
            if (offset >= 17 * chunk.size()) {
                sink.done();
                return true;
            }
            return sink.write(chunk.data(), chunk.size());
        },
        form);
    if (chunked) // the service may close the connection before the client has sent everything
        expectError(chunked, 413);
    QVERIFY(stillServes());

    // A form body above httplib's own 8 KiB form limit is fine: the service reads bodies itself.
    const std::string longForm = "action=160&item=" + std::string(100 * 1024, 'x');
    const auto large = parse(m_service->client()->Post("/TipoLogica.do", longForm, form));
    QCOMPARE(large->code(), QStringLiteral("160"));
}

void TestHttp::multipartParameters()
{
    // An item is name, content, file name and type; an empty file name makes it a plain field. The
    // PNG bytes begin with 0x89, which is not valid UTF-8, so file content must be spared the
    // encoding check that refuses text parameters.
    const httplib::MultipartFormDataItems items { { "action", "160", "", "" },
        { "Filedata", std::string("\x89PNG", 4), "foto.png", "image/png" } };
    const auto answer = parse(m_service->client()->Post("/TipoLogica.do", items));
    QCOMPARE(answer->status, 200);
    QCOMPARE(answer->code(), QStringLiteral("160"));
}

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
